#include "BeamLoad.h"

#include "AnimationHost.h"
#include "PointLimit.h"
#include "TrajectoryReader.h"

#include <limits>

BeamTables loadBeam(AnimationHost &host, int stride)
{
    RunState &s = host.runState();
    BeamTables tables;
    tables.rowAtPosition.assign(std::size_t(host.entryCount()), -1);
    constexpr float Unread = std::numeric_limits<float>::quiet_NaN();
    constexpr std::size_t Steps = PointsPerTrajectory;
    for (int p = 0; p < host.entryCount(); p += stride) {
        tables.rowAtPosition[std::size_t(p)] = int(tables.rows.size());
        tables.rows.push_back({host.entryId(p), s.assignColour(p)});
        tables.x.resize(tables.rows.size() * Steps, Unread);
        tables.y.resize(tables.rows.size() * Steps, Unread);
        float *xs = tables.x.data() + (tables.rows.size() - 1) * Steps;
        float *ys = tables.y.data() + (tables.rows.size() - 1) * Steps;
        TrajectoryReader reader(host.entryCaption(p));
        for (std::size_t k = 0; k < Steps; ++k)
            reader.ReadPoint(xs[k], ys[k], s.ZValue);
    }
    return tables;
}
