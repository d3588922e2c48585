#!/usr/bin/python3
"""Loads a long table with pandas.read_csv, nothing else: the reference
against which vellisk renders the same table.

    load_pandas.py TABLE.csv

Prints the seconds spent after Python's start-up and imports."""

import sys
import time

import pandas

started = time.perf_counter()
pandas.read_csv(sys.argv[1])
print("%.6f" % (time.perf_counter() - started))
