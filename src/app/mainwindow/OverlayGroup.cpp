#include "OverlayGroup.h"

#include "FieldConversion.h"
#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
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
    const OverlaySettings defaults;

    setObjectName(QStringLiteral("OverlayGroup"));
    TitleEdit = edit(defaults.title, this);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TimeEdit = edit(defaults.timeFormat, this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    DtEdit = edit(defaultDtText(), this);
    DtEdit->setObjectName(QStringLiteral("DtEdit"));
    CornerBox = new QComboBox(this);
    CornerBox->addItems(OverlaySettings::cornerNames());
    CornerBox->setCurrentText(OverlaySettings::nameOf(defaults.corner));
    CornerBox->setObjectName(QStringLiteral("CornerBox"));
    LegendBox = new QCheckBox(this);
    LegendBox->setObjectName(QStringLiteral("LegendBox"));
    BoxBox = new QCheckBox(this);
    BoxBox->setObjectName(QStringLiteral("BoxBox"));
    InsetFrameBox = new QCheckBox(this);
    InsetFrameBox->setObjectName(QStringLiteral("InsetFrameBox"));

    OptionForm form(this);
    TitleLabel = form.addField("title", TitleEdit);
    TimeLabel = form.addField("time-label", TimeEdit);
    DtLabel = form.addField("dt", DtEdit);
    CornerLabel = form.addField("colorbar", CornerBox);
    form.addChecks({{"legend", LegendBox}, {"box", BoxBox}});
    form.addChecks({{"inset-frame", InsetFrameBox}});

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
    s.insetFrame = InsetFrameBox->isChecked();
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
        InsetFrameBox->setChecked(defaults.insetFrame);
    }
    for (QLineEdit *e : {TitleEdit, TimeEdit, DtEdit})
        FieldLock::setLocked(e, checked);
    for (QWidget *w : std::initializer_list<QWidget *>{CornerBox, LegendBox, BoxBox, InsetFrameBox})
        w->setEnabled(!checked);
}
