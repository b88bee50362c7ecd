#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build, the tests and the window need, when
# any of them is missing. Safe to run again.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libcli11-dev nlohmann-json3-dev
          # korvel-cad's PDF (cairo) and the GIF of korvel-replay and korvel-cad (giflib)
          libcairo2-dev libgif-dev
          # the tests read korvel-cad's PDF back as pictures
          poppler-utils
          libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth xdotool
          # the installed files' checks: manuals, menu entry, AppStream data, the package
          man-db desktop-file-utils appstream dpkg-dev file
          # korvel-cad's DXF and mesh exchange, and the independent readers its tests use
          libdxflib-dev libassimp-dev python3-ezdxf assimp-utils
          # the web page: its build, and the browser its test drives
          emscripten chromium)
# Node.js runs the web page's test; a machine that already has one keeps it.
command -v node > /dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's test driver, at the version its lock file pins, so the tests
# themselves fetch nothing.
cd "$(dirname "$0")/../tests/web"
pinned=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version")
installed=$(node -p "require('./node_modules/playwright-core/package.json').version" 2>/dev/null || true)
[ "$pinned" = "$installed" ] || npm ci --no-audit --no-fund
