#include "TrailColourGroup.h"

#include "ColourRange.h"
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
    RangeLowEdit = edit(QString(), this);
    RangeLowEdit->setObjectName(QStringLiteral("RangeLowEdit"));
    RangeHighEdit = edit(QString(), this);
    RangeHighEdit->setObjectName(QStringLiteral("RangeHighEdit"));

    OptionForm form(this);
    TrailLabel = form.addField("trail", TrailEdit);
    form.addChecks({{"fade", FadeBox}, {"head", HeadBox}});
    ColourByLabel = form.addField("color-by", ColourByBox);
    MapLabel = form.addField("colormap", MapBox);
    RangeLabel = form.addRange("color-range", RangeLowEdit, RangeHighEdit);

    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(TrailEdit);
    auto *decimal = new KeyFilter(KeyFilter::DecimalKeys, this);
    decimal->install(RangeLowEdit);
    decimal->install(RangeHighEdit);

    for (QLineEdit *e : {TrailEdit, RangeLowEdit, RangeHighEdit})
        connect(e, &QLineEdit::textChanged, this, &TrailColourGroup::settingsChanged);
    for (QCheckBox *c : {FadeBox, HeadBox})
        connect(c, &QCheckBox::toggled, this, &TrailColourGroup::settingsChanged);
    for (QComboBox *c : {ColourByBox, MapBox})
        connect(c, &QComboBox::currentIndexChanged, this, &TrailColourGroup::settingsChanged);
}

TrailColourSettings TrailColourGroup::settings(bool inUse) const
{
    TrailColourSettings s;
    if (!inUse)
        return s;
    s.trail.length = FieldConversion::toInteger(TrailEdit->text());
    s.trail.fade = FadeBox->isChecked();
    s.trail.head = HeadBox->isChecked();
    s.colourBy = ColourByBox->currentText();
    if (const auto map = ColourMap::named(MapBox->currentText()))
        s.colourMap = *map;
    // Both ends empty: the drawing's own range; otherwise a range as
    // --color-range takes it.
    if (!RangeLowEdit->text().isEmpty() || !RangeHighEdit->text().isEmpty())
        s.range = ColourRange::fromEnds(RangeLowEdit->text(), RangeHighEdit->text());
    return s;
}

void TrailColourGroup::setDataColumns(const QStringList &columns)
{
    QStringList items = colourQuantities;
    for (const QString &c : columns) {
        if (!items.contains(c))
            items.append(c);
    }
    const QString current = ColourByBox->currentText();
    {
        const QSignalBlocker quiet(ColourByBox);
        ColourByBox->clear();
        ColourByBox->addItems(items);
        ColourByBox->setCurrentIndex(std::max(int(items.indexOf(current)), 0));
    }
    if (ColourByBox->currentText() != current)
        emit settingsChanged();
}

void TrailColourGroup::applyPresets(bool checked)
{
    if (checked) {
        const TrailColourSettings defaults;
        TrailEdit->setText(QString::number(defaults.trail.length));
        FadeBox->setChecked(defaults.trail.fade);
        HeadBox->setChecked(defaults.trail.head);
        ColourByBox->setCurrentText(defaults.colourBy);
        MapBox->setCurrentText(ColourMap::nameOf(defaults.colourMap));
        RangeLowEdit->clear();
        RangeHighEdit->clear();
    }
    for (QLineEdit *e : {TrailEdit, RangeLowEdit, RangeHighEdit})
        FieldLock::setLocked(e, checked);
    for (QWidget *w : std::initializer_list<QWidget *>{FadeBox, HeadBox, ColourByBox, MapBox})
        w->setEnabled(!checked);
}
