/*
 * Works out why a file left nothing on the picture: it is missing, it gave no points, or its
 * points all lie outside the ranges. find() reads the points itself and ends in fromPass(), which
 * a caller that already holds a Seen can use without that reading. sharesLineWith(), join() and
 * textOfMany() then let several files be told in one line.
 */
#include "NothingDrawnReason.h"

#include "FileCheck.h"
#include "ParticleEntry.h"
#include "DrawingLength.h"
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
    if (!QFileInfo::exists(particle ? particle->file : fileName))
        return NothingDrawnReason(Kind::Missing);
    // The points exactly as a beam's row reads them: a point is drawn where
    // it has both x and y.
    const int points = DrawingLength::pointsToRead({fileName}, selection);
    std::vector<float> x(static_cast<std::size_t>(points));
    std::vector<float> y(static_cast<std::size_t>(points));
    TrajectoryTables::readRow(fileName, points, x.data(), y.data(), nullptr, 1, selection);
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (!std::isnan(x[k]) && !std::isnan(y[k]) && landsInside(x[k], y[k]))
            return std::nullopt;
    }
    return fromPass(fileName, Seen::over(x.data(), y.data(), int(x.size())), selection);
}

void NothingDrawnReason::Seen::add(float x, float y)
{
    // A NaN taken as the first minimum would stay there, since comparisons with it are false; a
    // point lacking either number is therefore not counted at all.
    if (std::isnan(x) || std::isnan(y))
        return;
    // The first point sets both ends: (2, 5) and then (-1, 7) give x from -1 to 2 and y from 5 to
    // 7.
    if (points++ == 0) {
        xMin = xMax = x;
        yMin = yMax = y;
        return;
    }
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

NothingDrawnReason::Seen NothingDrawnReason::Seen::over(const float *x, const float *y, int count, std::size_t stride)
{
    Seen seen;
    // A negative count reads nothing. The stride is the distance between values: count 3 with
    // stride 4 reads indexes 0, 4 and 8.
    for (std::size_t at = 0, end = std::size_t(std::max(count, 0)) * stride; at < end; at += stride)
        seen.add(x[at], y[at]);
    return seen;
}

// The caller must already know that none of the seen points landed: Seen holds only their number
// and extent, so any point at all gives AllOutside.
NothingDrawnReason NothingDrawnReason::fromPass(const QString &fileName, const Seen &seen,
                                                const PointSelection &selection)
{
    if (seen.points > 0) {
        NothingDrawnReason outside(Kind::AllOutside);
        outside.m_selection = selection;
        outside.m_points = seen.points;
        outside.m_xMin = seen.xMin;
        outside.m_xMax = seen.xMax;
        outside.m_yMin = seen.yMin;
        outside.m_yMax = seen.yMax;
        return outside;
    }
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(fileName);
    if (!QFileInfo::exists(particle ? particle->file : fileName))
        return NothingDrawnReason(Kind::Missing);
    NothingDrawnReason none(Kind::NoPoints);
    none.m_whyNoPoints = FileCheck::check(fileName).stopReason;
    return none;
}

// find() returns none only when a point lands, so a predicate that is false throughout leaves a
// reason to dereference.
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
    return outsideText(m_points == 1 ? QStringLiteral("the 1 point lies")
                                     : QStringLiteral("all %1 points lie").arg(m_points));
}

QString NothingDrawnReason::outsideText(const QString &which) const
{
    // The multi-argument arg() fills all the places in one pass, so a percent sign inside an
    // argument is not taken for a place.
    return QStringLiteral("%1 outside the range; the data's %6 runs from %2 to %3, %7 from %4 to %5; try --fit")
        .arg(which, number(m_xMin), number(m_xMax), number(m_yMin), number(m_yMax), horizontalName(), verticalName());
}

bool NothingDrawnReason::sharesLineWith(const NothingDrawnReason &other) const
{
    // Counts and ranges may differ, since join() merges them; only the axis names must agree.
    if (m_kind == Kind::AllOutside && other.m_kind == Kind::AllOutside)
        return horizontalName() == other.horizontalName() && verticalName() == other.verticalName();
    return text() == other.text();
}

void NothingDrawnReason::join(const NothingDrawnReason &other)
{
    if (m_kind != Kind::AllOutside)
        return;
    // 3 points with x from 0 to 1 joined with 5 from 4 to 6 become 8 points from 0 to 6.
    m_points += other.m_points;
    m_xMin = std::min(m_xMin, other.m_xMin);
    m_xMax = std::max(m_xMax, other.m_xMax);
    m_yMin = std::min(m_yMin, other.m_yMin);
    m_yMax = std::max(m_yMax, other.m_yMax);
}

QString NothingDrawnReason::textOfMany() const
{
    return m_kind == Kind::AllOutside ? outsideText(QStringLiteral("all their points lie")) : text();
}
