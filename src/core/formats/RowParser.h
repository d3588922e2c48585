#pragma once

#include "DecimalText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Parses the rows of a text format into their values, one line at a time,
// following a plan of what each field holds. Lines end in '\n' (a '\r'
// before it is ignored); the text after the last line is a NUL, so numbers
// are scanned without bounds checks.
class RowParser
{
public:
    enum class Separator { Whitespace, Comma, Tab, Semicolon };
    // Name: a particle named by a word ("cell_A"), its text kept as is.
    // ScaledX..Z read a coordinate in extended precision (into `scaled`), for
    // one that goes through arithmetic before it is rounded: unscaled with a
    // box, or unwrapped. ImageX..Z are a periodic box's image flags. A Word
    // is an extra column of names (a dump's element), kept as wordValue().
    enum class Role : std::uint8_t { Skip, Id, Name, Step, Time, X, Y, Z, ScaledX, ScaledY, ScaledZ, Extra, ImageX, ImageY, ImageZ, Word };

    struct Field
    {
        Role role = Role::Skip;
        int extra = 0; // the extra column's place, for Role::Extra
    };

    struct Values
    {
        std::int64_t id = 0;
        std::int64_t step = 0;
        double time = 0;
        float xyz[3] = {0, 0, 0};
        long double scaled[3] = {0, 0, 0};
        std::int64_t image[3] = {0, 0, 0};
        float *extras = nullptr; // room for every extra column
        const char *name = nullptr; // a Name field's text
        int nameSize = 0;
    };

    // Why a line was refused: the field (0-based; -1 when the line has too
    // few or too many), its text and the reason.
    struct Fault
    {
        int field = -1;
        QByteArray text;
        QString reason;
    };

    // With ignoreRest, fields past the plan's are allowed and not read. With
    // gaps, an empty field or NaN as x, y or z reads as NaN: a point that
    // is not there.
    RowParser(Separator separator, std::vector<Field> fields, bool ignoreRest = false, bool gaps = false);

    // Why DecimalText::toInteger refused the text at s, shown as text.
    static QString wholeNumberFault(const char *s, const QByteArray &text);

    // Parses the line at s into values; the start of the next line, or
    // nullptr with the fault filled in.
    const char *parse(const char *s, Values &values, Fault &fault) const
    {
        const bool delimited = m_separator != Separator::Whitespace;
        const int n = int(m_fields.size());
        for (int f = 0; f < n; ++f) {
            const Field field = m_fields[std::size_t(f)];
            s = skipBlanks(s);
            if (!delimited && isLineEnd(*s))
                return tooFew(f, fault);
            const char *const start = s;
            const bool quoted = delimited && *s == '"';
            if (quoted)
                ++s;
            const char *e = nullptr;
            switch (field.role) {
            case Role::Skip:
                break;
            case Role::Id:
                e = DecimalText::toInteger(s, values.id);
                break;
            case Role::Name:
                e = nameEnd(s, quoted);
                values.name = s;
                values.nameSize = int(e - s);
                if (e == s)
                    e = nullptr;
                break;
            case Role::Step:
                e = DecimalText::toInteger(s, values.step);
                break;
            case Role::Time:
                e = DecimalText::toDouble(s, values.time);
                break;
            case Role::X:
            case Role::Y:
            case Role::Z:
                e = DecimalText::toFloat(s, values.xyz[int(field.role) - int(Role::X)]);
                break;
            case Role::ScaledX:
            case Role::ScaledY:
            case Role::ScaledZ:
                e = DecimalText::toLongDouble(s, values.scaled[int(field.role) - int(Role::ScaledX)]);
                break;
            case Role::Extra:
                e = DecimalText::toFloat(s, values.extras[field.extra]);
                break;
            case Role::ImageX:
            case Role::ImageY:
            case Role::ImageZ:
                e = DecimalText::toInteger(s, values.image[int(field.role) - int(Role::ImageX)]);
                break;
            case Role::Word:
                e = skipField(s);
                values.extras[field.extra] = wordValue(s, e);
                break;
            }
            if (field.role == Role::Skip) {
                s = skipField(start);
            } else {
                if (e != nullptr && quoted) {
                    if (*e != '"')
                        e = nullptr;
                    else
                        ++e;
                }
                if (e != nullptr && delimited)
                    e = skipBlanks(e);
                if (e == nullptr || !endsField(*e)) {
                    const bool coordinate = field.role == Role::X || field.role == Role::Y || field.role == Role::Z;
                    if (coordinate && m_gaps && isGap(start)) {
                        values.xyz[int(field.role) - int(Role::X)] = std::numeric_limits<float>::quiet_NaN();
                    } else if (field.role != Role::Extra && field.role != Role::Word) {
                        return refuse(start, f, field.role, fault);
                    } else {
                        // Extra columns are for colouring: a gap there is no fault.
                        values.extras[field.extra] = std::numeric_limits<float>::quiet_NaN();
                    }
                    e = skipField(start);
                }
                s = e;
            }
            if (delimited && f + 1 < n) {
                if (!isSeparator(*s))
                    return tooFew(f + 1, fault);
                ++s;
            }
        }
        s = skipBlanks(s);
        if (*s == '\r')
            ++s;
        if (*s != '\n') {
            if (!m_ignoreRest)
                return tooMany(s, fault);
            // The rest may be long (the fields a first pass skips): a
            // vector search rather than a byte at a time.
            return static_cast<const char *>(rawmemchr(s, '\n')) + 1;
        }
        return s + 1;
    }

