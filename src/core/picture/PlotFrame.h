#pragma once

#include "AxisTicks.h"
#include "FieldLook.h"
#include "PanelTexts.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>

#include <optional>
#include <vector>

class InsetMap;
class PlotMap;

class PictureSurface;
class QPainter;

// The plot frame that a picture reset draws: the field (white by default),
// sphere circle, the
// sphere's circle in the inset, two axes and their labels (AxisTicks).
namespace PlotFrame {

// Clears the picture and draws the frame from the field texts. A field that
// does not convert (or a range with equal ends) throws where it is read, with
// whatever was drawn before it left on the picture.
void draw(PictureSurface &picture, const PanelTexts &texts, bool insetOn);

// How the frame's lines and circles meet the pixels: as an image's aliased
// outlines, or as strokes centred on the pixels they cover (a vector figure).
enum class Strokes { OnPixels, Centred };

// The same frame on any painter (an image, an SVG or PDF figure) of the
// given size, laid out as on the picture; the same fields throw the same way.
void paint(QPainter &painter, QSize size, const PanelTexts &texts, bool insetOn, Strokes strokes);

// The frame's geometry, computed as the frame draws it. A box runs from its
// left-top corner to its right-bottom corner, the latter excluded. A box or
// place with a coordinate beyond the 32-bit range lies far off the picture
// and is none: it is not drawn rather than drawn at a clamped edge.
struct Box
{
    int left, top, right, bottom;
    bool operator==(const Box &) const = default;
};
std::optional<Box> sphereBox(const PlotMap &plot, float xs, float ys, float sx, float sy, float sr);
std::optional<Box> insetCircleBox(const InsetMap &inset, float sx, float sy, float sr);

// The labels' face: DejaVu Sans at 11 pixels, named outright so that the
// picture is the same under every language; on a picture of another size,
// at the layout's height (PictureLayout).
QFont labelFont();
QFont labelFont(QSize picture);

// The tick labels of both axes as the frame draws them, measured with the
// label font's metrics: the y axis's first, then the x axis's, which keep
// clear of them where the two meet.
struct Ticks
{
    AxisTicks y;
    AxisTicks x;
};
Ticks ticks(const QFontMetrics &metrics, QSize picture, const PlotMap &plot, float xs, float xe, float ys, float ye);

// The axes' titles as the frame draws them: the x axis's right-aligned just
// above its right end, the y axis's at its top end right of the y labels;
// none for an empty title.
struct AxisTitle
{
    QString text;
    QRect box;
};
std::vector<AxisTitle> axisTitles(const QFontMetrics &metrics, QSize picture, const FieldLook &look,
                                  const Ticks &frameTicks);


} // namespace PlotFrame
