#pragma once

#include <QFrame>

class FieldGroup;
class OverlayGroup;
class SelectionGroup;
class TrailColourGroup;

// The extended options, beside the panel: the point selection, the trail
// and colour, the labels drawn over the picture, and the field and the
// points' marks, one group under the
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
    FieldGroup *Field;

signals:
    // The room the groups need changed (着色 offered a long column name):
    // the window makes it.
    void neededSizeChanged();

protected:
    bool event(QEvent *event) override;

private:
    QSize m_needed;
};
