#include "SelectionGroup.h"

#include "FieldLock.h"
#include "FullWords.h"
#include "KeyFilter.h"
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
using PanelWidgets::label;

const PanelTexts defaults;

} // namespace

SelectionGroup::SelectionGroup(QWidget *parent) : QGroupBox(tr("取点参数"), parent)
{
    setObjectName(QStringLiteral("SelectionGroup"));
    FirstStepLabel = label(tr("首步"), {6, 21, 46, 13}, this);
    FirstStepEdit = edit(defaults.FirstStepEdit, {54, 18, 41, 21}, this);
    FirstStepEdit->setObjectName(QStringLiteral("FirstStepEdit"));
    StepStrideLabel = label(tr("步距"), {6, 46, 46, 13}, this);
    StepStrideEdit = edit(defaults.StepStrideEdit, {54, 43, 41, 21}, this);
    StepStrideEdit->setObjectName(QStringLiteral("StepStrideEdit"));
    PlaneLabel = label(tr("平面"), {6, 71, 46, 13}, this);
    PlaneBox = new QComboBox(this);
    PlaneBox->setObjectName(QStringLiteral("PlaneBox"));
    PlaneBox->setGeometry(54, 68, 47, 21);
    for (auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ})
        PlaneBox->addItem(PointSelection::nameOf(plane));
    FitButton = new QToolButton(this);
    FitButton->setObjectName(QStringLiteral("FitButton"));
    FitButton->setText(tr("适合"));
    FitButton->setAutoRaise(true);
    FitButton->setFocusPolicy(Qt::NoFocus);
    FitButton->setGeometry(106, 67, 40, 22);
    FitButton->setToolTip(tr("把 X、Y 范围设成所列文件要画的点：留 5% 边，两轴一个单位一样长"));

    UnwrapBox = new QCheckBox(tr("展开"), this);
    UnwrapBox->setObjectName(QStringLiteral("UnwrapBox"));
    UnwrapBox->setGeometry(6, 94, 140, 17);
    UnwrapBox->setChecked(defaults.Unwrap);

    FullWords::attach(UnwrapBox, tr("展开", "full words"));
    FullWords::attach(FirstStepLabel, tr("首步", "full words"));
    FullWords::attach(StepStrideLabel, tr("步距", "full words"));
    FullWords::attach(PlaneLabel, tr("平面", "full words"));

    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(FirstStepEdit);
    digits->install(StepStrideEdit);

    connect(FirstStepEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(StepStrideEdit, &QLineEdit::textChanged, this, &SelectionGroup::selectionChanged);
    connect(PlaneBox, &QComboBox::currentIndexChanged, this, &SelectionGroup::selectionChanged);
    connect(UnwrapBox, &QCheckBox::toggled, this, &SelectionGroup::selectionChanged);
    connect(FitButton, &QToolButton::clicked, this, &SelectionGroup::fitClicked);
}

void SelectionGroup::fillTexts(PanelTexts &texts, bool inUse) const
{
    if (!inUse)
        return;
    texts.FirstStepEdit = FirstStepEdit->text();
    texts.StepStrideEdit = StepStrideEdit->text();
    texts.PlaneBox = PlaneBox->currentText();
    texts.Unwrap = UnwrapBox->isChecked();
}

void SelectionGroup::applyPresets(bool checked)
{
    if (checked) {
        FirstStepEdit->setText(defaults.FirstStepEdit);
        StepStrideEdit->setText(defaults.StepStrideEdit);
        PlaneBox->setCurrentText(defaults.PlaneBox);
        UnwrapBox->setChecked(defaults.Unwrap);
    }
    FieldLock::setLocked(FirstStepEdit, checked);
    FieldLock::setLocked(StepStrideEdit, checked);
    PlaneBox->setEnabled(!checked);
    UnwrapBox->setEnabled(!checked);
    FitButton->setEnabled(!checked);
}
