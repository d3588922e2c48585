#pragma once

#include "FilePalette.h"
#include "TrajectoryTables.h"

#include <cstdint>
#include <vector>

class AnimationHost;

// The beam's points, loaded before its first step: every stride-th entry of
// the list gets a row of the tables and its colour. Rows are kept per entry
// id as well, so that the run can follow the list if it changes while the
// animation runs.
struct BeamTables
{
    struct Row
    {
        std::uint64_t id;
        BgrColour colour;
    };
    std::vector<Row> rows;
    // The row loaded at each list position, or -1.
    std::vector<int> rowAtPosition;
    // The points of each row; NaN where a file has none.
    TrajectoryTables points;
};

// Reads the first points of every stride-th entry (stride at least 1), on
// all processors; the host's messages wait until all are in. The z of the
// last point read is left in the run state, as reading the files one after
// another leaves it.
BeamTables loadBeam(AnimationHost &host, int stride);
