#pragma once

#include "FilePalette.h"
#include "TrajectoryTables.h"

#include <QStringList>

#include <cstdint>
#include <optional>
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
    // The file each row was read from.
    QStringList files;
    // The list's revision when its entries were taken.
    std::uint64_t listRevision = 0;
    // The points of each row; NaN where a file has none.
    TrajectoryTables points;
};

// Reads the selected points of every stride-th entry (stride at least 1), on
// all processors, through the host's runLoad. The third coordinate of the
// last point read is left in the run state's ZValue, as reading the files
// one after another leaves it. With keepZ every point's third coordinate is
// kept too. None when the host cancelled the load (the drawing was stopped
// while it loaded).
std::optional<BeamTables> loadBeam(AnimationHost &host, int stride, bool keepZ = false,
                                   const PointSelection &selection = {});
