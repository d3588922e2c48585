#!/usr/bin/python3
"""The Python module's speed goals, each printed with whether it was met:

  import vellisk                                        <= 0.3 s
  vellisk.picture of a (10000, 801, 3) float32 array    <= 0.15 s, and >= 50x
      faster than matplotlib's scatter of the same points (s=1, Agg, 810x683)
  vellisk.film of a trackpy-like DataFrame (1000 particles x 801 frames,
      trail=30, fade=True)                              >= 10x faster per frame
      than matplotlib's FuncAnimation with FFMpegWriter drawing the same trails,
      and within 1.1x of the encoder alone (the ffmpeg program encoding the
      film's frames, read raw, with the same settings), in processor time

Run from the source folder after scripts/build.sh release, on two cores:
  PYTHONPATH=build/release/src/python taskset -c 0,1 bench/python_module.py [matplotlib film frames]
matplotlib's film is timed on its first frames only (default 60) and
compared per frame.
"""

import os
import resource
import subprocess
import sys
import tempfile
import time


def best(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def report(name, value, goal, met):
    print(f"{name}: {value} (goal {goal}): {'met' if met else 'NOT met'}")


def processor_seconds(work):
    """Wall and processor time of work() run in this process, its threads and
    any programs it waits for."""
    def used():
        own = resource.getrusage(resource.RUSAGE_SELF)
        children = resource.getrusage(resource.RUSAGE_CHILDREN)
        return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime
    before = used()
    start = time.perf_counter()
    work()
    return time.perf_counter() - start, used() - before


def encoder_alone(film, folder):
    """Wall and processor time of the ffmpeg program encoding the film's
    frames, read raw, with the settings of the film's encoder, as
    bench/side-by-side's floor does. A film of fading trails has no lossless
    form (a GIF holds file colours only): its frames are taken decoded from
    the film itself, CRF 18 from the very same pictures."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "side-by-side"))
    from compare_films import floor_command
    raw = os.path.join(folder, "frames.raw")
    # The film is its pictures enlarged twice, pixel by pixel: one of each
    # 2 x 2 is the picture's.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", film, "-vf",
                    "scale=iw/2:ih/2:flags=neighbor,crop=810:683:0:0", "-f", "rawvideo", "-pix_fmt", "bgra", raw],
                   check=True)
    command = floor_command(raw, 2, os.path.join(folder, "floor.mp4"))
    runs = [processor_seconds(lambda: subprocess.run(command, check=True)) for _ in range(2)]
    os.remove(raw)
    return min(runs, key=lambda r: r[1])


def import_time():
    code = "import time; t = time.perf_counter(); import vellisk; print(time.perf_counter() - t)"
    runs = [float(subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout)
            for _ in range(5)]
    return min(runs)


def main():
    mpl_frames = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    seconds = import_time()
    report("import vellisk", f"{seconds:.3f} s", "<= 0.3 s", seconds <= 0.3)

    import numpy as np
    import vellisk

    rng = np.random.default_rng(7)
    # Random walks in the default ranges.
    steps = rng.normal(0, 0.002, (10000, 801, 3)).astype(np.float32)
    a = (0.75 + np.cumsum(steps, axis=1)).astype(np.float32)
    vellisk.picture(a[:10, :10])
    ours = best(5, lambda: vellisk.picture(a))

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def scatter():
        figure = plt.figure(figsize=(8.10, 6.83), dpi=100)
        axes = figure.add_axes([0, 0, 1, 1])
        axes.scatter(a[:, :, 0].ravel(), a[:, :, 1].ravel(), s=1)
        figure.canvas.draw()
        np.asarray(figure.canvas.buffer_rgba())
        plt.close(figure)

    theirs = best(2, scatter)
    report("vellisk.picture (10000, 801, 3) float32", f"{ours:.3f} s", "<= 0.15 s", ours <= 0.15)
    report("  against matplotlib scatter", f"{theirs / ours:.0f}x ({theirs:.2f} s)", ">= 50x", theirs / ours >= 50)

    import pandas as pd
    walk = (0.75 + np.cumsum(rng.normal(0, 0.002, (1000, 801, 2)), axis=1)).astype(np.float32)
    frame = pd.DataFrame({"particle": np.repeat(np.arange(1000), 801), "frame": np.tile(np.arange(801), 1000),
                          "x": walk[:, :, 0].ravel(), "y": walk[:, :, 1].ravel()})
    # No last frame held: the encoder alone gets the drawing's frames only.
    options = dict(trail=30, fade=True, hold=0)
    with tempfile.TemporaryDirectory() as folder:
        film = os.path.join(folder, "ours.mp4")
        runs = [processor_seconds(lambda: vellisk.film(frame, film, **options)) for _ in range(2)]
        ours, ours_cpu = min(runs, key=lambda r: r[1])
        floor, floor_cpu = encoder_alone(film, folder)

        from matplotlib.animation import FFMpegWriter, FuncAnimation
        figure = plt.figure(figsize=(8.10, 6.83), dpi=100)
        axes = figure.add_axes([0, 0, 1, 1])
        axes.set_xlim(0.2, 1.3)
        axes.set_ylim(0.2, 1.3)
        dots = axes.scatter([], [], s=1)
        ages = np.arange(30)[::-1] / 30.0

        def draw(k):
            first = max(0, k - 29)
            points = walk[:, first:k + 1].reshape(-1, 2)
            dots.set_offsets(points)
            dots.set_alpha(None)
            dots.set_array(np.tile(ages[-(k + 1 - first):], 1000))
            return (dots,)

        animation = FuncAnimation(figure, draw, frames=mpl_frames, blit=True)
        start = time.perf_counter()
        animation.save(os.path.join(folder, "theirs.mp4"), writer=FFMpegWriter(fps=25))
        theirs = (time.perf_counter() - start) / mpl_frames
        plt.close(figure)
    per_frame = ours / 801
    print(f"vellisk.film DataFrame 1000 x 801, trail 30, fade: {ours:.2f} s, {per_frame * 1000:.1f} ms a frame")
    report("  against the encoder alone", f"{ours_cpu / floor_cpu:.2f}x ({ours_cpu:.2f} s against {floor_cpu:.2f} s "
           f"processor, {ours:.2f} s against {floor:.2f} s wall)", "<= 1.1x", ours_cpu / floor_cpu <= 1.1)
    report("  against matplotlib FuncAnimation + FFMpegWriter", f"{theirs / per_frame:.0f}x a frame "
           f"({theirs * 1000:.0f} ms a frame over {mpl_frames} frames)", ">= 10x", theirs / per_frame >= 10)


if __name__ == "__main__":
    main()
