#include "RangeFit.h"

#include "FieldConversion.h"
#include "VelliskError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace RangeFit {

namespace {

using Extended = long double;

constexpr Extended Margin = 0.05L;
constexpr float Largest = std::numeric_limits<float>::max();

struct Ends
{
    Extended start;
    Extended end;
    Extended span() const { return end - start; }
};

float below(float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); }
float above(float v) { return std::nextafter(v, std::numeric_limits<float>::infinity()); }

// Digits with a decimal point `decimals` places from their end (or zeros
// appended for a negative count): the fields take no exponent.
QString plainDigits(bool negative, QString digits, int decimals)
{
    if (decimals <= 0) {
        digits += QString(-decimals, QLatin1Char('0'));
    } else {
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals + 1 - digits.size(), QLatin1Char('0')));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    return (negative ? QStringLiteral("-") : QString()) + digits;
}

// The shortest digits that read back as the float, written without an
// exponent.
QString plainText(float v)
{
    if (v == 0)
        return QStringLiteral("0");
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::scientific);
    const QString written = QString::fromLatin1(text, int(r.ptr - text));
    const qsizetype e = written.indexOf(QLatin1Char('e'));
    QString digits = written.left(e);
    digits.remove(QLatin1Char('.'));
    const int power = written.mid(e + 1).toInt();
    // d.ddd × 10^power: the point stands digits - 1 - power places from the end.
    return plainDigits(v < 0, digits, int(digits.size()) - 1 - power);
}

// n × 10^exponent, exactly, without an exponent.
QString gridText(long long n, int exponent)
{
    if (n == 0)
        return QStringLiteral("0");
    return plainDigits(n < 0, QString::number(std::llabs(n)), -exponent);
}

Extended powerOfTen(int exponent)
{
    return exponent >= 0 ? std::pow(10.0L, exponent) : 1 / std::pow(10.0L, -exponent);
}

// A grid end as the field will hold it: the text's own float, or the largest
// float where the grid lies beyond it (its text would not convert).
void setEnd(float &value, QString &text, long long n, int exponent)
{
    const Extended exact = Extended(n) * powerOfTen(exponent);
    if (std::fabs(exact) > Largest) {
        value = exact < 0 ? -Largest : Largest;
        text = plainText(value);
        return;
    }
    text = gridText(n, exponent);
    value = FieldConversion::toDecimal(text);
}

// Ends with a margin, rounded outward to two significant digits of the span.
Range rounded(Ends e)
{
    const Extended margin = e.span() * Margin;
    e.start -= margin;
    e.end += margin;
    const int exponent = int(std::floor(std::log10(e.span()))) - 1;
    const Extended unit = powerOfTen(exponent);
    // A tolerance keeps an end already on the grid (up to the division's
    // rounding) from moving a whole unit out.
    const auto low = static_cast<long long>(std::floor(e.start / unit + 1e-9L));
    const auto high = static_cast<long long>(std::ceil(e.end / unit - 1e-9L));
    Range r;
    setEnd(r.start, r.startText, low, exponent);
    setEnd(r.end, r.endText, high, exponent);
    return r;
}

// The float nearest to v, within the float range.
float nearest(Extended v) { return float(std::clamp<Extended>(v, -Largest, Largest)); }

// The range widened about its centre to the given span, and moved back
// inside the float range where it would leave it.
Range widened(const Range &r, Extended span)
{
    const Extended centre = (Extended(r.start) + Extended(r.end)) / 2;
    Extended start = centre - span / 2;
    Extended end = centre + span / 2;
    if (end > Largest) {
        start -= end - Largest;
        end = Largest;
    }
    if (start < -Largest) {
        end = std::min<Extended>(end + (-Largest - start), Largest);
        start = -Largest;
    }
    Range w;
    // Never inside the range it widens, whatever the rounding to floats.
    w.start = std::min(nearest(start), r.start);
    w.end = std::max(nearest(end), r.end);
    w.startText = plainText(w.start);
    w.endText = plainText(w.end);
    return w;
}

// Past the data by one float at least on each side: a decimal margin below
// the floats' resolution there rounds to the data's own ends, and the last
// column and the row below the picture show nothing. An end that already
// lies beyond keeps its text.
void holdData(Range &r, float low, float high)
{
    if (low > -Largest && r.start > below(low)) {
        r.start = below(low);
        r.startText = plainText(r.start);
    }
    if (high < Largest && r.end < above(high)) {
        r.end = above(high);
        r.endText = plainText(r.end);
    }
}

// The narrowest span whose scale is a float on a picture of that many
// pixels, with room for rounding: data closer together than that (the
// smallest floats) share their pixels.
Extended narrowestSpan(int pixels) { return 4 * Extended(std::max(pixels, 1)) / Largest; }

Ends atLeast(Ends e, Extended span)
{
    if (e.span() >= span)
        return e;
    const Extended centre = (e.start + e.end) / 2;
    return {centre - span / 2, centre + span / 2};
}

} // namespace

Ranges fit(float xMin, float xMax, float yMin, float yMax, QSize picture)
{
    // The data's ends on the picture's edges: the right column and the row
    // below the picture are not drawn, so no range shows a point there.
    if (xMax == Largest)
        throw VelliskError(QStringLiteral("No x range shows the points: the data reach the largest "
                                          "single-precision number, %1, which can only be the right edge")
                               .arg(double(Largest), 0, 'g', 8));
    if (yMin == -Largest)
        throw VelliskError(QStringLiteral("No y range shows the points: the data reach the lowest "
                                          "single-precision number, %1, which can only be the bottom edge")
                               .arg(double(-Largest), 0, 'g', 8));

    const Extended narrowest = narrowestSpan(std::max(picture.width(), picture.height()));
    Ends x{xMin, xMax};
    Ends y{yMin, yMax};
    if (x.span() == 0 && y.span() == 0) {
        // A single point: its largest coordinate sets the scale.
        const Extended size = std::max(std::fabs(x.start), std::fabs(y.start));
        const Extended span = size > 0 ? size / 10 : 1.0L;
        x = {x.start - span / 2, x.start + span / 2};
    }
    // An axis without extent is centred on its value and widened below.
    const auto own = [&](const Ends &e) {
        if (e.span() > 0)
            return rounded(atLeast(e, narrowest));
        Range r;
        r.start = r.end = float(e.start);
        return r;
    };
    Ranges fitted{own(x), own(y)};
    const Extended width = picture.width();
    const Extended height = picture.height();
    // Pixels per data unit on each axis; the larger one gives way.
    const Extended xSpan = Extended(fitted.x.end) - Extended(fitted.x.start);
    const Extended ySpan = Extended(fitted.y.end) - Extended(fitted.y.start);
    if (xSpan * height < ySpan * width)
        fitted.x = widened(fitted.x, ySpan * width / height);
    else if (ySpan * width < xSpan * height)
        fitted.y = widened(fitted.y, xSpan * height / width);
    holdData(fitted.x, xMin, xMax);
    holdData(fitted.y, yMin, yMax);
    return fitted;
}

} // namespace RangeFit
