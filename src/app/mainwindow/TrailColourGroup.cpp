/*
 * Builds the trail and colour controls, reports changes to them through one signal, and turns
 * stored field texts into the settings a drawing takes. The static reader goes by option name, not
 * by control, so the names given to the form and those read back must agree. The list of colour
 * quantities can grow while the program runs: the data's columns are added behind the fixed ones,
 * and listeners hear of it only when the current choice is lost.
 */
#include "TrailColourGroup.h"

#include "ColourRange.h"
#include "DrawingSettings.h"
#include "FieldConversion.h"
#include "FieldLock.h"
#include "KeyFilter.h"
#include "OptionForm.h"
#include "PanelWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>

namespace {

// The quantities a colour can mean, as the command line names them.
const QStringList colourQuantities = {QStringLiteral("file"), QStringLiteral("step"), QStringLiteral("speed"),
                                      QStringLiteral("z")};

QComboBox *trailGroupComboBox(const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

} // namespace

TrailColourGroup::TrailColourGroup(QWidget *parent) : QGroupBox(tr("尾迹与颜色"), parent)
{
    using PanelWidgets::edit;
    const TrailColourSettings defaults;

    setObjectName(QStringLiteral("TrailColourGroup"));
    TrailEdit = edit(QString::number(defaults.trail.length), this);
    TrailEdit->setObjectName(QStringLiteral("TrailEdit"));
    FadeBox = new QCheckBox(this);
    FadeBox->setObjectName(QStringLiteral("FadeBox"));
    HeadBox = new QCheckBox(this);
    HeadBox->setObjectName(QStringLiteral("HeadBox"));
    ColourByBox = trailGroupComboBox(colourQuantities, this);
    ColourByBox->setObjectName(QStringLiteral("ColourByBox"));
    // A column of the data named later widens the box to show it whole.
    ColourByBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MapBox = trailGroupComboBox(ColourMap::names(), this);
    MapBox->setObjectName(QStringLiteral("MapBox"));
    MapBox->setCurrentText(ColourMap::nameOf(defaults.colourMap));
    // Both ends start empty, which stands for the drawing's own range, so there is no default
    // number to show.
    RangeLowEdit = edit(QString(), this);
    RangeLowEdit->setObjectName(QStringLiteral("RangeLowEdit"));
    RangeHighEdit = edit(QString(), this);
    RangeHighEdit->setObjectName(QStringLiteral("RangeHighEdit"));

    OptionForm form(this);
    TrailLabel = form.addField("trail", TrailEdit);
    form.addChecks({{"fade", FadeBox}, {"head", HeadBox}});
    ColourByLabel = form.addField("color-by", ColourByBox);
    MapLabel = form.addField("colormap", MapBox);
    // Two fields share one option here; fromFields gets them back as a single text with a colon
    // between the ends.
    RangeLabel = form.addRange("color-range", RangeLowEdit, RangeHighEdit);

    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(TrailEdit);
    auto *decimal = new KeyFilter(KeyFilter::DecimalKeys, this);
    decimal->install(RangeLowEdit);
    decimal->install(RangeHighEdit);

    // Connected last, so filling in the defaults above does not count as a change.
    for (QLineEdit *e : {TrailEdit, RangeLowEdit, RangeHighEdit})
        connect(e, &QLineEdit::textChanged, this, &TrailColourGroup::settingsChanged);
    for (QCheckBox *c : {FadeBox, HeadBox})
        connect(c, &QCheckBox::toggled, this, &TrailColourGroup::settingsChanged);
    for (QComboBox *c : {ColourByBox, MapBox})
        connect(c, &QComboBox::currentIndexChanged, this, &TrailColourGroup::settingsChanged);
}

TrailColourSettings TrailColourGroup::fromFields(const DrawingSettings &fields)
{
    TrailColourSettings s;
    s.trail.length = FieldConversion::toInteger(fields.text(QStringLiteral("trail")));
    s.trail.fade = fields.isOn(QStringLiteral("fade"));
    s.trail.head = fields.isOn(QStringLiteral("head"));
    s.colourBy = fields.text(QStringLiteral("color-by"));
    // A name that ColourMap does not know gives no value, and s.colourMap then keeps its default
    // instead of raising an error.
    if (const auto map = ColourMap::named(fields.text(QStringLiteral("colormap"))))
        s.colourMap = *map;
    // Both ends empty: not given, the drawing's own range; otherwise a range
    // as --color-range takes it. The first end keeps a separator pasted in.
    if (fields.isGiven(QStringLiteral("color-range"))) {
        const QString ends = fields.text(QStringLiteral("color-range"));
        // For "-1:2.5" the colon is at 2, so the ends are "-1" and "2.5". For "0:5:10" the last
        // colon counts and the first end is "0:5".
        const qsizetype at = ends.lastIndexOf(QLatin1Char(':'));
        s.range = ColourRange::fromEnds(ends.left(at), ends.mid(at + 1));
    }
    return s;
}

void TrailColourGroup::setDataColumns(const QStringList &columns)
{
    // The fixed quantities come first and a name already in the list is skipped: columns z, temp,
    // temp give file, step, speed, z, temp. The first four rows therefore keep their places.
    QStringList items = colourQuantities;
    for (const QString &c : columns) {
        if (!items.contains(c))
            items.append(c);
    }
    const QString current = ColourByBox->currentText();
    // The choice is looked up by its text, not its row, because a data column can stand at another
    // row in the new list.
    const int kept = int(items.indexOf(current));
    {
        // Clearing and refilling would each move the current row and emit settingsChanged,
        // although a choice that is kept has not changed.
        const QSignalBlocker quiet(ColourByBox);
        ColourByBox->clear();
        ColourByBox->addItems(items);
        // Filling an empty combo box selects its first row by itself. A lost choice is set to -1
        // instead, so that the later move to row 0, made after the blocker is gone, is a real
        // change and is signalled.
        ColourByBox->setCurrentIndex(kept >= 0 ? kept : -1);
    }
    // A choice no longer offered falls back to the first, told as any change.
    if (kept < 0)
        ColourByBox->setCurrentIndex(0);
}

// Only the access to the controls changes; their values are restored beforehand through the
// window's bindings.
void TrailColourGroup::applyPresets(bool checked)
{
    for (QLineEdit *e : {TrailEdit, RangeLowEdit, RangeHighEdit})
        FieldLock::setLocked(e, checked);
    // The check boxes and combo boxes share only QWidget as a base, hence the explicit list type.
    for (QWidget *w : std::initializer_list<QWidget *>{FadeBox, HeadBox, ColourByBox, MapBox})
        w->setEnabled(!checked);
}
