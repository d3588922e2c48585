/*
 * Colours pixels by how many points fell in them, in two passes over one array of counts. Every
 * point first goes through countAhead, then fix settles the range and builds the colour table.
 * After that, paintCounts draws the finished picture, or restart zeroes the counts and next
 * colours point by point; restart keeps range and table, so both ways agree.
 */
#include "DensityColours.h"

#include <algorithm>
#include <cmath>

DensityColours::DensityColours(QSize picture, ColourMap map, bool logarithmic,
                               const std::optional<std::pair<double, double>> &range)
    : m_width(picture.width()), m_height(picture.height()), m_map(map), m_logarithmic(logarithmic), m_given(range),
      m_counts(std::size_t(picture.width()) * std::size_t(picture.height()), 0)
{
}

void DensityColours::fix()
{
    const std::uint32_t most = m_counts.empty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    if (m_given) {
        m_low = m_given->first;
        m_high = m_given->second;
    } else {
        m_low = 1;
        m_high = std::max<double>(most, 1);
    }
    // A logarithm's range starts at one point at least.
    if (m_logarithmic) {
        // The logarithm of 0 has no finite value, so a given range 0:100 becomes 1:100. A range
        // wholly below 1 becomes 1:1, which the map shows as its middle colour.
        m_low = std::max(m_low, 1.0);
        m_high = std::max(m_high, m_low);
    }
    // One entry more than the highest count, since counts index it directly: a most of 3 needs
    // entries 0 to 3.
    m_colours.resize(std::size_t(most) + 1);
    for (std::uint32_t c = 0; c <= most; ++c)
        m_colours[c] = colourOfCount(c);
}

BgrColour DensityColours::colourOfCount(std::uint32_t count) const
{
    // With a range of 1 to 10000, a count of 100 lands about halfway, as log 100 is half of log
    // 10000.
    if (m_logarithmic)
        return m_map.of(std::log(std::max<double>(count, 1)), std::log(m_low), std::log(m_high));
    return m_map.of(double(count), m_low, m_high);
}

PictureOverlays::Scale DensityColours::scale() const
{
    return {QStringLiteral("points per pixel"), m_map, m_low, m_high, m_logarithmic && m_high > m_low};
}

void DensityColours::paintCounts(PixelBatch &pixels) const
{
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t *row = m_counts.data() + std::size_t(y) * std::size_t(m_width);
        for (int x = 0; x < m_width; ++x) {
            if (row[x] > 0)
                pixels.set(QPoint(x, y), row[x] < m_colours.size() ? m_colours[row[x]] : colourOfCount(row[x]));
        }
    }
}

void DensityColours::restart() { std::fill(m_counts.begin(), m_counts.end(), 0); }
