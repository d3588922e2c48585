#pragma once

#include "TrailColourSettings.h"

#include <QGroupBox>

class DrawingSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The panel's group "尾迹与颜色": how long each point stays (0, the whole
// path), fading, marked heads, what colour means (file, step, speed, z), the
// colour map and an optional range (both fields empty: the drawing's own).
// One group of the extended options panel; while the panel is closed,
// drawings take the defaults.
class TrailColourGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TrailColourGroup(QWidget *parent);

    QLabel *TrailLabel;
    QLineEdit *TrailEdit;
    QCheckBox *FadeBox;
    QCheckBox *HeadBox;
    QLabel *ColourByLabel;
    QComboBox *ColourByBox;
    QLabel *MapLabel;
    QComboBox *MapBox;
    QLabel *RangeLabel;
    QLineEdit *RangeLowEdit;
    QLineEdit *RangeHighEdit;

    // The settings the group's fields give, as `fields` holds their texts.
    // A field that is not a number throws, as the panel's other fields do.
    static TrailColourSettings fromFields(const DrawingSettings &fields);

    // The columns the listed data carries, offered in 着色 after the
    // built-in quantities. A choice that is still offered stays.
    void setDataColumns(const QStringList &columns);

    // The main presets ("默认"), whose values the window writes: checked
    // locks the controls; unchecked unlocks them.
    void applyPresets(bool checked);

signals:
    // A control's value changed, by the user or by the presets.
    void settingsChanged();
};
