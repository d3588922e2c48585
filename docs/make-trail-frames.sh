#!/usr/bin/env bash
# Makes the README's frames of the trail and colour modes: the demo beam
# (examples/*.dat) drawn by the batch mode, once per mode, its snapshot at
# step 400 (as the film's frame there) shrunk to half, the four side by side:
# whole trails in file colours; --trail 50 --fade; the same with --head and
# --color-by speed; --color-by step with the plasma map.
#
#     docs/make-trail-frames.sh
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.dat "$work/"
frame() { # NAME OPTIONS...: the snapshot at step 400
  local name=$1
  shift
  "$vellisk" --render "$work"/*.dat --snapshots 400 --extra-name "$name" "$@"
  mv "$work/$name-002.jpg" "$work/$name.jpg"
}
frame a
frame b --trail 50 --fade
frame c --trail 50 --fade --head --color-by speed
frame d --color-by step --colormap plasma
montage "$work"/{a,b,c,d}.jpg -resize 50% -tile 2x2 -geometry +4+4 -background '#c0c0c0' -quality 90 \
  docs/trail-frames.jpg
