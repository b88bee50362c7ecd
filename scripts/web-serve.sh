#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds KORVEL's web page and serves it on 127.0.0.1 until Ctrl+C.
#   scripts/web-serve.sh [PORT]      (default 8080; open http://127.0.0.1:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}

./scripts/web-build.sh build-web
exec node tests/web/static-server.js build-web/site "$port"
