#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Long random sessions of the whole program on the headless PC, the drawing's
# invariants checked at every wait (tests/reliability/random_session_test.cpp).
#
#   scripts/random-session.sh [SEEDS] [ACTIONS]
#
# SEEDS is a list and/or ranges ("1-10", "3,7,20-25"; default 1-10), ACTIONS the
# actions of each session (default 20000). KORVEL_BUILD_DIR picks the build
# (default build; build-asan runs them under the sanitizers). A failing
# session is written to random-session-SEED.replay in $KORVEL_BUILD_DIR/random-sessions
# with the korvel-replay command that reproduces it.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-1-10}"
actions="${2:-20000}"
build="${KORVEL_BUILD_DIR:-build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SDL=OFF
fi
cmake --build "$build" --target reliability_tests korvel-replay -j"$(nproc)"

out="$build/random-sessions"
mkdir -p "$out"
cd "$out"
KORVEL_RANDOM_SEEDS="$seeds" KORVEL_RANDOM_ACTIONS="$actions" \
  "../tests/reliability_tests" --gtest_filter='RandomSession.SeededSessionsKeepTheDrawingSound'
