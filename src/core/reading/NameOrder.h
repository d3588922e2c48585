#pragma once

#include <QString>
#include <QStringList>

// The order of the data-file list, the same whatever the process's locale:
// a "word sort" of the names.
//  1. Hyphens and apostrophes left out, letters compared without regard to
//     case; symbols before digits before letters, symbols among themselves in
//     ASCII order, anything beyond ASCII after all of them, by code point.
//  2. At a tie, the first difference in case from the left decides, lower
//     case first.
//  3. Then the name with fewer hyphens and apostrophes first; at last plain
//     code-point order, so that only equal names compare equal.
namespace NameOrder {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString &a, const QString &b);

inline bool less(const QString &a, const QString &b) { return compare(a, b) < 0; }

// The names in list order; equal names keep the order they came in.
void sort(QStringList &names);

} // namespace NameOrder
