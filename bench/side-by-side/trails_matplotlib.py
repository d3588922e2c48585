#!/usr/bin/python3
"""The demo beam's growing trails drawn with matplotlib, as a yardstick.

    trails_matplotlib.py OUTDIR FILE.dat...

Draws what `vellisk --render --snapshots 5 FILE.dat...` draws: the default
ranges (x and y 0.2 to 1.3), the sphere's circle (centre 0.75, 0.5, radius
0.032), every file's points as one-pixel markers in the colour of its place
among the sorted names, and writes a JPEG (quality 90) of the 810x683 pixel
picture every 5 steps: 001.jpg ... 161.jpg in OUTDIR.

It is kept as fast as matplotlib allows: the frame is drawn once, and each
snapshot only adds the points of the steps since the last one onto the Agg
canvas (blitting without restoring the background), then hands the canvas's
pixels straight to Pillow, which is what savefig does for a JPEG anyway,
minus a redraw of the whole figure and a copy.
Prints the seconds spent after start-up and imports on standard output.
"""

import os
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.patches import Ellipse  # noqa: E402
from PIL import Image  # noqa: E402

WIDTH, HEIGHT = 810, 683
STEPS = 801
INTERVAL = 5
X_RANGE = (0.2, 1.3)
Y_RANGE = (0.2, 1.3)
SPHERE = (0.75, 0.5, 0.032)
# The program's file colours, by place in the list modulo 8.
PALETTE = [
    (255, 0, 0),      # red
    (128, 128, 0),    # olive
    (255, 255, 0),    # yellow
    (0, 128, 0),      # green
    (0, 0, 255),      # blue
    (192, 220, 192),  # money green
    (128, 0, 128),    # purple
    (0, 0, 0),        # black
]


def load(name):
    """The first 801 points (x, y) of a file; fewer if it has fewer."""
    with open(name, "rb") as f:
        numbers = np.array(f.read().split()[: 3 * STEPS], dtype=np.float32)
    points = numbers[: len(numbers) // 3 * 3].reshape(-1, 3)
    return points[:, 0], points[:, 1]


def make_figure(files):
    """The frame and one empty line of markers per file: (figure, axes, lines)."""
    fig = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100, facecolor="white")
    # The plot area as the program lays it out: axes 10 pixels in from the
    # left and from the bottom, the ranges spanning the rest.
    ax = fig.add_axes([10 / WIDTH, 10 / HEIGHT, 1 - 10 / WIDTH, 1 - 20 / HEIGHT])
    ax.set_xlim(*X_RANGE)
    ax.set_ylim(*Y_RANGE)
    for side in ("top", "right"):
        ax.spines[side].set_visible(False)
    ticks = np.round(np.arange(0.3, 1.31, 0.1), 1)
    ax.set_xticks(ticks)
    ax.set_yticks(ticks)
    ax.tick_params(direction="in", labelsize=8, pad=-12)
    sx, sy, sr = SPHERE
    ax.add_patch(Ellipse((sx, sy), 2 * sr, 2 * sr, fill=False, edgecolor="black", linewidth=1))

    lines = []
    for p in range(len(files)):
        colour = tuple(c / 255 for c in PALETTE[p % len(PALETTE)])
        (line,) = ax.plot([], [], linestyle="none", marker=",", color=colour, animated=True)
        lines.append(line)
    return fig, ax, lines


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    out = sys.argv[1]
    files = sorted(sys.argv[2:])
    started = time.perf_counter()

    trails = [load(name) for name in files]
    fig, ax, lines = make_figure(files)

    canvas = fig.canvas
    canvas.draw()  # the frame, once
    os.makedirs(out, exist_ok=True)
    drawn = 0  # points 0 .. drawn-1 are on the canvas
    number = 1
    for step in range(0, STEPS, INTERVAL):
        for line, (xs, ys) in zip(lines, trails):
            line.set_data(xs[drawn : step + 1], ys[drawn : step + 1])
            ax.draw_artist(line)
        drawn = step + 1
        # The opaque canvas read as RGBX goes to the JPEG encoder without a copy.
        picture = Image.frombuffer("RGBX", canvas.get_width_height(), canvas.buffer_rgba(), "raw", "RGBX", 0, 1)
        picture.save(os.path.join(out, "%03d.jpg" % number), quality=90)
        number += 1

    print("%.3f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
