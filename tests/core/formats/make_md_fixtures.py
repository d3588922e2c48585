#!/usr/bin/python3
"""Writes the points of a GROMACS run in the other formats its users meet:
a CSV table and AMBER NetCDF trajectories through the netCDF library.

    make_md_fixtures.py XTC_DUMP GRO OUTDIR

XTC_DUMP is what `gmx dump -f run.xtc` prints of an XTC file written with a
precision of a power of two, so that every coordinate it holds is an integer
over the precision, exactly a float: the dump's rounded text tells the
integer, and the files get the exact decimal. GRO is a .gro file of several
frames; its coordinates' texts are copied as they are into gro.csv.

Written into OUTDIR:
  points.csv    id,step,x,y,z: the XTC's points, frame by frame
  points.nc     the same, AMBER convention, netCDF-3 (64-bit offsets), as
                AMBER's programs write it, with time and the box
  scaled.nc     the same in netCDF-4, the coordinates stored halved with a
                scale_factor of 2, and velocities of 0.5 with AMBER's
                scale_factor of 20.455
  notamber.nc   a NetCDF file of another convention
  badshape.nc   coordinates laid out [frame][spatial][atom]
  gro.csv       id,step,x,y,z: the GRO file's coordinate texts"""

import csv
import os
import re
import sys
from fractions import Fraction


def xtc_frames(path):
    """[(step, time, precision, box, [[x, y, z], ...]), ...], coordinates as Fractions."""
    frames = []
    header = re.compile(r'natoms=\s*(\d+)\s+step=\s*(\d+)\s+time=\s*(\S+)\s+prec=\s*(\S+)')
    vector = re.compile(r'^\s*(box|x)\[\s*(\d+)\]=\{\s*(\S+),\s*(\S+),\s*(\S+)\}')
    with open(path) as f:
        for line in f:
            m = header.search(line)
            if m:
                frames.append({'step': int(m.group(2)), 'time': float(m.group(3)),
                               'prec': float(m.group(4)), 'box': [], 'x': []})
                continue
            m = vector.match(line)
            if m and frames:
                values = [float(v) for v in m.group(3, 4, 5)]
                if m.group(1) == 'box':
                    frames[-1]['box'].append(values)
                    continue
                prec = frames[-1]['prec']
                point = []
                for v in values:
                    k = round(v * prec)
                    assert abs(v * prec - k) < 0.05, (v, prec)
                    point.append(Fraction(k) / Fraction(prec))
                frames[-1]['x'].append(point)
    return frames


def exact(value):
    """The exact decimal text of a Fraction whose denominator divides 2**m."""
    text = '%.24f' % float(value)
    assert Fraction(text) == value
    return text.rstrip('0').rstrip('.') if '.' in text else text


def gro_frames(path):
    """[[(x, y, z) texts], ...] of a .gro file of fixed-width coordinates."""
    frames = []
    with open(path) as f:
        lines = f.read().split('\n')
    i = 0
    while i + 1 < len(lines) and lines[i + 1].strip():
        count = int(lines[i + 1])
        atoms = []
        for line in lines[i + 2:i + 2 + count]:
            # The first coordinate's width tells every field's: the decimal
            # point falls 4 characters before its end in %8.3f.
            rest = line[20:]
            width = rest.index('.') + 4
            atoms.append(tuple(rest[k * width:(k + 1) * width].strip() for k in range(3)))
        frames.append(atoms)
        i += count + 3
    return frames


def write_csv(path, frames):
    with open(path, 'w', newline='') as f:
        w = csv.writer(f)
        w.writerow(['id', 'step', 'x', 'y', 'z'])
        for step, atoms in enumerate(frames):
            for atom, point in enumerate(atoms):
                w.writerow([atom, step] + list(point))


def write_amber(path, frames, fmt, scaled=False):
    import numpy as np
    from netCDF4 import Dataset
    with Dataset(path, 'w', format=fmt) as nc:
        nc.Conventions = 'AMBER'
        nc.ConventionVersion = '1.0'
        nc.program = 'make_md_fixtures.py'
        nc.programVersion = '1'
        nc.createDimension('frame', None)
        nc.createDimension('spatial', 3)
        nc.createDimension('atom', len(frames[0]['x']))
        nc.createDimension('cell_spatial', 3)
        nc.createDimension('label', 5)
        nc.createDimension('cell_angular', 3)
        spatial = nc.createVariable('spatial', 'S1', ('spatial',))
        spatial[:] = np.array(list('xyz'), dtype='S1')
        time = nc.createVariable('time', 'f4', ('frame',))
        time.units = 'picosecond'
        coordinates = nc.createVariable('coordinates', 'f4', ('frame', 'atom', 'spatial'))
        coordinates.units = 'angstrom'
        lengths = nc.createVariable('cell_lengths', 'f8', ('frame', 'cell_spatial'))
        lengths.units = 'angstrom'
        angles = nc.createVariable('cell_angles', 'f8', ('frame', 'cell_angular'))
        angles.units = 'degree'
        if scaled:
            coordinates.scale_factor = 2.0
            velocities = nc.createVariable('velocities', 'f4', ('frame', 'atom', 'spatial'))
            velocities.units = 'angstrom/picosecond'
            velocities.scale_factor = 20.455
        # The library's own scaling is off: the stored values are written.
        for v in nc.variables.values():
            v.set_auto_maskandscale(False)
        for i, frame in enumerate(frames):
            points = np.array([[float(c) for c in p] for p in frame['x']], dtype='f4')
            coordinates[i] = points / 2 if scaled else points
            time[i] = frame['time']
            lengths[i] = [b[k] for k, b in enumerate(frame['box'])]
            angles[i] = [90.0, 90.0, 90.0]
            if scaled:
                velocities[i] = np.full(points.shape, 0.5, dtype='f4')


def write_bad(outdir, atoms):
    import numpy as np
    from netCDF4 import Dataset
    with Dataset(os.path.join(outdir, 'notamber.nc'), 'w', format='NETCDF3_64BIT_OFFSET') as nc:
        nc.Conventions = 'CF-1.6'
        nc.createDimension('frame', None)
        nc.createDimension('atom', atoms)
        nc.createDimension('spatial', 3)
        nc.createVariable('coordinates', 'f4', ('frame', 'atom', 'spatial'))[0] = np.zeros((atoms, 3))
    with Dataset(os.path.join(outdir, 'badshape.nc'), 'w', format='NETCDF3_64BIT_OFFSET') as nc:
        nc.Conventions = 'AMBER'
        nc.ConventionVersion = '1.0'
        nc.createDimension('frame', None)
        nc.createDimension('atom', atoms)
        nc.createDimension('spatial', 3)
        nc.createVariable('coordinates', 'f4', ('frame', 'spatial', 'atom'))[0] = np.zeros((3, atoms))


def main():
    dump, gro, outdir = sys.argv[1:4]
    frames = xtc_frames(dump)
    write_csv(os.path.join(outdir, 'points.csv'), [[[exact(c) for c in p] for p in f['x']] for f in frames])
    write_csv(os.path.join(outdir, 'gro.csv'), gro_frames(gro))
    try:
        import netCDF4  # noqa: F401
    except ImportError:
        return
    write_amber(os.path.join(outdir, 'points.nc'), frames, 'NETCDF3_64BIT_OFFSET')
    write_amber(os.path.join(outdir, 'scaled.nc'), frames, 'NETCDF4', scaled=True)
    write_bad(outdir, len(frames[0]['x']))


main()
