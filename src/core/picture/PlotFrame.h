#pragma once

#include "PanelTexts.h"

#include <QPoint>
#include <QString>

#include <optional>

class InsetMap;
class PlotMap;

class PictureSurface;

// The plot frame that a picture reset draws: white field, sphere circle, the
// sphere's circle in the inset, two axes and their labels.
namespace PlotFrame {

// Clears the picture and draws the frame from the field texts. A field that
// does not convert (or a range with equal ends) throws where it is read, with
// whatever was drawn before it left on the picture.
void draw(PictureSurface &picture, const PanelTexts &texts, bool insetOn);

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
std::optional<QPoint> xLabelPosition(int i, float kx, float height);
std::optional<QPoint> yLabelPosition(int i, float ky, float height);

// A tick label's text: fixed-point with one decimal, three significant digits.
QString labelText(long double value);

} // namespace PlotFrame
