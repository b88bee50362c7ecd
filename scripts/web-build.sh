#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds KORVEL's web page with Debian's emscripten: korvel.js, korvel.wasm and
# the page's own files in one folder (default build-web/site) that any static
# web host can serve as it is.
#   scripts/web-build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-web}

if ! command -v emcmake > /dev/null; then
  echo "web-build: emscripten is missing (apt-get install emscripten, or scripts/setup.sh)" >&2
  exit 1
fi
# Debian's emscripten finds its JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release > "$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log" >&2; exit 1; }
rm -f "$build_dir.configure.log"
cmake --build "$build_dir" -j"$(nproc)"
echo "web-build: the page is in $build_dir/site"