    // A name of up to four printable ASCII characters as a float whose bits
    // are its bytes (never a NaN or an infinity: the top byte stays below
    // 0x7F); NaN for any other text. wordText() gives the name back.
    static float wordValue(const char *begin, const char *end)
    {
        const std::ptrdiff_t n = end - begin;
        if (n < 1 || n > 4)
            return std::numeric_limits<float>::quiet_NaN();
        std::uint32_t bits = 0;
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(begin[i]);
            if (c <= ' ' || c >= 0x7F)
                return std::numeric_limits<float>::quiet_NaN();
            bits |= std::uint32_t(c) << (8 * i);
        }
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    static QString wordText(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        QByteArray text;
        for (; bits != 0; bits >>= 8)
            text += char(bits & 0xFF);
        return QString::fromLatin1(text);
    }

    // The start of the line after s's.
    static const char *nextLine(const char *s)
    {
        while (*s != '\n')
            ++s;
        return s + 1;
    }

private:
    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    bool isSeparator(char c) const
    {
        switch (m_separator) {
        case Separator::Whitespace:
            return c == ' ' || c == '\t';
        case Separator::Comma:
            return c == ',';
        case Separator::Tab:
            return c == '\t';
        case Separator::Semicolon:
            return c == ';';
        }
        return false;
    }

    bool endsField(char c) const { return isLineEnd(c) || isSeparator(c); }

    // The end of a word's text: its closing quote, or the field's end less
    // the blanks before it.
    const char *nameEnd(const char *s, bool quoted) const
    {
        const char *e = s;
        if (quoted) {
            while (*e != '"' && *e != '\n')
                ++e;
            return e;
        }
        while (!endsField(*e))
            ++e;
        while (e > s && (e[-1] == ' ' || e[-1] == '\t'))
            --e;
        return e;
    }

    // Whether the field at s is empty, NaN or nan (a sign allowed, as C
    // writes "-nan"), quoted or not.
    bool isGap(const char *s) const;

    // Blanks around a field: spaces, and tabs unless they separate.
    const char *skipBlanks(const char *s) const
    {
        while (*s == ' ' || (*s == '\t' && m_separator != Separator::Tab))
            ++s;
        return s;
    }

    // The end of a field whose content is not used: up to the separator, a
    // quoted text (with "" for a quote) taken whole.
    const char *skipField(const char *s) const
    {
        if (*s == '"' && m_separator != Separator::Whitespace) {
            for (++s; *s != '\n'; ++s) {
                if (*s == '"') {
                    if (s[1] != '"')
                        break;
                    ++s;
                }
            }
            if (*s == '"')
                ++s;
        }
        while (!endsField(*s))
            ++s;
        return s;
    }

    const char *refuse(const char *start, int f, Role role, Fault &fault) const;
    const char *tooFew(int f, Fault &fault) const;
    const char *tooMany(const char *s, Fault &fault) const;

    Separator m_separator;
    std::vector<Field> m_fields;
    bool m_ignoreRest = false;
    bool m_gaps = false;
};
