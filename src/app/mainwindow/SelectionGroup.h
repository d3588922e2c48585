#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The panel's group "取点参数": which points of each file a drawing takes
// (the first step, the step stride and the steps, "步数"), the plane it plots and whether
// periodic files are unwrapped ("展开"), or instead of the plane a view
// ("视图": planes or 3-D, its angles, its perspective distance, the sphere's
// z, and whether the sphere hides what lies behind it, "遮挡"), with "适合",
// which sets the picture's ranges to the data. One group of the extended
// options panel; while the panel is closed, drawings take the default
// selection (0, 1, 801 steps, xy, wrapped as written), as the inset's parameters count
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
    QLabel *StepsLabel;
    // A number of steps, or "all".
    QLineEdit *StepsEdit;
    QLabel *PlaneLabel;
    QComboBox *PlaneBox;
    QToolButton *FitButton;
    // Unwraps periodic many-particle files without image flags by the
    // minimum image from each step's box.
    QCheckBox *UnwrapBox;
    // The view's angles ("azimuth,elevation" in degrees, as --view takes
    // them; empty: the plane) with the choice of planes or 3-D beside them,
    // which empties the angles or gives back the last ones; the perspective
    // distance (empty: none), as the wheel on the picture sets it; the
    // sphere's z; whether the sphere hides the points behind it.
    QLabel *ViewLabel;
    QLineEdit *ViewAnglesEdit;
    QComboBox *ViewBox;
    QLineEdit *PerspectiveEdit;
    QLineEdit *SphereZEdit;
    QCheckBox *HideBox;

    // Shows the view (3-D) at its angles and perspective distance, as a
    // turn in the picture does.
    void showView(const ViewProjection &view);

    // The main presets ("默认"), whose values the window writes: checked
    // locks the fields, "适合" included, since it would change the locked
    // ranges; unchecked unlocks them.
    void applyPresets(bool checked);

private:
    QString m_angles = QStringLiteral("30,30"); // the last view's, for 3-D

signals:
    // A field's value changed, by the user or by the presets.
    void selectionChanged();
    void fitClicked();
};
