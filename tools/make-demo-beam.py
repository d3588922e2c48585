#!/usr/bin/env python3
"""Write a demonstration beam of trajectory files for Vellisk.

A beam of tracer particles is carried from the left edge of the default
picture (x = 0.2) to the right by a uniform stream that flows past the sphere
at (0.75, 0.5) with radius 0.032. The flow is two-dimensional potential flow
around a cylinder of that radius, so the particles follow its streamlines:
they part in front of the sphere, crowd and speed up above and below it, and
close up again behind it. Particles that start close to the axis slow down
near the front stagnation point and lag behind the rest of the beam.

Each particle gets one file beam-NNN.dat of exactly 801 rows "x y t", t being
the time of the point. Files are numbered from the lowest starting height to
the highest. Only arithmetic and square roots are used, and every number is
written with six decimals, so the output is the same on every machine.

Usage: make-demo-beam.py [--out DIR] [--count N]
"""

import argparse
import math
import pathlib
import re
import sys

ROWS = 801
CENTRE_X, CENTRE_Y = 0.75, 0.5
RADIUS = 0.032
START_X = 0.2
SPEED = 1.0  # free-stream speed, world units per unit of time
# One row per time step; a free-stream particle crosses from x = 0.2 to about
# x = 1.28 in the 800 steps, a little under one pixel per step on the picture.
STEP = 1.08 / (ROWS - 1) / SPEED
SUBSTEPS = 20  # Runge-Kutta steps per row, for the tight bend at the sphere


def velocity(x, y):
    """Potential flow past a cylinder: u - iv = U (1 - a^2 / z^2)."""
    dx, dy = x - CENTRE_X, y - CENTRE_Y
    r2 = dx * dx + dy * dy
    a2_r4 = RADIUS * RADIUS / (r2 * r2)
    u = SPEED * (1.0 - a2_r4 * (dx * dx - dy * dy))
    v = -SPEED * a2_r4 * 2.0 * dx * dy
    return u, v


def advance(x, y, h):
    """One classical fourth-order Runge-Kutta step of length h."""
    k1 = velocity(x, y)
    k2 = velocity(x + 0.5 * h * k1[0], y + 0.5 * h * k1[1])
    k3 = velocity(x + 0.5 * h * k2[0], y + 0.5 * h * k2[1])
    k4 = velocity(x + h * k3[0], y + h * k3[1])
    return (x + h / 6.0 * (k1[0] + 2.0 * k2[0] + 2.0 * k3[0] + k4[0]),
            y + h / 6.0 * (k1[1] + 2.0 * k2[1] + 2.0 * k3[1] + k4[1]))


def offsets(count):
    """Starting heights relative to the sphere's centre, lowest first.

    About half the beam is packed close to the axis, symmetrically, where the
    sphere bends the streamlines; the closest three pairs pass through the
    inset's window (x 0.7 to 0.8, y 0.45 to 0.55). The rest spread evenly over
    the upper part of the picture, where the stream is nearly undisturbed.
    """
    near = [0.003, 0.012, 0.025, 0.04, 0.06, 0.085, 0.115, 0.15, 0.19, 0.23, 0.27]
    pairs = min(len(near), count // 2)
    chosen = near[:pairs]
    result = [-d for d in reversed(chosen)] + chosen
    far = count - len(result)
    low, high = 0.31, 0.77
    for i in range(far):
        result.append(low + (high - low) * i / (far - 1) if far > 1 else low)
    return result


def trajectory(offset):
    """The 801 rows of one particle starting at (START_X, centre + offset)."""
    x, y = START_X, CENTRE_Y + offset
    h = STEP / SUBSTEPS
    rows = []
    for k in range(ROWS):
        rows.append("%.6f %.6f %.6f\n" % (x, y, k * STEP))
        for _ in range(SUBSTEPS):
            x, y = advance(x, y, h)
        closest = math.sqrt((x - CENTRE_X) ** 2 + (y - CENTRE_Y) ** 2)
        if closest < RADIUS:
            raise RuntimeError("particle from offset %g entered the sphere" % offset)
    return "".join(rows)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_out = pathlib.Path(__file__).resolve().parent.parent / "examples"
    parser.add_argument("--out", type=pathlib.Path, default=default_out,
                        help="folder for the files (default: %(default)s)")
    parser.add_argument("--count", type=int, default=40, help="number of particles (default: 40)")
    args = parser.parse_args(argv)
    if not 1 <= args.count <= 9999:
        parser.error("--count must be between 1 and 9999")

    args.out.mkdir(parents=True, exist_ok=True)
    # A smaller beam written over a larger one must not leave old particles behind.
    for old in args.out.glob("beam-*.dat"):
        if re.fullmatch(r"beam-\d{3,4}\.dat", old.name):
            old.unlink()
    width = max(3, len(str(args.count)))
    for number, offset in enumerate(offsets(args.count), start=1):
        name = args.out / ("beam-%0*d.dat" % (width, number))
        with open(name, "w", encoding="ascii", newline="\n") as f:
            f.write(trajectory(offset))
    print("wrote %d files to %s" % (args.count, args.out))


if __name__ == "__main__":
    main(sys.argv[1:])
