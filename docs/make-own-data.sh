#!/usr/bin/env bash
# Makes the README's picture of data in other units: twelve particles
# passing a cylinder of radius 3 mm at (25 mm, 0), written as .dat files in
# millimetres (x from 0 to 50, far outside the default range 0.2-1.3), drawn
# by the batch mode with the ranges fitted to the data and the colour
# showing each point's speed.
#
#     docs/make-own-data.sh
set -euo pipefail
cd "$(dirname "$0")/.."
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
python3 - "$data" <<'PY'
import math, sys
folder = sys.argv[1]
a = 3.0                       # cylinder radius, mm
for k in range(12):
    y0 = -9.0 + 18.0 * k / 11 + 0.05
    # Potential flow past a cylinder: follow the velocity field from x = 0.
    x, y, lines = 0.0, y0, []
    for step in range(801):
        lines.append(f"{x:.6f} {y:.6f} {0.0:.6f}")
        for _ in range(10):
            dx, dy = x - 25.0, y
            r2 = dx * dx + dy * dy
            u = 1 - a * a * (dx * dx - dy * dy) / (r2 * r2)
            v = -2 * a * a * dx * dy / (r2 * r2)
            x, y = x + 0.00625 * u, y + 0.00625 * v
    with open(f"{folder}/p{k:02}.dat", "w") as f:
        f.write("\n".join(lines) + "\n")
PY
"$vellisk" --render "$data"/p*.dat --fit --sphere-x 25 --sphere-y 0 --sphere-radius 3 \
  --color-by speed --picture docs/own-data.png
