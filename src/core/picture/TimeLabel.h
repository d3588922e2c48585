#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The time label's text: a format holding exactly one number placeholder,
// %f, %.Nf, %g, %.Ng, %e or %.Ne (N from 0 to 17), and %% for a percent
// sign. The number is written here, by the placeholder's letter and
// precision, so the user's text never reaches a printf-style call.
class TimeLabel
{
public:
    static constexpr int MaxPrecision = 17;

    // What is wrong with a format, or none when it is good.
    static std::optional<QString> problemWith(const QString &format);

    // Throws VelliskError with problemWith()'s text for a bad format.
    TimeLabel(const QString &format, double dt);

    // The label at the file's own point number `point`: point × dt.
    QString text(std::int64_t point) const;
    // The label at a step the file numbers itself (a dump's TIMESTEP): step × dt.
    QString textOfStep(double step) const;
    QString textOf(double seconds) const;

private:
    QString m_before;
    QString m_after;
    char m_letter = 'f';
    int m_precision = 6;
    double m_dt = 1.0;
};
