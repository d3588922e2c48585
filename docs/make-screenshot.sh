#!/usr/bin/env bash
# Makes the README's pictures with the program itself: the demo beam with the
# magnified inset, drawn by the batch mode as "全绘" draws it with "束流" and
# "局部图" checked; the main window in each language, closed and with the
# extended options open; and both windows as a newcomer sees them after
# clicking "全绘" on the demo beam. The windows are photographed from the
# running program on a virtual X display (needs xvfb, xdotool, imagemagick
# and, for the options, openbox).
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

# The list shows full names: it lists copies from a folder of a plain name,
# made fresh and private (a fixed name in /tmp could be planted or raced).
demo=$(mktemp -d /tmp/vellisk-demo.XXXXXX)
trap 'rm -rf "$demo"' EXIT
cp examples/*.dat "$demo"
# The windows start as at a first start: whether the extended options were
# left open is kept in the configuration, and this one is fresh.
export XDG_CONFIG_HOME="$demo/config"
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 800x600x24" bash -euc '
  for language in zh en; do
    "$1" --lang "$language" "$2"/*.dat &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --name "^Vellisk\(V2\.01\)")
    sleep 1 # let the list and the panel settle
    import -window "$window" "docs/main-$language.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done' shoot "$vellisk" "$demo"

# The main window with the extended options opened by their check box, in
# each language, under a window manager as on a desktop. Their state is kept
# in a configuration of their own, so the other pictures start closed.
# shellcheck disable=SC2016 # expanded by the inner shell
XDG_CONFIG_HOME="$demo/options-config" xvfb-run -a -s "-screen 0 900x700x24" bash -euc '
  openbox >/dev/null 2>&1 &
  for language in zh en; do
    "$1" --lang "$language" "$2"/*.dat &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --name "^Vellisk\(V2\.01\)")
    sleep 1
    # Its box: the panel starts 219 pixels from the left, the box 74 further
    # in, 330 down. Clicked until the window has widened: a click while the
    # window manager still places the window is lost.
    for _ in 1 2 3 4 5; do
      width=$(xdotool getwindowgeometry "$window" | sed -n "s/.*Geometry: \([0-9]*\)x.*/\1/p")
      [ "$width" -gt 372 ] && break
      xdotool mousemove --window "$window" 299 337 click 1
      sleep 1
    done
    import -window "$window" "docs/options-$language.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done' shoot "$vellisk" "$demo"

# Both windows after "全绘", side by side on a screen just large enough.
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1250x760x24" bash -euc '
  "$1" "$2"/*.dat &
  pid=$!
  main=$(xdotool search --sync --onlyvisible --name "^Vellisk\(V2\.01\)")
  xdotool windowmove --sync "$main" 10 10
  sleep 0.5
  # "全绘": the panel starts 219 pixels from the left, the button 14 further in.
  xdotool mousemove --window "$main" 250 261 click 1
  picture=$(xdotool search --sync --onlyvisible --name "^Vellisk$")
  xdotool windowmove --sync "$picture" 420 10
  sleep 8 # the 801 steps at the default speed, with room to spare
  # Over the top trail, so that the status line names it.
  xdotool mousemove 800 28
  sleep 0.5
  import -window root docs/screenshot.png
  kill "$pid"
  wait "$pid" 2>/dev/null || true' shoot "$vellisk" "$demo"
