/*
 * Holds the rarely taken paths of RowParser::parse: telling a gap from a bad coordinate, and
 * putting a refused line into words. The functions that fill in a Fault return nullptr, so that
 * parse can return their result directly.
 */
#include "RowParser.h"

namespace {
constexpr int MaxFaultText = 40;
}

RowParser::RowParser(Separator separator, std::vector<Field> fields, bool ignoreRest, bool gaps)
    : m_separator(separator), m_fields(std::move(fields)), m_ignoreRest(ignoreRest), m_gaps(gaps)
{
}

bool RowParser::isGap(const char *s) const
{
    const bool quoted = m_separator != Separator::Whitespace && *s == '"';
    if (quoted)
        ++s;
    s = skipBlanks(s);
    const bool sign = *s == '+' || *s == '-';
    if (sign)
        ++s;
    // Setting bit 0x20 folds ASCII case, so NaN, nan and NAN all match. The tests stop at the
    // first mismatch, so nothing past the end of the text is read.
    if ((s[0] | 0x20) == 'n' && (s[1] | 0x20) == 'a' && (s[2] | 0x20) == 'n')
        s += 3;
    else if (sign)
        return false; // a lone sign is no gap
    if (quoted) {
        if (*s != '"')
            return false;
        ++s;
    }
    // The first test is for a separator that is itself a blank; the second allows blanks before
    // the separator, as in "nan ,".
    return endsField(*s) || endsField(*skipBlanks(s));
}

const char *RowParser::refuse(const char *start, int f, Role role, Fault &fault) const
{
    fault.field = f;
    const char *end = start;
    // At most 40 bytes are quoted, so a message stays short even when a field is very long.
    while (!endsField(*end) && end - start < MaxFaultText)
        ++end;
    fault.text = QByteArray(start, end - start);
    if (fault.text.isEmpty() || (role == Role::Name && fault.text == "\"\""))
        fault.reason = role == Role::Name ? QStringLiteral("an empty field where the particle is needed")
                                          : QStringLiteral("an empty field where a number is needed");
    else if (role == Role::Id || role == Role::Step || role >= Role::ImageX)
        fault.reason = wholeNumberFault(start + (*start == '"' ? 1 : 0), fault.text);
    else
        fault.reason = QStringLiteral("'%1' is not a number").arg(QString::fromUtf8(fault.text));
    return nullptr;
}

QString RowParser::wholeNumberFault(const char *s, const QByteArray &text)
{
    // Digits too large for 64 bits get their own reason, apart from text such as "1.5".
    if (DecimalText::classifyInteger(s) == DecimalText::Whole::OutOfRange)
        return QStringLiteral("'%1' is beyond the 64-bit range of whole numbers").arg(QString::fromUtf8(text));
    return QStringLiteral("'%1' is not a whole number").arg(QString::fromUtf8(text));
}

const char *RowParser::tooFew(int f, Fault &fault) const
{
    fault.field = -1; // the line as a whole
    fault.text.clear();
    fault.reason = QStringLiteral("%1 fields where %2 are expected").arg(f).arg(m_fields.size());
    return nullptr;
}

const char *RowParser::tooMany(const char *s, Fault &fault) const
{
    fault.field = -1;
    const char *end = s;
    // Runs to the line's end rather than the field's, so the message shows everything left over,
    // up to the same limit.
    while (*end != '\n' && end - s < MaxFaultText)
        ++end;
    fault.text = QByteArray(s, end - s);
    fault.reason = QStringLiteral("more than the %1 fields expected ('%2')")
                       .arg(m_fields.size())
                       .arg(QString::fromUtf8(fault.text));
    return nullptr;
}
