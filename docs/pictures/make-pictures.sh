#!/usr/bin/env bash
# Makes the manual's pictures with the tools of a build: korvel-cad's of
# DEMO.CAD (itself made by make-demo.replay) and korvel-replay's recording of
# make-record.replay. ./docs/pictures/make-pictures.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
cd "$here"
"$build/korvel-cad" render DEMO.CAD -o hidden-before.png
"$build/korvel-cad" render DEMO.CAD --hidden -o hidden-after.png
"$build/korvel-cad" animate DEMO.CAD --hidden -o animate.gif
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/korvel-cad" pdf DEMO.CAD --hidden -o "$work/demo.pdf"
pdftoppm -r 50 -gray -png -singlefile "$work/demo.pdf" "$work/page"
mv "$work/page.png" pdf-page.png
(cd "$work" && "$build/korvel-replay" --record record.gif "$here/make-record.replay" > /dev/null)
mv "$work/record.gif" record.gif
