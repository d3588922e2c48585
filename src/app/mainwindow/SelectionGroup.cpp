#include "SelectionGroup.h"

#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
#include "OptionTexts.h"
#include "PanelWidgets.h"
#include "PanelTexts.h"
#include "PointSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
    PlaneBox = new QComboBox(this);
    PlaneBox->setObjectName(QStringLiteral("PlaneBox"));
    for (auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ})
        PlaneBox->addItem(PointSelection::nameOf(plane));
    const OptionTexts fit = OptionTexts::of("fit");
    FitButton = new QToolButton(this);
    FitButton->setObjectName(QStringLiteral("FitButton"));
    FitButton->setText(fit.caption);
    FitButton->setAutoRaise(true);
    FitButton->setFocusPolicy(Qt::NoFocus);
    FitButton->setToolTip(fit.tip);
    UnwrapBox = new QCheckBox(this);
    UnwrapBox->setObjectName(QStringLiteral("UnwrapBox"));
    UnwrapBox->setChecked(defaults.Unwrap);

    OptionForm form(this);
    FirstStepLabel = form.addField("first-step", FirstStepEdit);
    StepStrideLabel = form.addField("step-stride", StepStrideEdit);
    PlaneLabel = form.addField("plane", PlaneBox, {FitButton});
    form.addChecks({{"unwrap", UnwrapBox}});

    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(FirstStepEdit);
    digits->install(StepStrideEdit);

    connect(FirstStepEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(StepStrideEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(PlaneBox, &QComboBox::currentIndexChanged, this, &SelectionGroup::selectionChanged);
    connect(UnwrapBox, &QCheckBox::toggled, this, &SelectionGroup::selectionChanged);
    connect(FitButton, &QToolButton::clicked, this, &SelectionGroup::fitClicked);
}

void SelectionGroup::applyPresets(bool checked)
{
    FieldLock::setLocked(FirstStepEdit, checked);
    FieldLock::setLocked(StepStrideEdit, checked);
    PlaneBox->setEnabled(!checked);
    UnwrapBox->setEnabled(!checked);
    FitButton->setEnabled(!checked);
}
