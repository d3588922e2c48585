#pragma once

#include "PanelTexts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One option of a drawing (or of the command line's modes): everything the
// command line, --help, the manual page, the panel's presets and tooltips
// and the checks of what goes with what know of it.
struct OptionRow
{
    // What the value is, and so which field shows it.
    enum class Type {
        Flag,     // given or not: a check box
        Decimal,  // a number in the fields' syntax, kept as its text
        Integer,  // a whole number in the fields' syntax, at least `least`
        Whole,    // a whole number from `least` to `most`
        Seconds,  // a number of seconds
        Choice,   // one of `choices()`
        Text,     // any text
        Pair,     // "A:B" or "WxH"
        File,     // a file's name
    };
    // The command line's modes that take the option.
    enum Mode : unsigned { Render = 1, Check = 2 };
    // Which of the panel's 默认 boxes restores the option's default.
    enum class Preset { None, Panel, Inset, Groups };

    const char *name;        // "x-start", as the command line has it
    const char *captionZh = "";   // the panel's caption, "" where none
    const char *captionEn = "";
    // The caption's full words in English where the caption is short; the
    // Chinese caption is its own full words, unless the option says more
    // of itself in a tooltip (the extended options all do).
    const char *tooltipEn = nullptr;
    const char *tooltipZh = nullptr;
    Type type = Type::Flag;
    double least = 0;        // Integer, Whole, Seconds
    double most = 0;         // Whole, Seconds
    // The default as a field shows it: the panel field's own default where
    // the option is one of PanelTexts' fields, else defaultText(); neither:
    // no default (the option is simply not given).
    QString PanelTexts::*field = nullptr;
    QString (*defaultText)() = nullptr;
    const char *unit = "";              // "" where none
    const char *unitZh = "";            // the panel's, in Chinese
    const char *valueName = nullptr;    // what --help shows after the name; null for a flag
    // The help text: {default} stands for the default, {choices} for the
    // choices joined by ", ".
    const char *help = "";
    unsigned modes = Render;
    // A setting of a drawing, or only a choice of the command line's mode.
    bool drawing = true;
    Preset preset = Preset::None;
    // The problem with a value, worded after "--name: "; none: it is good.
    std::optional<QString> (*problemWith)(const OptionRow &row, const QString &text) = nullptr;
    // The alternatives for a Choice; null otherwise.
    QStringList (*choices)() = nullptr;
    // Given, it needs one of `needs` given too (none: nothing) and none of
    // `conflicts`. A message of its own: %1 the option, %2 what it needs (or
    // the option it meets); null: "--%1 needs %2" and "--%1 cannot be
    // combined with --%2".
    std::vector<const char *> needs = {};
    const char *needsMessage = nullptr;
    std::vector<const char *> conflicts = {};
    const char *conflictsMessage = nullptr;

    QString optionName() const { return QString::fromLatin1(name); }
    QString caption(bool english) const { return QString::fromUtf8(english ? captionEn : captionZh); }
    QString tooltip(bool english) const
    {
        const char *own = english ? tooltipEn : tooltipZh;
        return own ? QString::fromUtf8(own) : caption(english);
    }
    QString unitText(bool english) const { return QString::fromUtf8(english ? unit : unitZh); }
    QString defaultValue() const;
    // The help text with its default and choices filled in.
    QString helpText() const;
};
