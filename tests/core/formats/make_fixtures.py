#!/usr/bin/python3
"""Writes the points of a LAMMPS text dump in the other formats, each by the
tool its users have: CSV and TSV through Python's csv module, H5MD through
h5py, extended XYZ and one .dat file per particle as plain text; a tracker's
tables (by timestep, by a time with rounding noise) through pandas.

    make_fixtures.py DUMP OUTDIR

Every coordinate keeps the dump's decimal text; H5MD stores the float32
nearest to that text (rounded once, exactly), so every format holds the same
float points."""

import csv
import os
import random
import sys
from fractions import Fraction


def snapshots(path):
    """[(timestep, [(id, x, y, z), ...]), ...] with the dump's texts."""
    out = []
    with open(path) as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        if lines[i].startswith('ITEM: TIMESTEP'):
            timestep = int(lines[i + 1])
            count = int(lines[i + 3])
            header = lines[i + 8].split()[2:]
            col = {name: k for k, name in enumerate(header)}
            rows = []
            for line in lines[i + 9:i + 9 + count]:
                f_ = line.split()
                rows.append((f_[col['id']], f_[col['x']], f_[col['y']], f_[col['z']]))
            out.append((timestep, rows))
            i += 9 + count
        else:
            i += 1
    return out


def nearest_float32(text):
    import numpy as np
    exact = Fraction(text)
    c = np.float32(float(text))
    best = None
    for cand in (np.nextafter(c, np.float32(-np.inf)), c, np.nextafter(c, np.float32(np.inf))):
        if not np.isfinite(cand):
            continue
        key = (abs(Fraction(float(cand)) - exact), int(np.array(cand).view(np.uint32)) & 1)
        if best is None or key < best[0]:
            best = (key, cand)
    return best[1]


def write_tracker_tables(snaps, outdir):
    """The points as pandas writes a tracker's tables: numbered by the
    dump's own TIMESTEP (0, 5, 10, ...), and by a time computed per row, as
    trackers do, with the last digits of a double's rounding (about 1e-12)."""
    try:
        import pandas as pd
    except ImportError:
        return
    jitter = random.Random(11)
    by_step, by_time = [], []
    for timestep, atoms in snaps:
        for (pid, x, y, z) in atoms:
            by_step.append({'id': int(pid), 'timestep': timestep, 'x': x, 'y': y, 'z': z})
            by_time.append({'particle': int(pid), 'time': timestep * 0.005 + jitter.uniform(-1e-12, 1e-12),
                            'x': x, 'y': y, 'z': z})
    pd.DataFrame(by_step).to_csv(os.path.join(outdir, 'timestep.csv'), index=False)
    pd.DataFrame(by_time).to_csv(os.path.join(outdir, 'time.csv'), index=False)


def main():
    dump, outdir = sys.argv[1], sys.argv[2]
    snaps = snapshots(dump)
    rows = [(pid, s, x, y, z) for s, (_, atoms) in enumerate(snaps) for (pid, x, y, z) in atoms]

    # CSV: rows in a random order, the csv module's own dialect (CRLF).
    shuffled = rows[:]
    random.Random(7).shuffle(shuffled)
    with open(os.path.join(outdir, 'points.csv'), 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['id', 'step', 'x', 'y', 'z'])
        w.writerows(shuffled)

    # TSV: particle by particle, other column names, the time as an extra.
    with open(os.path.join(outdir, 'points.tsv'), 'w', newline='') as f:
        w = csv.writer(f, delimiter='\t')
        w.writerow(['Particle_ID', 'Frame', 'pos_x', 'pos_y', 'pos_z', 'timestep'])
        for r in sorted(rows, key=lambda r: (int(r[0]), r[1])):
            w.writerow(list(r) + [snaps[r[1]][0]])

    # Extended XYZ, the dump's order, ids as a property.
    with open(os.path.join(outdir, 'points.extxyz'), 'w') as f:
        for timestep, atoms in snaps:
            f.write('%d\n' % len(atoms))
            f.write('Lattice="1 0 0 0 1 0 0 0 1" Properties=species:S:1:pos:R:3:id:I:1 Time=%d\n' % timestep)
            for (pid, x, y, z) in atoms:
                f.write('Ar %s %s %s %s\n' % (x, y, z, pid))

    # One .dat file per particle, x y z per step.
    datdir = os.path.join(outdir, 'dat')
    os.makedirs(datdir, exist_ok=True)
    per = {}
    for (pid, s, x, y, z) in sorted(rows, key=lambda r: (int(r[0]), r[1])):
        per.setdefault(pid, []).append('%s %s %s\n' % (x, y, z))
    for pid, lines in per.items():
        with open(os.path.join(datdir, '%s.dat' % pid), 'w') as f:
            f.writelines(lines)

    write_tracker_tables(snaps, outdir)

    try:
        import h5py
        import numpy as np
    except ImportError:
        return
    n = len(snaps[0][1])
    with h5py.File(os.path.join(outdir, 'points.h5md'), 'w') as f:
        h5md = f.create_group('h5md')
        h5md.attrs['version'] = np.array([1, 1])
        h5md.create_group('author').attrs['name'] = 'fixture'
        h5md.create_group('creator').attrs.update({'name': 'make_fixtures.py', 'version': '1'})
        position = f.create_group('particles/all/position')
        value = position.create_dataset('value', (len(snaps), n, 3), dtype='f4', chunks=(1, n, 3))
        ids = f.create_group('particles/all/id').create_dataset('value', (len(snaps), n), dtype='i8',
                                                                 fillvalue=-1)
        position.create_dataset('step', data=np.array([t for t, _ in snaps], dtype='i8'))
        position.create_dataset('time', data=np.array([t * 0.005 for t, _ in snaps], dtype='f8'))
        for s, (_, atoms) in enumerate(snaps):
            value[s] = np.array([[nearest_float32(c) for c in a[1:]] for a in atoms], dtype='f4')
            ids[s] = np.array([int(a[0]) for a in atoms], dtype='i8')


main()
