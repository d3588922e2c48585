#pragma once

#include "ColourMap.h"
#include "FilePalette.h"
#include "PictureOverlays.h"
#include "PixelBatch.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Colour by density: each pixel in the colour of how many points of the
// drawing fell in it so far, counted exactly. The map spans a range fixed
// for the whole drawing (the one given, or 1 to the most points any pixel
// gets by the drawing's end, which a first pass over the points counts), so
// a point's colour is known when it is drawn: the last write of a pixel
// shows its count, on every path and at every step of a film.
class DensityColours
{
public:
    DensityColours(QSize picture, ColourMap map, bool logarithmic,
                   const std::optional<std::pair<double, double>> &range);

    // The first pass: a point on pixel p (none or off the picture:
    // nothing); whether it was on the picture.
    bool countAhead(const std::optional<QPoint> &p)
    {
        const std::optional<std::size_t> i = indexOf(p);
        if (i)
            ++m_counts[*i];
        return i.has_value();
    }
    // Ends the first pass: the range is fixed.
    void fix();
    // Each pixel a point fell in, in the colour of its count: the picture
    // the drawing leaves, drawn at once after the first pass.
    void paintCounts(PixelBatch &pixels) const;
    // The counts start again, for the drawing step by step.
    void restart();

    // The drawing: a point on pixel p is counted, and the colour it is drawn
    // in is its pixel's new count's. Off the picture it sets nothing.
    BgrColour next(const std::optional<QPoint> &p)
    {
        if (!p)
            return 0;
        const unsigned x = unsigned(p->x());
        const unsigned y = unsigned(p->y());
        if (x >= unsigned(m_width) || y >= unsigned(m_height))
            return 0;
        const std::uint32_t count = ++m_counts[std::size_t(y) * unsigned(m_width) + x];
        if (count < m_colours.size()) [[likely]]
            return m_colours[count];
        return colourOfCount(count);
    }
    BgrColour colourOfCount(std::uint32_t count) const;

    // The colour bar: points per pixel over the range.
    PictureOverlays::Scale scale() const;
    double low() const { return m_low; }
    double high() const { return m_high; }

private:
    std::optional<std::size_t> indexOf(const std::optional<QPoint> &p) const
    {
        if (!p || unsigned(p->x()) >= unsigned(m_width) || unsigned(p->y()) >= unsigned(m_height))
            return std::nullopt;
        return std::size_t(p->y()) * std::size_t(m_width) + std::size_t(p->x());
    }

    int m_width;
    int m_height;
    ColourMap m_map;
    bool m_logarithmic;
    std::optional<std::pair<double, double>> m_given;
    double m_low = 1;
    double m_high = 1;
    std::vector<std::uint32_t> m_counts;
    // The colour of every count up to the most the first pass found: a
    // lookup per point rather than a division (and a logarithm).
    std::vector<BgrColour> m_colours;
};
