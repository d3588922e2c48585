#pragma once

#include "TrailColourSettings.h"

#include <QGroupBox>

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

    // The group's settings; the defaults while the group is not in use. A
    // field that is not a number throws, as the panel's other fields do.
    TrailColourSettings settings(bool inUse) const;

    // The columns the listed data carries, offered in 着色 after the
    // built-in quantities. A choice that is still offered stays.
    void setDataColumns(const QStringList &columns);

    // The main presets ("默认"): checked writes the defaults and locks the
    // controls; unchecked unlocks them, their values staying.
    void applyPresets(bool checked);

signals:
    // A control's value changed, by the user or by the presets.
    void settingsChanged();
};
