#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package, build/korvel_VERSION_ARCH.deb, from a release
# build of its own (build-package/) made with Debian's hardening flags.
#   scripts/package.sh
# Install it with: sudo apt install ./build/korvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build build-package -j"$jobs"
rm -f build-package/korvel_*.deb
(cd build-package && cpack -G DEB)
mkdir -p build
cp build-package/korvel_*.deb build/
ls build/korvel_*.deb
