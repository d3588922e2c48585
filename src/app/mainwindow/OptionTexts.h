#pragma once

#include <QCoreApplication>
#include <QString>

// What the extended options panel shows of each option, in one row per
// option: its caption, its unit (empty for none), its tooltip, and a value
// as wide as any the field is meant to show whole (empty: the field takes
// what its row leaves). Rows are named as the command line names the option.
class OptionTexts
{
    Q_DECLARE_TR_FUNCTIONS(OptionTexts)
public:
    QString caption;
    QString unit;
    QString tip;
    QString sample;

    // The row of that name, in the windows' language. A name without a row
    // is a fault of the program and throws.
    static OptionTexts of(const char *name);
};
