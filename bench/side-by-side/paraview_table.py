"""ParaView's way to the picture of a long table: its CSV reader, Table To
Points, and the points rendered at 810 x 683 into a PNG, run by pvbatch.

    pvbatch paraview_table.py TABLE.csv OUT.png

Prints the seconds from before the reader to the written picture."""

import sys
import time

from paraview.simple import (CSVReader, GetActiveViewOrCreate, ResetCamera, SaveScreenshot, Show,
                             TableToPoints)

started = time.perf_counter()
table = CSVReader(FileName=[sys.argv[1]])
points = TableToPoints(Input=table)
points.XColumn = 'x'
points.YColumn = 'y'
points.ZColumn = 'z'
view = GetActiveViewOrCreate('RenderView')
view.ViewSize = [810, 683]
Show(points, view)
ResetCamera(view)
SaveScreenshot(sys.argv[2], view, ImageResolution=[810, 683])
print("%.6f" % (time.perf_counter() - started))
