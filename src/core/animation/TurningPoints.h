#pragma once

#include "PointSelection.h"
#include "ViewPoints.h"

#include <QStringList>

#include <vector>

class PictureSurface;
struct PanelTexts;

// What a view being turned with the mouse redraws: the listed entries'
// selected points read once as they are (x, y and z), each entry in its
// beam colour, drawn as the beam's end picture at any view (ViewPoints)
// over the frame the view gives. A point a beam would not draw (cut short
// at the end of its file) is none.
class TurningPoints
{
public:
    TurningPoints(const QStringList &entries, const PointSelection &selection, const std::vector<QRgb> &colours);

    // Whether these are the points of these entries and selection.
    bool holds(const QStringList &entries, const PointSelection &selection) const;
    // The frame from the texts, then the points at their view, every
    // `every` steps; the ranges and the sphere are the texts'.
    void draw(PictureSurface &picture, const PanelTexts &texts, bool insetOn, int every) const;

private:
    QStringList m_entries;
    PointSelection m_selection; // the view left out
    std::vector<QRgb> m_colours;
    ViewPoints m_points;
};
