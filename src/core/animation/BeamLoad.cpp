#include "BeamLoad.h"

#include "AnimationHost.h"
#include "PointLimit.h"

BeamTables loadBeam(AnimationHost &host, int stride)
{
    RunState &s = host.runState();
    std::vector<BeamTables::Row> rows;
    std::vector<int> rowAtPosition(std::size_t(host.entryCount()), -1);
    QStringList files;
    for (int p = 0; p < host.entryCount(); p += stride) {
        rowAtPosition[std::size_t(p)] = int(rows.size());
        rows.push_back({host.entryId(p), s.assignColour(p)});
        files.append(host.entryCaption(p));
    }
    BeamTables tables{std::move(rows), std::move(rowAtPosition), TrajectoryTables(files, PointsPerTrajectory)};
    if (const auto z = tables.points.lastZ())
        s.ZValue = *z;
    return tables;
}
