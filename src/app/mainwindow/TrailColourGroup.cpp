#include "TrailColourGroup.h"

#include "ColourRange.h"
#include "FieldConversion.h"
#include "FieldLock.h"
#include "FullWords.h"
#include "KeyFilter.h"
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

QCheckBox *trailGroupCheckBox(const QString &caption, const QRect &place, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setGeometry(place);
    return c;
}

QComboBox *trailGroupComboBox(const QStringList &items, const QRect &place, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setGeometry(place);
    c->addItems(items);
    return c;
}

} // namespace

TrailColourGroup::TrailColourGroup(QWidget *parent) : QGroupBox(tr("尾迹与颜色"), parent)
{
    using PanelWidgets::edit;
    using PanelWidgets::label;
    const TrailColourSettings defaults;

    setObjectName(QStringLiteral("TrailColourGroup"));
    TrailLabel = label(tr("尾迹"), {6, 21, 46, 13}, this);
    TrailEdit = edit(QString::number(defaults.trail.length), {54, 18, 41, 21}, this);
    TrailEdit->setObjectName(QStringLiteral("TrailEdit"));
    FadeBox = trailGroupCheckBox(tr("渐隐"), {100, 20, 49, 17}, this);
    FadeBox->setObjectName(QStringLiteral("FadeBox"));
    ColourByLabel = label(tr("着色"), {6, 46, 46, 13}, this);
    ColourByBox = trailGroupComboBox(colourQuantities, {54, 43, 44, 21}, this);
    ColourByBox->setObjectName(QStringLiteral("ColourByBox"));
    HeadBox = trailGroupCheckBox(tr("标头"), {100, 45, 49, 17}, this);
    HeadBox->setObjectName(QStringLiteral("HeadBox"));
    MapLabel = label(tr("色图"), {6, 71, 46, 13}, this);
    MapBox = trailGroupComboBox(ColourMap::names(), {54, 68, 72, 21}, this);
    MapBox->setObjectName(QStringLiteral("MapBox"));
    MapBox->setCurrentText(ColourMap::nameOf(defaults.colourMap));
    RangeLabel = label(tr("范围"), {6, 96, 46, 13}, this);
    RangeLowEdit = edit(QString(), {54, 93, 41, 21}, this);
    RangeLowEdit->setObjectName(QStringLiteral("RangeLowEdit"));
    RangeHighEdit = edit(QString(), {100, 93, 41, 21}, this);
    RangeHighEdit->setObjectName(QStringLiteral("RangeHighEdit"));

    FullWords::attach(TrailLabel, tr("尾迹", "full words"));
    FullWords::attach(FadeBox, tr("渐隐", "full words"));
    FullWords::attach(HeadBox, tr("标头", "full words"));
    FullWords::attach(ColourByLabel, tr("着色", "full words"));
    FullWords::attach(MapLabel, tr("色图", "full words"));
    FullWords::attach(RangeLabel, tr("范围", "full words"));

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
