/*
 * Works out step counts before anything is drawn, from the points of data files and the row counts
 * of particle files. Most of it rests on of(), which takes the longest entry and cuts it to the
 * selection's limit; pointsToRead and ofRun call it for their own groupings of entries.
 * stepsLeftOut goes the other way and compares what a file holds with what the selection reaches,
 * to suggest options that would take the rest.
 */
#include "DrawingLength.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "PointLimit.h"
#include "SelectedPoints.h"
#include "VelliskError.h"

#include <QSet>

#include <algorithm>

namespace DrawingLength {

// Counts by reading the points one after another, so the cost grows with the file up to the limit;
// the coordinates themselves are not used.
int pointsOf(const QString &dataFile, const PointSelection &selection)
{
    SelectedPoints points(dataFile, selection);
    float h = UnreadCoordinate, v = UnreadCoordinate, third = UnreadCoordinate;
    const int limit = selection.stepLimit();
    int count = 0;
    while (count < limit && points.nextCounted(h, v, third) > 0)
        ++count;
    return count;
}

int of(const QStringList &entries, const PointSelection &selection)
{
    // A set, so a file with many particles among the entries is asked for its rows once.
    QSet<QString> files;
    int dataPoints = -1; // the most points of a data file, -1 for none among the entries
    for (const QString &entry : entries) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle) {
            // One data file settles a fixed step count for the whole drawing, whatever the
            // particle files hold.
            if (!selection.takesAllSteps())
                return selection.steps;
            dataPoints = std::max(dataPoints, pointsOf(entry, selection));
            continue;
        }
        files.insert(particle->file);
    }
    std::int64_t rows = std::max(dataPoints, 0);
    const StepSelection steps = ParticleStore::stepsOf(selection);
    for (const QString &file : files) {
        try {
            rows = std::max(rows, ParticleStore::rowsOf(file, steps));
        } catch (const VelliskError &) {
            // A file that cannot be read draws nothing; the drawing tells why.
        }
    }
    // Nothing to draw at all: the drawing runs as a data file's would (told
    // to take every step, a step, as of a data file without a point).
    if (rows <= 0)
        return selection.takesAllSteps() ? 1 : selection.steps;
    return int(std::min<std::int64_t>(rows, selection.stepLimit()));
}

// A fixed step count is returned without opening a file.
int pointsToRead(const QStringList &entries, const PointSelection &selection)
{
    return selection.takesAllSteps() ? of(entries, selection) : selection.steps;
}

std::vector<int> ofRun(const QStringList &entries, bool beam, int fileStride, const PointSelection &selection)
{
    if (beam) {
        QStringList drawn;
        // A stride of 3 takes entries 0, 3, 6 and so on; a stride below 1 counts as 1.
        for (qsizetype p = 0; p < entries.size(); p += std::max(fileStride, 1))
            drawn.append(entries[p]);
        return {of(drawn, selection)};
    }
    std::vector<int> steps;
    ParticleEntry::DrawableCheck drawable;
    // Entries that fail the check get no element, so the result's indices follow the drawings and
    // not the entry list.
    for (const QString &entry : entries)
        if (drawable(entry))
            steps.push_back(of({entry}, selection));
    return steps;
}

// Division rounded up, with count above 0 required: 2001 steps at 801 a drawing give (2001 + 800)
// / 801 = 3. A first step at or past the end still gives a stride of 1.
std::int64_t strideTakingAll(std::int64_t steps, std::int64_t first, std::int64_t count)
{
    const std::int64_t left = std::max<std::int64_t>(steps - first, 1);
    return (left + count - 1) / count;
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
        // lastStep counts from 0, so one more is the number of file steps the drawing spans.
        const std::int64_t reached = steps.lastStep() + 1;
        if (summary.steps > reached) {
            // Every step after the first one drawn: a larger stride or more steps.
            const std::int64_t more = (summary.steps - 1 - steps.first) / steps.stride + 1;
            // Keeps the present stride: 2001 steps from step 0 at stride 2 need 2000 / 2 + 1 =
            // 1001. The advice is dropped when that is above the most a drawing may take.
            const QString stepsWay =
                more <= MostDrawingSteps ? QStringLiteral(", as does --steps %1").arg(more) : QString();
            lines << QStringLiteral("%1: the drawing takes %2 of its %3 steps; --step-stride %4 takes them all%5")
                         .arg(file)
                         .arg(tables->rowCount())
                         .arg(summary.steps)
                         .arg(strideTakingAll(summary.steps, steps.first, steps.count))
                         .arg(stepsWay);
        } else if (summary.stop == ReadSummary::Stop::LastRequestedStep) {
            // Reading stopped where the drawing does: how many follow is not counted.
            lines << QStringLiteral("%1: the drawing takes %2 of its steps, and more follow; --check counts them, "
                                    "--step-stride takes every so many, --steps all takes them all")
                         .arg(file)
                         .arg(tables->rowCount());
        }
    }
    return lines;
}

} // namespace DrawingLength
