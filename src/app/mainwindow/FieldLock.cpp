/*
 * Switches a line edit between read-only and editable, with a matching background.
 */
#include "FieldLock.h"

#include <QApplication>
#include <QLineEdit>

namespace FieldLock {

void setLocked(QLineEdit *field, bool locked)
{
    field->setReadOnly(locked);
    // The brushes come from the standard palette, not the field's, whose Base may already be the
    // locked colour.
    const QPalette standard = QApplication::palette(field);
    QPalette palette = field->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QPalette::ColorRole role = locked ? QPalette::Button : QPalette::Base;
        palette.setBrush(group, QPalette::Base, standard.brush(group, role));
    }
    field->setPalette(palette);
}

} // namespace FieldLock
