#!/usr/bin/python3
"""Reads an H5MD file's positions whole with h5py, nothing else: the
reference against which vellisk renders the same file.

    load_h5py.py FILE.h5md

Prints the number of values read."""

import sys

import h5py

with h5py.File(sys.argv[1], "r") as f:
    values = f["particles/all/position/value"][...]
print(values.size)
