/*
 * Turns a quantity's values into map entries for a whole drawing. Both constructors size the
 * tables, fill them row by row through fillRow, and end in takeColours, which settles the range
 * and then looks up each point's place on the map. The order matters: the range depends on which
 * points land on the picture, and those marks are overwritten once the places are stored.
 * rangeOver builds a throwaway object per file to merge their ranges before the real drawings
 * start.
 */
#include "QuantityColours.h"

#include "QuantitySource.h"
#include "TrajectoryTables.h"

#include <cmath>
#include <limits>

QuantityColours::QuantityColours(const TrajectoryTables &points, const QStringList &files,
                                 const QuantitySource &source, const TrailColourSettings &settings,
                                 const OnPicture &onPicture)
    : m_name(source.name()), m_categories(source.categories()), m_map(settings.colourMap), m_rows(points.rows()), m_steps(points.points()),
      m_values(m_rows * std::size_t(m_steps)), m_drawn(m_values.size())
{
    // The third coordinate is gathered only if the source asks for it and the tables hold it;
    // otherwise the source gets a null pointer.
    const bool third = source.needsThird() && points.hasZ();
    std::vector<float> x(static_cast<std::size_t>(m_steps));
    std::vector<float> y(static_cast<std::size_t>(m_steps));
    std::vector<float> z(third ? std::size_t(m_steps) : 0);
    // The tables are copied out one row at a time into plain arrays, because a source takes one
    // file's points in step order. The buffers are reused, so every step must be written for each
    // row, missing points included.
    for (std::size_t r = 0; r < m_rows; ++r) {
        for (int k = 0; k < m_steps; ++k) {
            x[std::size_t(k)] = points.x(r, k);
            y[std::size_t(k)] = points.y(r, k);
            if (third)
                z[std::size_t(k)] = points.z(r, k);
        }
        // value() gives an empty name instead of failing when there are fewer files than rows.
        fillRow(r, files.value(qsizetype(r)), x.data(), y.data(), third ? z.data() : nullptr, 1, source, onPicture);
    }
    takeColours(settings);
}

QuantityColours::QuantityColours(const QString &fileName, int steps, const PointSelection &selection,
                                 const QuantitySource &source, const TrailColourSettings &settings,
                                 const OnPicture &onPicture)
    : m_name(source.name()), m_categories(source.categories()), m_map(settings.colourMap), m_rows(1), m_steps(steps),
      m_values(std::size_t(steps)), m_drawn(m_values.size())
{
    std::vector<float> x(static_cast<std::size_t>(steps));
    std::vector<float> y(static_cast<std::size_t>(steps));
    std::vector<float> z(static_cast<std::size_t>(steps));
    TrajectoryTables::readRow(fileName, steps, x.data(), y.data(), z.data(), 1, selection);
    fillRow(0, fileName, x.data(), y.data(), source.needsThird() ? z.data() : nullptr, 1, source, onPicture);
    takeColours(settings);
}

std::optional<std::pair<double, double>> QuantityColours::rangeOver(const QStringList &files, int steps,
                                                                   const PointSelection &selection,
                                                                   const QuantitySource &source,
                                                                   const OnPicture &onPicture)
{
    std::optional<std::pair<double, double>> range;
    for (const QString &file : files) {
        // Empty settings carry no range, so takeRange measures this file's own minimum and
        // maximum.
        const QuantityColours one(file, steps, selection, source, {}, onPicture);
        // A file without any value also reports 0 to 0, which would pull the merged range towards
        // zero. m_anyValue tells it from a file whose values really are all 0, which still counts.
        if (one.m_low > one.m_high || (one.m_low == 0 && one.m_high == 0 && !one.m_anyValue))
            continue;
        range = range ? std::pair(std::min(range->first, one.m_low), std::max(range->second, one.m_high))
                      : std::pair(one.m_low, one.m_high);
    }
    return range;
}

// Reads m_drawn, so for a quantity of numbers it works only until takeColours hands that storage
// over; later callers need m_anyValue.
bool QuantityColours::anyValue() const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_drawn[i] && std::isfinite(m_values[i]))
            return true;
    }
    return false;
}

void QuantityColours::fillRow(std::size_t row, const QString &fileName, const float *x, const float *y,
                              const float *third, std::size_t stride, const QuantitySource &source,
                              const OnPicture &onPicture)
{
    std::vector<float> out(static_cast<std::size_t>(m_steps));
    source.values(fileName, {x, y, third, stride, m_steps}, out.data());
    for (int k = 0; k < m_steps; ++k) {
        // The source writes one file's steps in a run, while the table keeps all rows of a step
        // together: with 3 rows, step 2 of row 1 goes to 2 * 3 + 1 = 7.
        m_values[index(row, k)] = out[std::size_t(k)];
        const std::size_t i = std::size_t(k) * stride;
        m_drawn[index(row, k)] = onPicture(x[i], y[i]);
    }
}

void QuantityColours::takeColours(const TrailColourSettings &settings)
{
    takeRange(settings);
    m_anyValue = anyValue();
    // Categories take their colour straight from the value, so m_mapIndex stays empty and colour()
    // must not read it for them.
    if (!m_categories.isEmpty())
        return;
    // Which points land on the picture is no longer needed.
    m_mapIndex = std::move(m_drawn);
    // Leaves the moved-from vector definitely empty; its storage now holds the map places, one
    // byte per point as before.
    m_drawn = {};
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_mapIndex[i] = static_cast<unsigned char>(ColourMap::indexAt(ColourMap::place(m_values[i], m_low, m_high)));
}

void QuantityColours::takeRange(const TrailColourSettings &settings)
{
    // A given range is taken as it stands, whatever the points hold.
    if (settings.range) {
        m_low = settings.range->first;
        m_high = settings.range->second;
        return;
    }
    // Starting from an inverted range, the first counted value sets both ends: values 3, 7 and 5
    // give 3 to 7.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_drawn[i] || !std::isfinite(m_values[i]))
            continue;
        low = std::min(low, double(m_values[i]));
        high = std::max(high, double(m_values[i]));
    }
    // Still inverted means that no drawn point had a finite value; 0 to 0 keeps infinities out of
    // the map.
    if (low > high)
        low = high = 0;
    m_low = low;
    m_high = high;
}
