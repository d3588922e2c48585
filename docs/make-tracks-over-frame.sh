#!/usr/bin/env bash
# Makes the README's picture of tracks over the frame they came from: a
# made-up microscope frame of twelve bright particles (ImageMagick) and a
# tracker's table of their random walks from those places, in the frame's
# pixels (y down), drawn over the frame by one command.
#
#     docs/make-tracks-over-frame.sh
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
python3 - "$data" <<'PY'
import random, sys
folder = sys.argv[1]
random.seed(7)
starts = [(60 + 45 * k, 80 + (k * 97) % 320) for k in range(12)]
with open(f"{folder}/tracks.csv", "w") as f:
    f.write("frame,particle,x,y\n")
    for p, (x, y) in enumerate(starts):
        for frame in range(120):
            f.write(f"{frame},{p},{x:.2f},{y:.2f}\n")
            x += random.gauss(0.6, 1.6)
            y += random.gauss(0.3, 1.6)
with open(f"{folder}/draw.txt", "w") as f:
    f.write(" ".join(f'circle {x:.0f},{y:.0f} {x + 5:.0f},{y:.0f}' for x, y in starts))
PY
convert -size 640x480 xc:'#303030' -fill '#d0d0d0' -draw "$(cat "$data/draw.txt")" -blur 0x2 \
    -attenuate 0.3 +noise Gaussian "$data/frame.png"
QT_QPA_PLATFORM=offscreen "$vellisk" --render "$data/tracks.csv" --background-image "$data/frame.png" \
    --x-start 0 --x-end 640 --y-start 0 --y-end 480 --sphere-radius 0 --picture-size 1280x960 --head \
    --title "Tracks over their first frame" --picture docs/tracks-over-frame.png
