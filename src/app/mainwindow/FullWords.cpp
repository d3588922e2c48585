#include "FullWords.h"

#include <QGroupBox>
#include <QWidget>

namespace FullWords {

void attach(QWidget *control, const QString &fullWords)
{
    // Buttons and labels show their "text", group boxes their "title".
    const QString shown = (qobject_cast<QGroupBox *>(control) ? control->property("title") : control->property("text"))
                              .toString()
                              .trimmed();
    if (fullWords.trimmed() != shown)
        control->setToolTip(fullWords.trimmed());
}

} // namespace FullWords
