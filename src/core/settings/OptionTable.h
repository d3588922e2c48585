#pragma once

#include "OptionRow.h"

#include <QString>

#include <vector>

// The one table of options: every setting of a drawing and the command
// line's modes, in the order --help lists them. The command line, --help
// (and so the manual page), the panel's presets and tooltips and the checks
// of what goes with what are all read from it; adding an option is one row.
namespace OptionTable {

const std::vector<OptionRow> &rows();
// The row of the option named so, or null.
const OptionRow *find(const QString &name);
// The row of an option the program itself names; one that is missing is a
// fault of the program (VelliskError).
const OptionRow &row(const QString &name);
// The largest frame interval (--every) of a drawing told to take `steps`
// steps (a --steps value): one step fewer, at least 1.
int everyMost(const QString &steps);
// The rows a 默认 box restores, in the table's order.
std::vector<const OptionRow *> presetRows(OptionRow::Preset preset);

} // namespace OptionTable
