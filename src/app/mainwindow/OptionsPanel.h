#pragma once

#include <QFrame>

class OverlayGroup;
class SelectionGroup;
class TrailColourGroup;

// The extended options, beside the panel: the point selection, the trail
// and colour, and the labels drawn over the picture, one group under the
// other at the widths their values need. Its height follows the window;
// what the groups leave free stays at the bottom.
class OptionsPanel : public QFrame
{
    Q_OBJECT
public:
    explicit OptionsPanel(QWidget *parent);

    SelectionGroup *Selection;
    TrailColourGroup *TrailColour;
    OverlayGroup *Overlays;
};
