#!/usr/bin/env bash
# Makes the README's pictures with the program itself:
#  - docs/screenshot.png: the windows as a newcomer sees them after "全绘" on
#    the demo beam, the program started as scripts/run.sh starts it, on a
#    virtual screen (xvfb-run), the button clicked with xdotool;
#  - docs/demo.png: the demo beam with the inset, from the batch mode.
#
#     docs/make-screenshot.sh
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
"$vellisk" --render examples/*.dat --inset --picture docs/demo.png

if [ -z "${VELLISK_ON_SCREEN:-}" ]; then
  # Again, inside a virtual screen just large enough for both windows side by side.
  exec env VELLISK_ON_SCREEN=1 VELLISK_BINARY="$(realpath "$vellisk")" \
    xvfb-run -a -s "-screen 0 1250x760x24" "$0"
fi

export QT_QPA_PLATFORM=xcb
"$vellisk" examples/*.dat &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
wait_for() { # window name pattern
  for _ in $(seq 100); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  echo "no window named $1" >&2
  exit 1
}
main=$(wait_for '^Vellisk\(')
xdotool windowmove --sync "$main" 10 10
sleep 0.5
# "全绘": the panel starts 219 pixels from the left, the button 14 further in.
xdotool mousemove --window "$main" 250 261 click 1
picture=$(wait_for '^Vellisk$')
xdotool windowmove --sync "$picture" 420 10
sleep 8 # the 801 steps at the default speed, with room to spare
xdotool mousemove 0 759 # no hover highlight in the picture
sleep 0.5
import -window root docs/screenshot.png
