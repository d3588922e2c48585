#include "BeamLoad.h"

#include "AnimationHost.h"
#include "DrawingLength.h"
#include "LoadControl.h"

std::optional<BeamTables> loadBeam(AnimationHost &host, int stride, bool keepZ, const PointSelection &selection)
{
    RunState &s = host.runState();
    std::vector<BeamTables::Row> rows;
    std::vector<int> rowAtPosition(std::size_t(host.entryCount()), -1);
    QStringList files;
    const std::uint64_t revision = host.listRevision();
    for (int p = 0; p < host.entryCount(); p += stride) {
        rowAtPosition[std::size_t(p)] = int(rows.size());
        rows.push_back({host.entryId(p), s.assignColour(p)});
        files.append(host.entryCaption(p));
    }
    LoadControl control(std::size_t(files.size()));
    std::optional<TrajectoryTables> points;
    // Told to take every step, the rows are as long as the longest file's
    // points; else as the step count, whatever the files hold.
    host.runLoad(control, [&] {
        points.emplace(files, DrawingLength::pointsToRead(files, selection), 0, keepZ, &control, selection);
    });
    if (control.cancelled() || !points)
        return std::nullopt;
    if (const auto z = points->lastZ())
        s.ZValue = *z;
    return BeamTables{std::move(rows), std::move(rowAtPosition), std::move(files), revision, std::move(*points)};
}
