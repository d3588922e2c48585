#pragma once

#include "PointLimit.h"

#include <cstdint>

// The drawing steps a reader is asked for: first, first + stride, ... at most
// count of them. A drawing step is the file's own step counted from its
// first one.
struct StepSelection
{
    std::int64_t first = 0;
    std::int64_t stride = 1;
    std::int64_t count = PointsPerTrajectory;
    // Whether wrapped coordinates of a periodic box are unwrapped by the
    // minimum image (image flags unwrap always).
    bool unwrap = false;
    // Whether columns of names (a dump's element) are read as categories;
    // else they are only named (ReadSummary::categoryColumns), which keeps
    // reading as fast as without them.
    bool categories = false;
    // Reading goes on past the last requested step to the file's end, so
    // that the summary counts every step the file holds.
    bool countAll = false;

    // The table row of a drawing step, or -1 when the step is not asked for.
    std::int64_t rowOf(std::int64_t drawingStep) const
    {
        const std::int64_t offset = drawingStep - first;
        if (offset < 0 || offset % stride != 0)
            return -1;
        const std::int64_t row = offset / stride;
        return row < count ? row : -1;
    }

    // The last drawing step asked for: reading may stop once past it.
    std::int64_t lastStep() const { return first + stride * (count - 1); }
    // Whether reading may stop once this drawing step is read.
    bool stopsAfter(std::int64_t drawingStep) const { return !countAll && drawingStep >= lastStep(); }

    // Rows of a file whose last drawing step is lastDrawingStep.
    std::int64_t rowsUpTo(std::int64_t lastDrawingStep) const
    {
        if (count <= 0 || lastDrawingStep < first)
            return 0;
        const std::int64_t rows = (lastDrawingStep - first) / stride + 1;
        return rows < count ? rows : count;
    }
};
