#include "SystemErrorText.h"

#include <cstring>

namespace {

// The GNU strerror_r returns the text, which need not be in the buffer; the
// POSIX one returns 0 once it has written the text there.
[[maybe_unused]] const char *textOf(const char *result, const char *)
{
    return result;
}
[[maybe_unused]] const char *textOf(int result, const char *buffer)
{
    return result == 0 ? buffer : nullptr;
}

} // namespace

QString systemErrorText(int code)
{
    char buffer[256] = {};
    const char *const text = textOf(::strerror_r(code, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0')
        return QStringLiteral("error %1").arg(code);
    return QString::fromLocal8Bit(text);
}
