#!/usr/bin/python3
"""Times vellisk's and matplotlib's snapshot series of the same trails.

    compare.py VELLISK RUNS FILE.dat...

Each run renders the files with `VELLISK --render --snapshots 5` in a fresh
folder, then with trails_matplotlib.py, one after the other; both are timed as
whole processes (wall clock, and processor time from the system's accounting
of child processes). The best run of each counts. The time per snapshot is
taken from the snapshot files' modification times: the file system stamps
them in steps of a few milliseconds, so the mean over the first and the last
EDGE snapshots is shown.
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

SNAPSHOTS = 161
EDGE = 40
HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit("%s failed:\n%s" % (command[0], result.stderr))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, result.stdout


def per_snapshot(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".jpg"))
    if len(names) != SNAPSHOTS:
        sys.exit("%s: %d snapshots, not %d" % (folder, len(names), SNAPSHOTS))
    times = [os.stat(os.path.join(folder, n)).st_mtime_ns for n in names]
    gaps = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
    return sum(gaps[:EDGE]) / EDGE, sum(gaps[-EDGE:]) / EDGE


def main():
    vellisk, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    work = tempfile.mkdtemp(prefix="side-by-side-")
    try:
        best = {}
        for run in range(1, runs + 1):
            # Beam snapshots go to the first file's folder: a fresh copy each run.
            folder = os.path.join(work, "vellisk-%d" % run)
            os.mkdir(folder)
            for name in files:
                shutil.copy(name, folder)
            copies = sorted(os.path.join(folder, os.path.basename(n)) for n in files)
            v = timed([vellisk, "--render", "--snapshots", "5"] + copies)

            out = os.path.join(work, "matplotlib-%d" % run)
            m = timed(["/usr/bin/python3", os.path.join(HERE, "trails_matplotlib.py"), out] + copies)
            inner = float(m[2])
            print("run %d: vellisk %.3f s (%.3f s processor), matplotlib %.3f s (%.3f s processor, %.3f s after start-up)"
                  % (run, v[0], v[1], m[0], m[1], inner), flush=True)
            if "vellisk" not in best or v[0] < best["vellisk"][0]:
                best["vellisk"] = (v[0], v[1], folder)
            if "matplotlib" not in best or m[0] < best["matplotlib"][0]:
                best["matplotlib"] = (m[0], m[1], out, inner)

        vw, vc, vfolder = best["vellisk"]
        mw, mc, mfolder, inner = best["matplotlib"]
        v_first, v_last = per_snapshot(vfolder)
        m_first, m_last = per_snapshot(mfolder)
        print()
        print("%d snapshots of %d trajectories, 810x683 pixels, JPEG quality 90, best of %d runs"
              % (SNAPSHOTS, len(files), runs))
        print("                       wall clock   processor")
        print("  vellisk --render     %8.3f s  %8.3f s" % (vw, vc))
        print("  matplotlib (Agg)     %8.3f s  %8.3f s   (%.3f s after Python's start-up and imports)" % (mw, mc, inner))
        print("  ratio                %8.1fx  %8.1fx   (%.1fx against matplotlib without start-up)"
              % (mw / vw, mc / vc, inner / vw))
        print("time per snapshot, mean of the first %d and of the last %d, from file times:" % (EDGE, EDGE))
        print("  vellisk      first %6.2f ms   last %6.2f ms" % (v_first, v_last))
        print("  matplotlib   first %6.2f ms   last %6.2f ms" % (m_first, m_last))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
