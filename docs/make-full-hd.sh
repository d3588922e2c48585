#!/usr/bin/env bash
# Makes the README's 1920 x 1080 picture of the demo beam: drawn at that
# size, so that its labels, title, time label and colour bar read from the
# back of a room, with the inset framed and the region it magnifies marked.
#
#     docs/make-full-hd.sh
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
QT_QPA_PLATFORM=offscreen "$vellisk" --render examples/*.dat --picture-size 1920x1080 --color-by speed \
    --title "Demo beam past the sphere" --time-label "t = %.3f s" --dt 0.001 --inset --inset-frame \
    --picture docs/full-hd.png
