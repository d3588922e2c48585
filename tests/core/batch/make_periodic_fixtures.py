#!/usr/bin/python3
"""Writes the wrapped points of a LAMMPS dump (id type x y z ...) with their
box, without image flags, as ASE and H5MD writers do:

    make_periodic_fixtures.py DUMP OUTDIR

periodic.extxyz: Lattice= (the box's edge vectors as rows) and pbc="T T T",
the dump's decimal texts; periodic.h5md: position/value in double precision
and particles/all/box/edges, the edge vectors as a 3 x 3 matrix. The edges
are worked out from the dump's bounds in exact decimals."""

import os
import sys
from decimal import Decimal, getcontext

getcontext().prec = 60


def snapshots(path):
    """[(timestep, edges, [(id, x, y, z), ...]), ...] with the dump's texts."""
    out = []
    with open(path) as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        if not lines[i].startswith('ITEM: TIMESTEP'):
            i += 1
            continue
        timestep = int(lines[i + 1])
        count = int(lines[i + 3])
        bounds = [[Decimal(w) for w in lines[i + 5 + k].split()] for k in range(3)]
        xy, xz, yz = (bounds[k][2] if len(bounds[k]) > 2 else Decimal(0) for k in range(3))
        lo = [b[0] for b in bounds]
        hi = [b[1] for b in bounds]
        lo[0] -= min(Decimal(0), xy, xz, xy + xz)
        hi[0] -= max(Decimal(0), xy, xz, xy + xz)
        lo[1] -= min(Decimal(0), yz)
        hi[1] -= max(Decimal(0), yz)
        lx, ly, lz = (hi[k] - lo[k] for k in range(3))
        edges = [[lx, 0, 0], [xy, ly, 0], [xz, yz, lz]]
        header = lines[i + 8].split()[2:]
        col = {name: k for k, name in enumerate(header)}
        rows = []
        for line in lines[i + 9:i + 9 + count]:
            f_ = line.split()
            rows.append((f_[col['id']], f_[col['x']], f_[col['y']], f_[col['z']]))
        out.append((timestep, edges, rows))
        i += 9 + count
    return out


def main():
    dump, outdir = sys.argv[1], sys.argv[2]
    snaps = snapshots(dump)
    with open(os.path.join(outdir, 'periodic.extxyz'), 'w') as f:
        for timestep, edges, atoms in snaps:
            lattice = ' '.join(str(v) for e in edges for v in e)
            f.write('%d\n' % len(atoms))
            f.write('Lattice="%s" Properties=species:S:1:pos:R:3:id:I:1 pbc="T T T" Time=%d\n' % (lattice, timestep))
            for (pid, x, y, z) in sorted(atoms, key=lambda a: int(a[0])):
                f.write('Ar %s %s %s %s\n' % (x, y, z, pid))

    import h5py
    import numpy as np
    n = len(snaps[0][2])
    with h5py.File(os.path.join(outdir, 'periodic.h5md'), 'w') as f:
        h5md = f.create_group('h5md')
        h5md.attrs['version'] = np.array([1, 1])
        h5md.create_group('author').attrs['name'] = 'fixture'
        h5md.create_group('creator').attrs.update({'name': 'make_periodic_fixtures.py', 'version': '1'})
        group = f.create_group('particles/all')
        box = group.create_group('box')
        box.attrs['dimension'] = 3
        box.attrs['boundary'] = np.array([b'periodic'] * 3, dtype='S8')
        box.create_dataset('edges', data=np.array([[float(v) for v in e] for e in snaps[0][1]], dtype='f8'))
        position = group.create_group('position')
        value = position.create_dataset('value', (len(snaps), n, 3), dtype='f8')
        position.create_dataset('step', data=np.array([t for t, _, _ in snaps], dtype='i8'))
        group.create_dataset('id', data=np.arange(1, n + 1, dtype='i8'))
        for s, (_, _, atoms) in enumerate(snaps):
            ordered = sorted(atoms, key=lambda a: int(a[0]))
            value[s] = np.array([[float(c) for c in a[1:]] for a in ordered], dtype='f8')


main()
