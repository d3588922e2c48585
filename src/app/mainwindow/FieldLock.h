#pragma once

class QLineEdit;

// Locks a field against typing, or unlocks it. A locked field shows the
// platform's read-only look, the window's face colour behind its text, so
// that it does not seem to ignore the keys typed into it.
namespace FieldLock {

void setLocked(QLineEdit *field, bool locked);

} // namespace FieldLock
