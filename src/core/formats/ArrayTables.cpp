#include "ArrayTables.h"

#include "ParallelParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

std::shared_ptr<ParticleTables> ArrayTables::view(const float *points, std::int64_t particles, std::int64_t steps,
                                                  std::int64_t particleStride, std::int64_t stepStride,
                                                  const StepSelection &selection, const QString &format)
{
    const auto at = [&](std::int64_t p, std::int64_t k) { return points + p * particleStride + k * stepStride; };
    // The last step any particle has a point at: a table has no rows after it.
    std::int64_t lastStep = steps - 1;
    for (; lastStep >= 0; --lastStep) {
        bool any = false;
        for (std::int64_t p = 0; p < particles && !any; ++p)
            any = !std::isnan(at(p, lastStep)[0]);
        if (any)
            break;
    }
    auto t = std::make_shared<ParticleTables>();
    t->m_selection = selection;
    t->m_rows = selection.rowsUpTo(lastStep);
    t->m_particles.reserve(std::size_t(particles));
    for (std::int64_t p = 0; p < particles; ++p)
        t->m_particles.push_back({0, p});
    t->m_groups = QStringList{QString()};
    // A selection past the last point has no row, and points nowhere.
    t->m_view = t->m_rows > 0 ? at(0, selection.first) : points;
    t->m_rowStride = stepStride * selection.stride;
    t->m_particleStride = particleStride;
    t->m_stepTimes.assign(std::size_t(t->m_rows), std::numeric_limits<double>::quiet_NaN());
    for (std::int64_t r = 0; r < t->m_rows; ++r)
        t->m_stepLabels.push_back(double(t->drawingStep(r)));
    // Along the axis whose points lie closer together: across the other,
    // every point would be a fetch from memory of its own.
    // Every point is looked at, on every processor, each a band of the outer
    // axis; only where the whole summary is asked for (a check's): a
    // drawing never reads the count, and the pass would stream every point
    // from memory once more than the drawing does.
    const bool rowsInner = std::abs(t->m_rowStride) <= std::abs(particleStride);
    const std::int64_t outer = rowsInner ? particles : t->m_rows;
    const std::int64_t inner = rowsInner ? t->m_rows : particles;
    const int parts = selection.countAll ? int(std::clamp<std::int64_t>(outer, 1, parallelPartCount())) : 0;
    std::vector<std::int64_t> gapsOf(std::size_t(parts), 0);
    runParallelParts(parts, [&](int part) {
        std::int64_t gaps = 0;
        for (std::int64_t i = outer * part / parts; i < outer * (part + 1) / parts; ++i) {
            for (std::int64_t j = 0; j < inner; ++j)
                gaps += std::isnan((rowsInner ? t->point(j, i) : t->point(i, j))[0]) ? 1 : 0;
        }
        gapsOf[std::size_t(part)] = gaps;
    });
    const std::int64_t gaps = std::accumulate(gapsOf.begin(), gapsOf.end(), std::int64_t(0));
    ReadSummary &summary = t->m_summary;
    summary.format = format;
    summary.particles = particles;
    summary.steps = lastStep + 1;
    summary.columns = {QStringLiteral("particle=index"), QStringLiteral("step=index")};
    summary.gaps = gaps;
    summary.stepLabelName = QStringLiteral("step");
    summary.stop = selection.stopsAfter(lastStep) && lastStep + 1 < steps ? ReadSummary::Stop::LastRequestedStep
                                                                          : ReadSummary::Stop::EndOfData;
    return t;
}
