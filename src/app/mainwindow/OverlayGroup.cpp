/*
 * Builds the controls for what is drawn over a picture and, separately, turns stored field texts
 * into the settings a drawing takes. The constructor fills the controls from default settings and
 * ties each to an option name through the form. Reading goes by those same names: the static
 * reader looks each one up in a DrawingSettings and touches no control, so it needs no group. A
 * name changed on one side must change on the other.
 */
#include "OverlayGroup.h"

#include "DrawingSettings.h"
#include "FieldConversion.h"
#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
#include "OptionTable.h"
#include "PanelWidgets.h"
#include "TimeLabel.h"
#include "VelliskError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

OverlayGroup::OverlayGroup(QWidget *parent) : QGroupBox(tr("标注"), parent)
{
    using PanelWidgets::edit;
    const OverlaySettings defaults;

    setObjectName(QStringLiteral("OverlayGroup"));
    TitleEdit = edit(defaults.title, this);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    TimeEdit = edit(defaults.timeFormat, this);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    // The step's field shows the default as the command line has it.
    DtEdit = edit(OptionTable::row(QStringLiteral("dt")).defaultValue(), this);
    DtEdit->setObjectName(QStringLiteral("DtEdit"));
    CornerBox = new QComboBox(this);
    CornerBox->addItems(OverlaySettings::cornerNames());
    // The default corner is a value, not a row number, so the row is found by its name; the order
    // of the names is then free to change.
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

OverlaySettings OverlayGroup::fromFields(const DrawingSettings &fields)
{
    OverlaySettings s;
    s.title = fields.text(QStringLiteral("title"));
    s.timeFormat = fields.text(QStringLiteral("time-label"));
    // The time format and the step are checked only when a time label is asked for. Without one, a
    // step such as "abc" is not even read, and s.dt keeps the value OverlaySettings gave it.
    if (s.hasTimeLabel()) {
        if (const auto problem = TimeLabel::problemWith(s.timeFormat))
            throw VelliskError(*problem);
        const QString dt = fields.text(QStringLiteral("dt"));
        s.dt = FieldConversion::toDecimal(dt);
        // Written as a negated test so that a NaN is refused along with 0 and negative steps: NaN
        // > 0 is false, while NaN <= 0 would be false too and let it through.
        if (!(s.dt > 0))
            throw VelliskError(tr("'%1' is not a positive number of seconds").arg(dt));
    }
    OverlaySettings::cornerNamed(fields.text(QStringLiteral("colorbar")), s.corner);
    s.legend = fields.isOn(QStringLiteral("legend"));
    s.box = fields.isOn(QStringLiteral("box"));
    s.insetFrame = fields.isOn(QStringLiteral("inset-frame"));
    return s;
}

// Changes no value: TForm1::CheckBox1Click restores the defaults through the bindings before it
// calls this.
void OverlayGroup::applyPresets(bool checked)
{
    for (QLineEdit *e : {TitleEdit, TimeEdit, DtEdit})
        FieldLock::setLocked(e, checked);
    // The list's type is spelled out because the controls are of different classes, from which the
    // loop could deduce no common element type.
    for (QWidget *w : std::initializer_list<QWidget *>{CornerBox, LegendBox, BoxBox, InsetFrameBox})
        w->setEnabled(!checked);
}
