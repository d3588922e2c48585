#!/usr/bin/env bash
# Draws the README's picture with the program's own batch mode: the demo beam
# with the magnified inset, as "全绘" draws it with "束流" and "局部图" checked.
#
#     docs/make-screenshot.sh
#
# VELLISK_BINARY picks another build of the program; by default build/release
# is built as needed.
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
if [ -z "${VELLISK_BINARY:-}" ]; then
  [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
  cmake --build --preset release --target vellisk >/dev/null
fi
"$vellisk" --render examples/*.dat --inset --picture docs/demo.png
