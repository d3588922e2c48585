#pragma once

#include "OverlaySettings.h"

#include <QGroupBox>

class DrawingSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The panel's group "标注": what is drawn over the picture as it is shown,
// saved and filmed: a title, a time label (a format with one number
// placeholder) and the seconds between two points, where the colour bar (or
// the legend) stands, and whether the files' legend is drawn. One group of
// the extended options panel; while the panel is closed, nothing is drawn
// over pictures.
class OverlayGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit OverlayGroup(QWidget *parent);

    QLabel *TitleLabel;
    QLineEdit *TitleEdit;
    QLabel *TimeLabel;
    QLineEdit *TimeEdit;
    QLabel *DtLabel;
    QLineEdit *DtEdit;
    QLabel *CornerLabel;
    QComboBox *CornerBox;
    QCheckBox *LegendBox;
    // The periodic box of the data (--box).
    QCheckBox *BoxBox;
    // The inset's outline and the region it magnifies (--inset-frame),
    // drawn while the inset is shown.
    QCheckBox *InsetFrameBox;

    // The settings the group's fields give, as `fields` holds their texts.
    // A time format without exactly one number placeholder, or a step that
    // is not a positive number, throws naming the problem.
    static OverlaySettings fromFields(const DrawingSettings &fields);

    // The main presets ("默认"), as the other groups take them.
    void applyPresets(bool checked);
};
