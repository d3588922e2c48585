#pragma once

#include "OptionRow.h"
#include "PanelTexts.h"
#include "TrailColourSettings.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class ColumnChoice;

// Every setting of a drawing as one value, one text per row of the
// OptionTable: each option given or left at its default. Built from
// (name, value) pairs, as the command line and the Python module give
// them, with the same checks and messages everywhere: a value or a
// combination that cannot take effect throws UsageError, whose message
// starts with the option's name. A flag's value is empty (or "true", "1");
// "false" or "0" leaves it off.
class DrawingSettings
{
public:
    using Options = QList<std::pair<QString, QString>>;

    // Every option at its default, none given.
    DrawingSettings();

    // The options given, checked: first that each can take effect among
    // them and the files named (needs and conflicts), then each value, then
    // that the ranges map to the picture. The last of an option given twice
    // holds.
    static DrawingSettings fromOptions(const Options &options, const QStringList &files = {});

    // One option's value, checked alone; true when it changed the value.
    bool set(const QString &name, const QString &value);
    // Back to the default, not given.
    bool clear(const QString &name);
    // A field's text as typed, unchecked: whoever draws converts it when it
    // reads it and reports a text that does not convert as the fields do.
    // The default's text leaves the option not given, as the command line
    // leaves it out. True when it changed the value.
    bool setText(const QString &name, const QString &text);

    bool isGiven(const QString &name) const;
    // The value given, or the default.
    QString text(const QString &name) const;
    // A flag given and not turned off.
    bool isOn(const QString &name) const;
    // The options given, in the table's order.
    Options options() const;

    // What the options given need and what they cannot be combined with;
    // `files` tells whether a long table or a periodic file is among them.
    void checkRules(const QStringList &files) const;
    // A range whose ends are the same number maps nothing to the picture,
    // nor one whose scale is beyond the floats.
    void checkRanges() const;

    // The panel's texts: ranges, sphere, inset, the first step, the step
    // stride, the plane and unwrapping.
    PanelTexts panelTexts() const;
    // Trails, colour and what is drawn over the picture.
    TrailColourSettings trailColour() const;
    // The long tables' columns, when --columns is given.
    std::optional<ColumnChoice> columns() const;
    // The frame size asked for, when --size is given.
    std::optional<QSize> frameSize() const;
    // The picture's own size: --picture-size, or the designed one.
    QSize pictureSize() const;
    // An integer-valued option's value (given or default).
    int integer(const QString &name) const;
    // A number of seconds (given or default).
    double seconds(const QString &name) const;

    bool operator==(const DrawingSettings &) const = default;

private:
    static std::size_t indexOf(const QString &name);
    // Whether a need or a conflict is met: an option given (a flag on), or
    // one of the conditions "quantity", "table" and "periodic".
    bool holds(const char *need, const QStringList &files) const;

    std::vector<std::optional<QString>> m_given;
};
