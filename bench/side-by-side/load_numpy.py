#!/usr/bin/python3
"""Loads trajectory files with numpy.loadtxt, nothing else: the reference
against which vellisk renders the same beam.

    load_numpy.py FILE.dat...

Prints the time spent after Python's start-up and imports, in seconds."""

import sys
import time

import numpy

started = time.perf_counter()
for name in sys.argv[1:]:
    numpy.loadtxt(name, max_rows=801)
print("%.6f" % (time.perf_counter() - started))
