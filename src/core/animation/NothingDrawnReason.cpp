/*
 * Finds out why a file left nothing on the picture by putting it through three tests in a fixed
 * order: whether the file exists, whether a point lands inside, and whether there were points at
 * all. One pass over the points both looks for a hit, which ends the search with no reason, and
 * gathers the range that the message quotes later. The search over many files runs this same test
 * once per file on several threads.
 */
#include "NothingDrawnReason.h"

#include "FileCheck.h"
#include "FileGroups.h"
#include "ParticleEntry.h"
#include "PointLimit.h"
#include "TrajectoryTables.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

std::optional<NothingDrawnReason> NothingDrawnReason::find(const QString &fileName, const LandsInside &landsInside,
                                                           const PointSelection &selection)
{
    // A name that is there but no regular file (a folder) reads as a file
    // that cannot be opened, which the checker words.
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(fileName);
    // An entry that parses as a particle names a file and a particle in it, so the file part is
    // looked up and not the whole entry.
    if (!QFileInfo::exists(particle ? particle->file : fileName))
        return NothingDrawnReason(Kind::Missing);
    // The points exactly as a beam's row reads them: a point is drawn where
    // it has both x and y.
    std::vector<float> x(PointsPerTrajectory);
    std::vector<float> y(PointsPerTrajectory);
    TrajectoryTables::readRow(fileName, PointsPerTrajectory, x.data(), y.data(), nullptr, 1, selection);
    NothingDrawnReason outside(Kind::AllOutside);
    outside.m_selection = selection;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (std::isnan(x[k]) || std::isnan(y[k]))
            continue;
        if (landsInside(x[k], y[k]))
            return std::nullopt;
        // The first point sets all four bounds, which start at 0. Without this, x values of 5 and
        // 8 would give a range from 0 to 8.
        if (outside.m_points++ == 0) {
            outside.m_xMin = outside.m_xMax = x[k];
            outside.m_yMin = outside.m_yMax = y[k];
        }
        outside.m_xMin = std::min(outside.m_xMin, x[k]);
        outside.m_xMax = std::max(outside.m_xMax, x[k]);
        outside.m_yMin = std::min(outside.m_yMin, y[k]);
        outside.m_yMax = std::max(outside.m_yMax, y[k]);
    }
    if (outside.m_points > 0)
        return outside;
    NothingDrawnReason none(Kind::NoPoints);
    none.m_whyNoPoints = FileCheck::check(fileName).stopReason;
    return none;
}

std::vector<std::optional<NothingDrawnReason>> NothingDrawnReason::findAll(const QStringList &fileNames,
                                                                           const LandsInside &landsInside,
                                                                           const PointSelection &selection,
                                                                           LoadControl *control)
{
    std::vector<std::optional<NothingDrawnReason>> reasons(std::size_t(fileNames.size()));
    // Each call writes the slot of its own file, so the results keep the order of the names and
    // need no lock. landsInside is shared by the threads and must bear calls at the same time. A
    // slot not reached after a cancel stays empty, just like that of a file with a point inside.
    FileGroups::run(
        reasons.size(), 0,
        [&](int, std::size_t file) { reasons[file] = find(fileNames[qsizetype(file)], landsInside, selection); }, {},
        control);
    return reasons;
}

NothingDrawnReason NothingDrawnReason::notDrawable(const QString &fileName)
{
    // No point of a name that is no file lands anywhere.
    return *find(fileName, [](float, float) { return false; });
}

QString NothingDrawnReason::number(float value) { return QString::number(double(value), 'g', 6); }

QString NothingDrawnReason::text() const
{
    switch (m_kind) {
    case Kind::Missing:
        return QStringLiteral("the file does not exist");
    case Kind::NoPoints:
        return QStringLiteral("no points read; ") + m_whyNoPoints;
    case Kind::AllOutside:
        break;
    }
    // The numbered places are filled in one go, the lowest number from the first argument, so %6
    // and %7 take the axis names although they stand earlier in the sentence.
    return QStringLiteral("%1 outside the range; the data's %6 runs from %2 to %3, %7 from %4 to %5; try --fit")
        .arg(m_points == 1 ? QStringLiteral("the 1 point lies") : QStringLiteral("all %1 points lie").arg(m_points),
             number(m_xMin), number(m_xMax), number(m_yMin), number(m_yMax), horizontalName(), verticalName());
}
