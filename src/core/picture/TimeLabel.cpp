/*
 * Splits a format once into the text before its number, the text after it, a letter and a
 * precision, and then writes each time between the two texts. The check and the constructor share
 * one parser, so they accept the same formats; the check returns the parser's message and the
 * constructor throws it. Points and steps are both multiplied by the stored dt and written by the
 * same function.
 */
#include "TimeLabel.h"

#include "VelliskError.h"

namespace {

// The parts of a format: the text around its one placeholder and how the
// number is written; or what is wrong.
struct ParsedFormat
{
    QString before;
    QString after;
    char letter = 'f';
    int precision = 6;
    QString problem;
};

ParsedFormat parseTimeFormat(const QString &format)
{
    ParsedFormat parsed;
    int placeholders = 0;
    // Points at the part that takes literal text: before until a placeholder is read, after from
    // then on. With "t = %.2f s" the parts become "t = " and " s".
    QString *text = &parsed.before;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            text->append(c);
            continue;
        }
        // Skipping the second percent sign keeps it from opening a placeholder, so "%%f" is the
        // plain text "%f".
        if (i + 1 < n && format[i + 1] == QLatin1Char('%')) {
            text->append(c);
            ++i;
            continue;
        }
        // A placeholder: '%', optionally '.' and digits, then f, g or e.
        qsizetype j = i + 1;
        std::optional<int> precision;
        if (j < n && format[j] == QLatin1Char('.')) {
            ++j;
            const qsizetype digitsStart = j;
            // isDigit also accepts digits of other scripts; the bound keeps to ASCII.
            while (j < n && format[j].isDigit() && format[j].unicode() < 128)
                ++j;
            // Two digits at most keep the conversion below from overflowing; 18 to 99 get past
            // this test and meet the limit after it.
            if (j == digitsStart || j - digitsStart > 2) {
                parsed.problem = QStringLiteral("'%1' is not a number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne) or %% (a percent sign)")
                                     .arg(format.mid(i, j - i + (j < n ? 1 : 0)));
                return parsed;
            }
            precision = format.mid(digitsStart, j - digitsStart).toInt();
            if (*precision > TimeLabel::MaxPrecision) {
                parsed.problem = QStringLiteral("'%1': at most %2 decimals")
                                     .arg(format.mid(i, j - i + (j < n ? 1 : 0)))
                                     .arg(TimeLabel::MaxPrecision);
                return parsed;
            }
        }
        // At the end of the format the null character matches no letter, so a lone trailing
        // percent sign is refused.
        const QChar letter = j < n ? format[j] : QChar();
        if (letter != QLatin1Char('f') && letter != QLatin1Char('g') && letter != QLatin1Char('e')) {
            parsed.problem = QStringLiteral("'%1' is not a number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne) or %% (a percent sign)")
                                 .arg(format.mid(i, j - i + (j < n ? 1 : 0)));
            return parsed;
        }
        // A further placeholder does not stop the scan, so the message can give the full count.
        ++placeholders;
        parsed.letter = char(letter.unicode());
        parsed.precision = precision.value_or(6);
        text = &parsed.after;
        // j stands on the letter, and the loop's own increment steps past it.
        i = j;
    }
    if (placeholders == 0)
        parsed.problem = QStringLiteral("'%1' holds no number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne)").arg(format);
    else if (placeholders > 1)
        parsed.problem = QStringLiteral("'%1' holds %2 number placeholders; one is allowed").arg(format).arg(placeholders);
    return parsed;
}

} // namespace

std::optional<QString> TimeLabel::problemWith(const QString &format)
{
    ParsedFormat parsed = parseTimeFormat(format);
    if (parsed.problem.isEmpty())
        return std::nullopt;
    return std::move(parsed.problem);
}

TimeLabel::TimeLabel(const QString &format, double dt) : m_dt(dt)
{
    ParsedFormat parsed = parseTimeFormat(format);
    if (!parsed.problem.isEmpty())
        throw VelliskError(parsed.problem);
    m_before = std::move(parsed.before);
    m_after = std::move(parsed.after);
    m_letter = parsed.letter;
    m_precision = parsed.precision;
}

QString TimeLabel::text(std::int64_t point) const { return textOf(double(point) * m_dt); }

QString TimeLabel::textOfStep(double step) const { return textOf(step * m_dt); }

QString TimeLabel::textOf(double seconds) const
{
    // As printf: %g with precision 0 means one significant digit.
    const int precision = m_letter == 'g' ? std::max(m_precision, 1) : m_precision;
    return m_before + QString::number(seconds, m_letter, precision) + m_after;
}
