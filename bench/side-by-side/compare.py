#!/usr/bin/python3
"""Times vellisk's and matplotlib's snapshot series of the same trails.

    compare.py VELLISK RUNS FILE.dat...

Then a beam of 10,000 generated files: `VELLISK --render --picture` (as a
beam, and with --one-by-one) against numpy.loadtxt merely loading the same
files (load_numpy.py), best of RUNS each; SIDE_BY_SIDE_BEAM_ONLY=1 runs only
that row.

Each run renders the files with `VELLISK --render --snapshots 5` in a fresh
folder, then with trails_matplotlib.py, one after the other; both are timed as
whole processes (wall clock, and processor time from the system's accounting
of child processes). The best run of each counts. The time per snapshot
comes from one more run of each, watched with inotify: the moment each
snapshot file is finished (closed, or renamed into place) is taken as the
event arrives, to the microsecond; file modification times would only tell
it in the file system's clock ticks of a few milliseconds. Events that
arrive together share a time, so the time per snapshot is taken over a
window: from the first snapshot to the EDGE+1st, and over the last EDGE.
"""

import ctypes
import os
import resource
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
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


IN_CLOSE_WRITE = 0x08
IN_MOVED_TO = 0x80


class SnapshotWatch:
    """Notes when each .jpg file in a folder is finished."""

    def __init__(self, folder):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, folder.encode(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
            sys.exit("inotify: %s" % os.strerror(ctypes.get_errno()))
        self.finished = {}
        self.stopping = False
        self.thread = threading.Thread(target=self.watch)
        self.thread.start()

    def watch(self):
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                if self.stopping:
                    return
                continue
            now = time.perf_counter()
            data = os.read(self.fd, 1 << 16)
            at = 0
            while at < len(data):
                _, _, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
                at += 16 + length
                if name.endswith(".jpg"):
                    self.finished[name] = now

    def gaps(self):
        self.stopping = True
        self.thread.join()
        os.close(self.fd)
        if len(self.finished) != SNAPSHOTS:
            sys.exit("%d snapshots seen, not %d" % (len(self.finished), SNAPSHOTS))
        times = [self.finished[n] for n in sorted(self.finished)]
        return (times[EDGE] - times[0]) * 1e3 / EDGE, (times[-1] - times[-1 - EDGE]) * 1e3 / EDGE


def fresh_copies(work, name, files):
    """The data files in a new folder: beam snapshots go to the first file's folder."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    for f in files:
        shutil.copy(f, folder)
    return folder, sorted(os.path.join(folder, os.path.basename(f)) for f in files)


def per_snapshot(work, vellisk, files):
    folder, copies = fresh_copies(work, "vellisk-watched", files)
    watch = SnapshotWatch(folder)
    timed([vellisk, "--render", "--snapshots", "5"] + copies)
    v = watch.gaps()
    out = os.path.join(work, "matplotlib-watched")
    os.mkdir(out)
    watch = SnapshotWatch(out)
    timed(["/usr/bin/python3", os.path.join(HERE, "trails_matplotlib.py"), out] + copies)
    return v, watch.gaps()


BEAM = 10000


def write_beam(folder, count):
    """A beam past the sphere, as bench_beam writes it: 801 rows "x y z"."""
    import numpy
    k = numpy.arange(801)
    x = 0.2 + 1.1 * k / 800.0
    names = []
    for i in range(count):
        y0 = 0.25 + 1.0 * (i + 0.5) / count
        dy = y0 - 0.5
        bend = 0.02 * numpy.exp(-((x - 0.75) / 0.05) ** 2) / (abs(dy) + 0.02)
        y = y0 + (bend if dy >= 0 else -bend) * 0.05
        name = os.path.join(folder, "t%05d.dat" % i)
        numpy.savetxt(name, numpy.column_stack((x, y, numpy.zeros(801))), fmt="%.6f")
        names.append(name)
    return names


def large_beam(vellisk, runs, work):
    """--render of BEAM files against numpy.loadtxt merely loading them."""
    folder = os.path.join(work, "beam")
    os.mkdir(folder)
    files = write_beam(folder, BEAM)
    picture = os.path.join(work, "beam.png")
    best_v, best_o, best_n = None, None, None
    for run in range(1, runs + 1):
        v = timed([vellisk, "--render", "--picture", picture] + files)
        o = timed([vellisk, "--render", "--one-by-one", "--picture", picture] + files)
        n = timed(["/usr/bin/python3", os.path.join(HERE, "load_numpy.py")] + files)
        print("beam run %d: vellisk %.3f s (%.3f s processor), one by one %.3f s (%.3f s), "
              "numpy.loadtxt %.3f s (%.3f s processor)" % (run, v[0], v[1], o[0], o[1], n[0], n[1]), flush=True)
        if best_v is None or v[0] < best_v[0]:
            best_v = v
        if best_o is None or o[0] < best_o[0]:
            best_o = o
        if best_n is None or n[0] < best_n[0]:
            best_n = n
    print()
    print("%d files of 801 points, best of %d runs" % (BEAM, runs))
    print("                                 wall clock   processor")
    print("  vellisk --render --picture     %8.3f s  %8.3f s" % (best_v[0], best_v[1]))
    print("  the same with --one-by-one     %8.3f s  %8.3f s" % (best_o[0], best_o[1]))
    print("  numpy.loadtxt, loading only    %8.3f s  %8.3f s   (%.3f s after start-up)"
          % (best_n[0], best_n[1], float(best_n[2])))
    print("  ratio                          %8.1fx  %8.1fx" % (best_n[0] / best_v[0], best_n[1] / best_v[1]))


def main():
    vellisk, runs, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    if os.environ.get("SIDE_BY_SIDE_BEAM_ONLY"):
        work = tempfile.mkdtemp(prefix="side-by-side-")
        try:
            large_beam(vellisk, runs, work)
        finally:
            shutil.rmtree(work)
        return
    work = tempfile.mkdtemp(prefix="side-by-side-")
    try:
        best = {}
        for run in range(1, runs + 1):
            folder, copies = fresh_copies(work, "vellisk-%d" % run, files)
            v = timed([vellisk, "--render", "--snapshots", "5"] + copies)

            out = os.path.join(work, "matplotlib-%d" % run)
            m = timed(["/usr/bin/python3", os.path.join(HERE, "trails_matplotlib.py"), out] + copies)
            inner = float(m[2])
            print("run %d: vellisk %.3f s (%.3f s processor), matplotlib %.3f s (%.3f s processor, %.3f s after start-up)"
                  % (run, v[0], v[1], m[0], m[1], inner), flush=True)
            if "vellisk" not in best or v[0] < best["vellisk"][0]:
                best["vellisk"] = (v[0], v[1])
            if "matplotlib" not in best or m[0] < best["matplotlib"][0]:
                best["matplotlib"] = (m[0], m[1], inner)

        vw, vc = best["vellisk"]
        mw, mc, inner = best["matplotlib"]
        (v_first, v_last), (m_first, m_last) = per_snapshot(work, vellisk, files)
        print()
        print("%d snapshots of %d trajectories, 810x683 pixels, JPEG quality 90, best of %d runs"
              % (SNAPSHOTS, len(files), runs))
        print("                       wall clock   processor")
        print("  vellisk --render     %8.3f s  %8.3f s" % (vw, vc))
        print("  matplotlib (Agg)     %8.3f s  %8.3f s   (%.3f s after Python's start-up and imports)" % (mw, mc, inner))
        print("  ratio                %8.1fx  %8.1fx   (%.1fx against matplotlib without start-up)"
              % (mw / vw, mc / vc, inner / vw))
        print("time per snapshot over the first %d and over the last %d, one more run each:" % (EDGE, EDGE))
        print("  vellisk      first %6.2f ms   last %6.2f ms" % (v_first, v_last))
        print("  matplotlib   first %6.2f ms   last %6.2f ms" % (m_first, m_last))
        print()
        large_beam(vellisk, runs, work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
