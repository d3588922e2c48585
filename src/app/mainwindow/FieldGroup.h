#pragma once

#include "FieldLook.h"
#include "MarkStyle.h"

#include <QGroupBox>

class DrawingSettings;
class QCheckBox;
class QLabel;
class QLineEdit;

// The panel's group "画面与标记": the field's background, the sphere left
// out, the axes' titles and image coordinates (y down), and how each point
// is marked (its square's size, lines joining a trajectory's points and
// their width). One group of the extended options panel; while the panel is
// closed, drawings take the defaults.
class FieldGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit FieldGroup(QWidget *parent);

    QLineEdit *BackgroundEdit;
    QCheckBox *NoSphereBox;
    QCheckBox *InvertYBox;
    QLineEdit *XTitleEdit;
    QLineEdit *YTitleEdit;
    QLineEdit *PointSizeEdit;
    QCheckBox *LinesBox;
    QLineEdit *LineWidthEdit;

    // The marks the group's fields give, as `fields` holds their texts
    // (the field itself reaches the drawing through the fields' settings).
    // A size that is not a whole number from 1 to 32 throws naming the
    // problem.
    static MarkStyle marksFromFields(const DrawingSettings &fields);

    // The main presets ("默认"), as the other groups take them.
    void applyPresets(bool checked);

signals:
    // A control's value changed, by the user or by the presets.
    void settingsChanged();
};
