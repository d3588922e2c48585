#!/usr/bin/python3
"""The growing trails filmed with matplotlib and ffmpeg, as a yardstick.

    film_matplotlib.py OUT.mp4 SCALE FILE.dat...

Draws the frame of trails_matplotlib.py and, at every one of the 801 steps,
adds that step's points to the Agg canvas and pipes the canvas's raw pixels
to an ffmpeg process, as matplotlib's own FFMpegWriter does, but without its
redraw of the whole figure per frame. ffmpeg encodes them with the settings
`vellisk --render --video OUT.mp4 --scale SCALE --hold 0` uses: libx264,
preset medium, CRF 18, yuv420p with BT.709, each pixel made a SCALE x SCALE
square, +faststart, 25 frames per second.
Prints the seconds spent after start-up and imports on standard output.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trails_matplotlib as tm  # noqa: E402


def encoder_arguments(scale):
    """ffmpeg's output settings, shared with the encoder-alone floor."""
    return [
        "-vf", "scale=iw*%d:ih*%d:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p" % (scale, scale),
        "-c:v", "libx264", "-preset", "medium", "-crf", "18",
        "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv",
        "-movflags", "+faststart",
    ]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    out, scale = sys.argv[1], int(sys.argv[2])
    files = sorted(sys.argv[3:])
    started = time.perf_counter()

    trails = [tm.load(name) for name in files]
    fig, ax, lines = tm.make_figure(files)
    canvas = fig.canvas
    canvas.draw()
    width, height = canvas.get_width_height()
    # 810 x 683 has an odd height: one white row pads it, as vellisk does.
    pad = "pad=ceil(iw/2)*2:ceil(ih/2)*2:0:0:white," if scale % 2 else ""
    args = encoder_arguments(scale)
    args[1] = pad + args[1]
    encoder = subprocess.Popen(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "%dx%d" % (width, height),
         "-framerate", "25", "-i", "-"] + args + [out],
        stdin=subprocess.PIPE)
    for step in range(tm.STEPS):
        for line, (xs, ys) in zip(lines, trails):
            line.set_data(xs[step : step + 1], ys[step : step + 1])
            ax.draw_artist(line)
        encoder.stdin.write(canvas.buffer_rgba())
    encoder.stdin.close()
    if encoder.wait() != 0:
        sys.exit("ffmpeg failed")
    print("%.3f" % (time.perf_counter() - started))


if __name__ == "__main__":
    main()
