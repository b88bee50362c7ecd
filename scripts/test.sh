#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds KORVEL and runs the whole test suite: the regular build first, then the
# same suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The web page: built with emscripten, then driven in Debian's Chromium by
# playwright-core (pinned to a release that runs on Debian 12's Node.js 18).
# Without Node.js the test cannot run: outside CI that is said and passed
# over; in CI (CI=true) it fails the run, since a skipped test proves nothing.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -ge 18 ]; then
  ./scripts/web-build.sh build-web
  [ -d tests/web/node_modules/playwright-core ] || (cd tests/web && npm ci --no-audit --no-fund)
  (cd tests/web && node --test)
elif [ "${CI:-}" = true ]; then
  echo "The web page's test needs Node.js 18 or later (found: ${node_major}); run scripts/setup.sh" >&2
  exit 1
else
  echo "Skipping the web page's test: it needs Node.js 18 or later (found: ${node_major})" >&2
fi

# Any sanitizer report fails the run, also one from a process a test starts
# (korvel-replay, a run of the program in a child) whose exit status the test
# may not look at: reports go to files, and a single file is a failure.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON -DKORVEL_SDL=OFF
cmake --build build-asan -j"$jobs"
reports="$PWD/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan" \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" || status=$?
if compgen -G "$reports/*" > /dev/null; then
  echo "Sanitizer reports:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit "$status"
