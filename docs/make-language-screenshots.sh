#!/usr/bin/env bash
# Takes the README's pictures of the main window in each language from the
# running program, on a virtual X display, with the demo beam listed:
#
#     docs/make-language-screenshots.sh
#
# Needs xvfb, xdotool and imagemagick. VELLISK_BINARY picks another build of
# the program; by default build/release is built as needed.
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
if [ -z "${VELLISK_BINARY:-}" ]; then
  [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
  cmake --build --preset release --target vellisk >/dev/null
fi

if [ -z "${VELLISK_ON_XVFB:-}" ]; then
  export VELLISK_ON_XVFB=1 VELLISK_BINARY="$vellisk"
  exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

# The list shows full names: list copies from a folder of a plain name.
demo=/tmp/vellisk-demo
rm -rf "$demo"
mkdir -p "$demo"
cp examples/*.dat "$demo"
trap 'rm -rf "$demo"' EXIT

shoot() { # language, picture
  "$vellisk" --lang "$1" "$demo"/*.dat &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name '^Vellisk\(V2\.01\)')
  sleep 1 # let the list and the panel settle
  import -window "$window" "$2"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

shoot zh docs/main-zh.png
shoot en docs/main-en.png
