/*
 * Builds the controls that choose which points a drawing takes and how they are projected, and
 * tells of their changes through one signal that does not say which control changed. The view is
 * held as the text of the angles field; the combo box beside it is a second face of that text, and
 * two handlers keep them in step in both directions. showView writes the texts and leaves the
 * combo box to the handlers.
 */
#include "SelectionGroup.h"

#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
#include "OptionTexts.h"
#include "PanelWidgets.h"
#include "PanelTexts.h"
#include "PointSelection.h"
#include "ViewProjection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

using PanelWidgets::edit;

const PanelTexts defaults;

} // namespace

SelectionGroup::SelectionGroup(QWidget *parent) : QGroupBox(tr("取点参数"), parent)
{
    setObjectName(QStringLiteral("SelectionGroup"));
    FirstStepEdit = edit(defaults.FirstStepEdit, this);
    FirstStepEdit->setObjectName(QStringLiteral("FirstStepEdit"));
    StepStrideEdit = edit(defaults.StepStrideEdit, this);
    StepStrideEdit->setObjectName(QStringLiteral("StepStrideEdit"));
    // A number of steps, or "all".
    StepsEdit = edit(defaults.StepsEdit, this);
    StepsEdit->setObjectName(QStringLiteral("StepsEdit"));
    PlaneBox = new QComboBox(this);
    PlaneBox->setObjectName(QStringLiteral("PlaneBox"));
    for (auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ})
        PlaneBox->addItem(PointSelection::nameOf(plane));
    const OptionTexts fit = OptionTexts::of("fit");
    FitButton = new QToolButton(this);
    FitButton->setObjectName(QStringLiteral("FitButton"));
    FitButton->setText(fit.caption);
    FitButton->setAutoRaise(true);
    // Without focus of its own, a click on the button leaves the keyboard focus in the field being
    // edited.
    FitButton->setFocusPolicy(Qt::NoFocus);
    FitButton->setToolTip(fit.tip);
    UnwrapBox = new QCheckBox(this);
    UnwrapBox->setObjectName(QStringLiteral("UnwrapBox"));
    UnwrapBox->setChecked(defaults.Unwrap);
    ViewAnglesEdit = edit(defaults.ViewEdit, this);
    ViewAnglesEdit->setObjectName(QStringLiteral("ViewAnglesEdit"));
    ViewBox = new QComboBox(this);
    ViewBox->setObjectName(QStringLiteral("ViewBox"));
    ViewBox->addItem(tr("平面"));
    ViewBox->addItem(tr("3-D"));
    PerspectiveEdit = edit(defaults.PerspectiveEdit, this);
    PerspectiveEdit->setObjectName(QStringLiteral("PerspectiveEdit"));
    SphereZEdit = edit(defaults.SZEdit, this);
    SphereZEdit->setObjectName(QStringLiteral("SphereZEdit"));
    HideBox = new QCheckBox(this);
    HideBox->setObjectName(QStringLiteral("HideBox"));
    HideBox->setChecked(defaults.HideBehindSphere);

    OptionForm form(this);
    FirstStepLabel = form.addField("first-step", FirstStepEdit);
    StepStrideLabel = form.addField("step-stride", StepStrideEdit);
    StepsLabel = form.addField("steps", StepsEdit);
    PlaneLabel = form.addField("plane", PlaneBox, {FitButton});
    ViewLabel = form.addField("view", ViewAnglesEdit, {ViewBox});
    form.addField("perspective", PerspectiveEdit);
    form.addField("sphere-z", SphereZEdit);
    form.addChecks({{"unwrap", UnwrapBox}, {"hide-behind-sphere", HideBox}});

    // StepsEdit gets no filter since it also takes the word "all", and neither do the angles,
    // which are a pair with a comma.
    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(FirstStepEdit);
    digits->install(StepStrideEdit);
    auto *decimal = new KeyFilter(KeyFilter::DecimalKeys, this);
    decimal->install(PerspectiveEdit);
    decimal->install(SphereZEdit);
    // 平面 empties the angles (the plane), 3-D gives back the last ones; the
    // choice follows the angles however they are written (a preset).
    ViewBox->setCurrentIndex(defaults.ViewEdit.isEmpty() ? 0 : 1);
    // Set by hand, because the handlers that keep the two in step are connected only below.
    ViewAnglesEdit->setEnabled(ViewBox->currentIndex() == 1);
    // With "45,10" in the field, choosing row 0 stores "45,10" in m_angles and empties the field;
    // choosing row 1 writes "45,10" back. An empty text is not stored, so m_angles has angles to
    // give back, "30,30" at first. Storing must come before setText, which overwrites the text.
    connect(ViewBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0 && !ViewAnglesEdit->text().isEmpty())
            m_angles = ViewAnglesEdit->text();
        ViewAnglesEdit->setText(index == 1 ? m_angles : QString());
        ViewAnglesEdit->setEnabled(index == 1);
    });
    connect(ViewAnglesEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Without the blocker, moving the combo box would run the handler above, which writes
        // m_angles over the new text: a view of "45,10" shown while the box is at row 0 would turn
        // into "30,30".
        const QSignalBlocker block(ViewBox);
        ViewBox->setCurrentIndex(text.isEmpty() ? 0 : 1);
        ViewAnglesEdit->setEnabled(!text.isEmpty() || ViewBox->currentIndex() == 1);
    });

    connect(FirstStepEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(StepStrideEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(StepsEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(PlaneBox, &QComboBox::currentIndexChanged, this, &SelectionGroup::selectionChanged);
    connect(UnwrapBox, &QCheckBox::toggled, this, &SelectionGroup::selectionChanged);
    // Connected after the handler above, and Qt runs direct slots in the order of connection, so a
    // listener finds ViewBox already in step. ViewBox has no connection of its own here: its
    // choice is told through the text it changes.
    connect(ViewAnglesEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(PerspectiveEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(SphereZEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(HideBox, &QCheckBox::toggled, this, &SelectionGroup::selectionChanged);
    connect(FitButton, &QToolButton::clicked, this, &SelectionGroup::fitClicked);
}

// A distance of 0 or less means no perspective and is shown as an empty field; others get six
// significant digits, so 12.3456789 becomes "12.3457". Each text that really changes emits
// selectionChanged, so one view can be told twice.
void SelectionGroup::showView(const ViewProjection &view)
{
    PerspectiveEdit->setText(view.distance() > 0 ? QString::number(view.distance(), 'g', 6) : QString());
    ViewAnglesEdit->setText(ViewProjection::textOf(view.azimuth(), view.elevation()));
}

// Locks or unlocks and writes no value. ViewBox has to be locked with the angles, since choosing a
// row there rewrites their text.
void SelectionGroup::applyPresets(bool checked)
{
    FieldLock::setLocked(FirstStepEdit, checked);
    FieldLock::setLocked(StepStrideEdit, checked);
    FieldLock::setLocked(StepsEdit, checked);
    PlaneBox->setEnabled(!checked);
    UnwrapBox->setEnabled(!checked);
    ViewBox->setEnabled(!checked);
    HideBox->setEnabled(!checked);
    FieldLock::setLocked(ViewAnglesEdit, checked);
    FieldLock::setLocked(PerspectiveEdit, checked);
    FieldLock::setLocked(SphereZEdit, checked);
    FitButton->setEnabled(!checked);
}
