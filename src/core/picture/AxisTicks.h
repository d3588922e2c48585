#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// The tick labels of one axis of the plot frame. The frame's own labels name
// the range's start plus i tenths (i = 1 to 11), wherever they fall. They are
// kept whenever they can be read: each wholly on the picture, none touches
// another (on this axis or among the labels kept clear of), neighbours read
// differently, at least three stand on the axis, and no more than a fifth of
// the axis lies beyond the outermost two. The range the frame is laid out
// for (the fields' initial 0.2 to 1.3) keeps them as designed, its last label
// cut by the edge. Otherwise the labels stand at the multiples of a step of
// 1, 2 or 5 times a power of ten, four to eleven of them, each wholly inside
// the picture and apart from every other, written with just enough decimals
// to tell them apart, in scientific notation for large and small ranges (in
// plain notation where only that fits four).
//
// Positions are in the picture's pixels, from the same single-precision start
// and scale as the world-to-pixel mapping, so that a label stands where its
// value is plotted. The text's top-left corner is where a painter draws it
// (left and top aligned); its ink is the area the glyphs cover, by the given
// font's metrics.
class AxisTicks
{
public:
    enum class Axis {
        X, // labels in a row hanging below the x axis
        Y  // labels in a column at the left edge, across the y axis
    };

    struct Label
    {
        long double value; // the world value the label names
        long double tick;  // the column (x) or row (y) of that value, not truncated
        QString text;
        QPoint corner; // the text's top-left corner
        QRect ink;     // what its glyphs cover
    };

    // The labels of an axis running from `start` to `end` in world units,
    // `scale` pixels to a unit (negative for a reversed range), on a picture
    // of the given size. `keepClear` holds the ink of labels drawn already
    // (the other axis's), which these labels must not touch.
    AxisTicks(Axis axis, float start, float end, float scale, QSize picture, const QFontMetrics &metrics,
              const std::vector<QRect> &keepClear = {});

    const std::vector<Label> &labels() const { return m_labels; }
    // Whether the frame's own labels were kept.
    bool specified() const { return m_specified; }

    // The frame's own labels: the corner of the i-th x and y label (none when
    // it lies beyond the 32-bit range), and a label's text: fixed-point with
    // one decimal, three significant digits.
    // On a picture of another size than the designed one, the lengths are
    // the layout's (PictureLayout), given as `offset` and `indent`.
    static std::optional<QPoint> specifiedXCorner(int i, float kx, float height, int offset = AxisOffset,
                                                  int indent = LabelIndent);
    static std::optional<QPoint> specifiedYCorner(int i, float ky, float height, int indent = LabelIndent);
    static QString specifiedText(long double value);

    // A label of the stepped kind: the value n × mantissa × 10^exponent
    // written with just enough digits to tell it from its neighbours;
    // scientific notation when the labels reach 10^5 or stay below 10^-4.
    static QString steppedText(long long n, int mantissa, int exponent, bool scientific);

    // The frame's fixed places: the axes are drawn 10 pixels in from the
    // left and bottom edges.
    static constexpr int AxisOffset = 10;
    // The y labels stand this far from the left edge, the x labels this far
    // left of their value.
    static constexpr int LabelIndent = 5;
    // The axes' offset on a picture of the given size.
    static int axisOffset(QSize picture);

private:
    std::vector<Label> m_labels;
    bool m_specified = false;
};
