#include "OverlayGroup.h"

#include "FieldConversion.h"
#include "FieldLock.h"
#include "FullWords.h"
#include "KeyFilter.h"
#include "PanelWidgets.h"
#include "TimeLabel.h"
#include "VelliskError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The step's field shows the default as the command line has it.
QString defaultDtText() { return QString::number(OverlaySettings().dt); }

} // namespace

OverlayGroup::OverlayGroup(QWidget *parent) : QGroupBox(tr("标注"), parent)
{
    using PanelWidgets::edit;
    using PanelWidgets::label;
    const OverlaySettings defaults;

    setObjectName(QStringLiteral("OverlayGroup"));
    TitleLabel = label(tr("标题"), {6, 21, 46, 13}, this);
    TitleEdit = edit(defaults.title, {54, 18, 90, 21}, this);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TimeLabel = label(tr("时标"), {6, 46, 46, 13}, this);
    TimeEdit = edit(defaults.timeFormat, {54, 43, 90, 21}, this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    DtLabel = label(tr("时步"), {6, 71, 46, 13}, this);
    DtEdit = edit(defaultDtText(), {54, 68, 41, 21}, this);
    DtEdit->setObjectName(QStringLiteral("DtEdit"));
    CornerLabel = label(tr("色标"), {6, 96, 46, 13}, this);
    CornerBox = new QComboBox(this);
    CornerBox->setGeometry(54, 93, 90, 21);
    CornerBox->addItems(OverlaySettings::cornerNames());
    CornerBox->setCurrentText(OverlaySettings::nameOf(defaults.corner));
    CornerBox->setObjectName(QStringLiteral("CornerBox"));
    LegendBox = new QCheckBox(tr("图例"), this);
    LegendBox->setGeometry(6, 120, 70, 17);
    LegendBox->setObjectName(QStringLiteral("LegendBox"));
    BoxBox = new QCheckBox(tr("盒"), this);
    BoxBox->setGeometry(80, 120, 64, 17);
    BoxBox->setObjectName(QStringLiteral("BoxBox"));

    FullWords::attach(TitleLabel, tr("标题", "full words"));
    FullWords::attach(TimeLabel, tr("时标", "full words"));
    FullWords::attach(DtLabel, tr("时步", "full words"));
    FullWords::attach(LegendBox, tr("图例", "full words"));
    FullWords::attach(BoxBox, tr("盒", "full words"));
    FullWords::attach(CornerLabel, tr("色标", "full words"));

    auto *decimal = new KeyFilter(KeyFilter::DecimalKeys, this);
    decimal->install(DtEdit);
}

OverlaySettings OverlayGroup::settings(bool inUse) const
{
    OverlaySettings s;
    if (!inUse)
        return s;
    s.title = TitleEdit->text();
    s.timeFormat = TimeEdit->text();
    if (s.hasTimeLabel()) {
        if (const auto problem = TimeLabel::problemWith(s.timeFormat))
            throw VelliskError(*problem);
        s.dt = FieldConversion::toDecimal(DtEdit->text());
        if (!(s.dt > 0))
            throw VelliskError(tr("'%1' is not a positive number of seconds").arg(DtEdit->text()));
    }
    OverlaySettings::cornerNamed(CornerBox->currentText(), s.corner);
    s.legend = LegendBox->isChecked();
    s.box = BoxBox->isChecked();
    return s;
}

void OverlayGroup::applyPresets(bool checked)
{
    if (checked) {
        const OverlaySettings defaults;
        TitleEdit->setText(defaults.title);
        TimeEdit->setText(defaults.timeFormat);
        DtEdit->setText(defaultDtText());
        CornerBox->setCurrentText(OverlaySettings::nameOf(defaults.corner));
        LegendBox->setChecked(defaults.legend);
        BoxBox->setChecked(defaults.box);
    }
    for (QLineEdit *e : {TitleEdit, TimeEdit, DtEdit})
        FieldLock::setLocked(e, checked);
    for (QWidget *w : std::initializer_list<QWidget *>{CornerBox, LegendBox, BoxBox})
        w->setEnabled(!checked);
}
