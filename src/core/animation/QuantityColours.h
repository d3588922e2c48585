#pragma once

#include "ColourMap.h"
#include "FilePalette.h"
#include "NothingDrawnReason.h"
#include "PointSelection.h"
#include "TrailColourSettings.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QuantitySource;
class TrajectoryTables;

// The coloured quantity of a drawing: its value at every step of every row
// (a beam's files, or the one file drawn), the range the colour map spans
// and the colour of each point. The range is the one given or else the
// minimum and maximum over the points drawn, those that land on the picture
// (a point off it would squeeze the colours of all others), so one value has
// one colour throughout the drawing.
class QuantityColours
{
public:
    // A beam's rows, as its tables hold them.
    using OnPicture = NothingDrawnReason::LandsInside;

    QuantityColours(const TrajectoryTables &points, const QStringList &files, const QuantitySource &source,
                    const TrailColourSettings &settings, const OnPicture &onPicture);
    // One file, its points read as a row of the tables would read them.
    QuantityColours(const QString &fileName, int steps, const PointSelection &selection,
                    const QuantitySource &source, const TrailColourSettings &settings, const OnPicture &onPicture);

    // The minimum and maximum over the points of files drawn one after
    // another, so that every file's drawing maps one value to one colour;
    // none when no point has a value.
    static std::optional<std::pair<double, double>> rangeOver(const QStringList &files, int steps,
                                                              const PointSelection &selection,
                                                              const QuantitySource &source,
                                                              const OnPicture &onPicture);

    const QString &name() const { return m_name; }
    double low() const { return m_low; }
    double high() const { return m_high; }
    const ColourMap &map() const { return m_map; }
    float value(std::size_t row, int step) const { return m_values[index(row, step)]; }
    // Each point's place on the map is found once, when the range is known:
    // a beam's step colours many thousand points.
    BgrColour colour(std::size_t row, int step) const
    {
        if (m_categories.isEmpty())
            return m_map.entry(m_mapIndex[index(row, step)]);
        return colourOf(value(row, step));
    }
    BgrColour colourOf(double v) const
    {
        if (m_categories.isEmpty())
            return m_map.of(v, m_low, m_high);
        return std::isnan(v) ? NoCategory : paletteColour(std::int64_t(v));
    }
    // Categories (type, element, a group): one palette colour each, in the
    // order of their names; a point without one is grey. Empty for numbers.
    const QStringList &categories() const { return m_categories; }
    static constexpr BgrColour NoCategory = 0x00808080;

private:
    std::size_t index(std::size_t row, int step) const { return std::size_t(step) * m_rows + row; }
    void fillRow(std::size_t row, const QString &fileName, const float *x, const float *y, const float *third,
                 std::size_t stride, const QuantitySource &source, const OnPicture &onPicture);
    void takeRange(const TrailColourSettings &settings);
    // The range, then each point's entry of the map (numbers only).
    void takeColours(const TrailColourSettings &settings);
    bool anyValue() const;

    QString m_name;
    QStringList m_categories;
    ColourMap m_map;
    std::size_t m_rows = 0;
    int m_steps = 0;
    std::vector<float> m_values; // step by step, as the tables
    std::vector<unsigned char> m_drawn; // whether the point lands on the picture, for the range
    // Then, in its place, each point's entry of the map.
    std::vector<unsigned char> m_mapIndex;
    bool m_anyValue = false;
    double m_low = 0;
    double m_high = 0;
};
