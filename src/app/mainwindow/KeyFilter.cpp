/*
 * Watches the key presses of the fields it is installed on and swallows those that type a
 * character outside the allowed set. Returning true discards a key, false hands it on to the
 * field. No state is kept per field, so one filter can serve several.
 */
#include "KeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

const QString KeyFilter::DecimalKeys = QStringLiteral("0123456789+-.\b");
const QString KeyFilter::DigitKeys = QStringLiteral("0123456789\b");

KeyFilter::KeyFilter(const QString &allowed, QObject *parent) : QObject(parent), m_allowed(allowed) {}

void KeyFilter::install(QWidget *field)
{
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
        return false;
    case Qt::Key_Backspace:
        return !m_allowed.contains(QLatin1Char('\b'));
    default:
        break;
    }
    // Keys typing no character (modifiers, function keys) pass.
    QString typed = key->text();
    // Ctrl+C becomes 3, which neither predefined set holds, so it is discarded; Ctrl+H becomes 8,
    // the backspace character, and passes where that is allowed.
    if (typed.isEmpty() && (key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        typed = QChar(key->key() - Qt::Key_A + 1); // Ctrl+letter types a control character
    if (typed.isEmpty())
        return false;
    // One character outside the set discards the whole key press.
    for (const QChar c : typed) {
        if (!m_allowed.contains(c))
            return true;
    }
    return false;
}
