/*
 * Builds the group's fields with their defaults, lays them out under their option names and merges
 * their edits into the one settingsChanged signal. Reading back does not touch the widgets:
 * marksFromFields() is static and works on the settings handed to it, checking the sizes as it
 * converts them. applyPresets() changes no value, it only locks or frees the controls.
 */
#include "FieldGroup.h"

#include "DrawingSettings.h"
#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
#include "OptionTable.h"
#include "PanelWidgets.h"
#include "VelliskError.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>


namespace {

QString fieldDefault(const char *name) { return OptionTable::row(QString::fromLatin1(name)).defaultValue(); }

// A size field's value, checked as the command line checks the option.
int sizeOf(const char *name, const DrawingSettings &fields)
{
    const OptionRow &row = OptionTable::row(QString::fromLatin1(name));
    const QString text = fields.text(row.optionName());
    // The check has to come before the conversion: toInt() gives 0 for text that is no number, and
    // nothing after this would notice.
    if (const auto problem = row.problemWith(row, text))
        throw VelliskError(*problem);
    return text.toInt();
}

} // namespace

FieldGroup::FieldGroup(QWidget *parent) : QGroupBox(tr("画面与标记"), parent)
{
    using PanelWidgets::edit;
    setObjectName(QStringLiteral("FieldGroup"));
    BackgroundEdit = edit(fieldDefault("background"), this);
    BackgroundEdit->setObjectName(QStringLiteral("BackgroundEdit"));
    NoSphereBox = new QCheckBox(this);
    NoSphereBox->setObjectName(QStringLiteral("NoSphereBox"));
    InvertYBox = new QCheckBox(this);
    InvertYBox->setObjectName(QStringLiteral("InvertYBox"));
    XTitleEdit = edit(QString(), this);
    XTitleEdit->setObjectName(QStringLiteral("XTitleEdit"));
    YTitleEdit = edit(QString(), this);
    YTitleEdit->setObjectName(QStringLiteral("YTitleEdit"));
    PointSizeEdit = edit(fieldDefault("point-size"), this);
    PointSizeEdit->setObjectName(QStringLiteral("PointSizeEdit"));
    LinesBox = new QCheckBox(this);
    LinesBox->setObjectName(QStringLiteral("LinesBox"));
    LineWidthEdit = edit(fieldDefault("line-width"), this);
    LineWidthEdit->setObjectName(QStringLiteral("LineWidthEdit"));

    // The names "point-size", "lines" and "line-width" are looked up again in marksFromFields(),
    // so a renamed option must change in both places.
    OptionForm form(this);
    form.addField("background", BackgroundEdit);
    form.addChecks({{"no-sphere", NoSphereBox}, {"invert-y", InvertYBox}});
    form.addField("x-title", XTitleEdit);
    form.addField("y-title", YTitleEdit);
    form.addField("point-size", PointSizeEdit);
    form.addChecks({{"lines", LinesBox}});
    form.addField("line-width", LineWidthEdit);

    // Filtering keys cannot bar a size such as 99; the range is left to sizeOf().
    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(PointSizeEdit);
    digits->install(LineWidthEdit);
    // Both textChanged and toggled are also sent for changes made by code, so a restored default
    // is announced like a typed value.
    for (QLineEdit *e : {BackgroundEdit, XTitleEdit, YTitleEdit, PointSizeEdit, LineWidthEdit})
        connect(e, &QLineEdit::textChanged, this, &FieldGroup::settingsChanged);
    for (QCheckBox *c : {NoSphereBox, InvertYBox, LinesBox})
        connect(c, &QCheckBox::toggled, this, &FieldGroup::settingsChanged);
}

MarkStyle FieldGroup::marksFromFields(const DrawingSettings &fields)
{
    MarkStyle m;
    m.pointSize = sizeOf("point-size", fields);
    m.lines = fields.isOn(QStringLiteral("lines"));
    // The width is checked even when lines are off, so a bad one throws then too. With both sizes
    // wrong, the point size is the one reported.
    m.lineWidth = sizeOf("line-width", fields);
    return m;
}

void FieldGroup::applyPresets(bool checked)
{
    // The values are the table's to restore; the group locks its fields.
    for (QLineEdit *e : {BackgroundEdit, XTitleEdit, YTitleEdit, PointSizeEdit, LineWidthEdit})
        FieldLock::setLocked(e, checked);
    // A check box has no read-only state as a line edit has, so it is disabled instead; its tick
    // stays as it was.
    for (QCheckBox *c : {NoSphereBox, InvertYBox, LinesBox})
        c->setEnabled(!checked);
}
