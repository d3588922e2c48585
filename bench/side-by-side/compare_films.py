#!/usr/bin/python3
"""Times vellisk's films against the encoder alone and against matplotlib.

    compare_films.py VELLISK RUNS

For the demo beam (examples/*.dat, 40 files) and a beam of 300 files made by
tools/make-demo-beam.py, at scale 1 and 2, a frame every step (801 frames,
25 per second, no hold), H.264 with preset medium and CRF 18:

- vellisk: `VELLISK --render FILES --video OUT.mp4 --scale K --hold 0`;
- the floor: the ffmpeg program encoding the very same frames, read raw from
  a file, with the same settings (nearest-neighbour enlargement, BT.709,
  yuv420p, +faststart); the raw frames are vellisk's own, taken from a
  lossless GIF it made of the same drawing;
- matplotlib: film_matplotlib.py, drawing the trails and piping raw frames
  to ffmpeg.

Each is timed as a whole process, wall clock; the best of RUNS counts.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from compare import timed  # noqa: E402
from film_matplotlib import encoder_arguments  # noqa: E402


def raw_frames(vellisk, files, work):
    """vellisk's 801 pictures as raw BGRA, through a lossless GIF of them."""
    gif = os.path.join(work, "frames.gif")
    raw = os.path.join(work, "frames.raw")
    subprocess.run([vellisk, "--render"] + files + ["--video", gif, "--hold", "0"], check=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", gif, "-f", "rawvideo", "-pix_fmt", "bgra", raw],
                   check=True)
    os.remove(gif)
    return raw


def floor_command(raw, scale, out):
    args = encoder_arguments(scale)
    if scale % 2:
        args[1] = "pad=ceil(iw/2)*2:ceil(ih/2)*2:0:0:white," + args[1]
    return (["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "810x683",
             "-framerate", "25", "-i", raw] + args + [out])


def main():
    vellisk, runs = sys.argv[1], int(sys.argv[2])
    work = tempfile.mkdtemp(prefix="side-by-side-films-")
    try:
        beams = [("demo beam, 40 files", sorted(os.path.join(ROOT, "examples", f)
                                               for f in os.listdir(os.path.join(ROOT, "examples"))
                                               if f.endswith(".dat")))]
        big = os.path.join(work, "beam300")
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make-demo-beam.py"), "--out", big,
                        "--count", "300"], check=True, stdout=subprocess.DEVNULL)
        beams.append(("beam of 300 files", sorted(os.path.join(big, f) for f in os.listdir(big))))

        rows = []
        for title, files in beams:
            raw = raw_frames(vellisk, files, work)
            for scale in (1, 2):
                out = os.path.join(work, "out.mp4")
                best = {}
                for run in range(runs):
                    for name, command in (
                            ("vellisk", [vellisk, "--render"] + files
                             + ["--video", out, "--scale", str(scale), "--hold", "0"]),
                            ("floor", floor_command(raw, scale, out)),
                            ("matplotlib", ["/usr/bin/python3", os.path.join(HERE, "film_matplotlib.py"), out,
                                            str(scale)] + files)):
                        wall, cpu, _ = timed(command)
                        print("%s, scale %d, run %d: %-10s %7.2f s (%.2f s processor)"
                              % (title, scale, run + 1, name, wall, cpu), flush=True)
                        if name not in best or wall < best[name][0]:
                            best[name] = (wall, cpu)
                rows.append((title, scale, best))
            os.remove(raw)

        print()
        print("801 frames at 25 fps, H.264 preset medium CRF 18, best of %d runs, wall clock:" % runs)
        print("%-20s %5s %10s %10s %12s %10s %12s" % ("", "scale", "vellisk", "floor", "vs floor", "matplotlib",
                                                      "vs matplotlib"))
        for title, scale, best in rows:
            v, f, m = best["vellisk"][0], best["floor"][0], best["matplotlib"][0]
            print("%-20s %5d %9.2fs %9.2fs %11.2fx %9.2fs %11.1fx" % (title, scale, v, f, v / f, m, m / v))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
