#include "DrawingLength.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "PointLimit.h"
#include "VelliskError.h"

#include <QSet>

#include <algorithm>

namespace DrawingLength {

int of(const QStringList &entries, const PointSelection &selection)
{
    QSet<QString> files;
    for (const QString &entry : entries) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle)
            return PointsPerTrajectory;
        files.insert(particle->file);
    }
    std::int64_t rows = 0;
    const StepSelection steps = ParticleStore::stepsOf(selection);
    for (const QString &file : files) {
        try {
            rows = std::max(rows, ParticleStore::rowsOf(file, steps));
        } catch (const VelliskError &) {
            // A file that cannot be read draws nothing; the drawing tells why.
        }
    }
    // Nothing to draw at all: the drawing runs as a data file's would.
    return rows > 0 ? int(std::min<std::int64_t>(rows, PointsPerTrajectory)) : PointsPerTrajectory;
}

std::vector<int> ofRun(const QStringList &entries, bool beam, int fileStride, const PointSelection &selection)
{
    if (beam) {
        QStringList drawn;
        for (qsizetype p = 0; p < entries.size(); p += std::max(fileStride, 1))
            drawn.append(entries[p]);
        return {of(drawn, selection)};
    }
    std::vector<int> steps;
    ParticleEntry::DrawableCheck drawable;
    for (const QString &entry : entries)
        if (drawable(entry))
            steps.push_back(of({entry}, selection));
    return steps;
}

std::int64_t strideTakingAll(std::int64_t steps, std::int64_t first)
{
    const std::int64_t left = std::max<std::int64_t>(steps - first, 1);
    return (left + PointsPerTrajectory - 1) / PointsPerTrajectory;
}

QStringList stepsLeftOut(const QStringList &entries, const PointSelection &selection)
{
    const StepSelection steps = ParticleStore::stepsOf(selection);
    QStringList lines;
    for (const QString &file : ParticleStore::filesOf(entries)) {
        const auto tables = ParticleStore::tablesOrNone(file, selection);
        if (!tables)
            continue;
        const ReadSummary &summary = tables->summary();
        const std::int64_t reached = steps.lastStep() + 1;
        if (summary.steps > reached) {
            lines << QStringLiteral("%1: the drawing takes %2 of its %3 steps; --step-stride %4 takes them all")
                         .arg(file)
                         .arg(tables->rowCount())
                         .arg(summary.steps)
                         .arg(strideTakingAll(summary.steps, steps.first));
        } else if (summary.stop == ReadSummary::Stop::LastRequestedStep) {
            // Reading stopped where the drawing does: how many follow is not counted.
            lines << QStringLiteral("%1: the drawing takes %2 of its steps, and more follow; --check counts them, "
                                    "--step-stride takes every so many")
                         .arg(file)
                         .arg(tables->rowCount());
        }
    }
    return lines;
}

} // namespace DrawingLength
