#pragma once

#include <QString>

// What the extended options panel shows of an option, in the windows'
// language: its caption, its unit (empty for none) and its tooltip, all from
// the option table, and a value as wide as any the field is meant to show
// whole (empty: the field takes what its row leaves).
class OptionTexts
{
public:
    QString caption;
    QString unit;
    QString tip;
    QString sample;

    // The option of that name, as the command line names it. A name the
    // table lacks is a fault of the program and throws.
    static OptionTexts of(const char *name);
};
