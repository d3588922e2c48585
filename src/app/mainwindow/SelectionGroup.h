#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The panel's group "取点参数": which points of each file a drawing takes
// (the first step and the step stride), the plane it plots and whether
// periodic files are unwrapped ("展开"), with "适合",
// which sets the picture's ranges to the data. One group of the extended
// options panel; while the panel is closed, drawings take the default
// selection (0, 1, xy, wrapped as written), as the inset's parameters count
// only while the inset is shown.
class SelectionGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit SelectionGroup(QWidget *parent);

    QLabel *FirstStepLabel;
    QLineEdit *FirstStepEdit;
    QLabel *StepStrideLabel;
    QLineEdit *StepStrideEdit;
    QLabel *PlaneLabel;
    QComboBox *PlaneBox;
    QToolButton *FitButton;
    // Unwraps periodic many-particle files without image flags by the
    // minimum image from each step's box.
    QCheckBox *UnwrapBox;

    // The main presets ("默认"), whose values the window writes: checked
    // locks the fields, "适合" included, since it would change the locked
    // ranges; unchecked unlocks them.
    void applyPresets(bool checked);

signals:
    // A field's value changed, by the user or by the presets.
    void selectionChanged();
    void fitClicked();
};
