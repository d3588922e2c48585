#include "RangeFit.h"

#include "FieldConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace RangeFit {

namespace {

constexpr double Margin = 0.05;

struct Ends
{
    double start;
    double end;
    double span() const { return end - start; }
};

// The shortest text that reads back as the float.
QString shortestText(float v)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return QString::fromLatin1(text, int(r.ptr - text));
}

// n * 10^exponent, written exactly: in plain decimals where that stays
// short, else with an exponent.
QString gridText(double n, int exponent)
{
    if (n == 0)
        return QStringLiteral("0");
    if (exponent >= -8 && exponent <= 8)
        return QString::number(n * std::pow(10.0, exponent), 'f', std::max(0, -exponent));
    const QString digits = QString::number(std::fabs(n), 'f', 0);
    const QString sign = n < 0 ? QStringLiteral("-") : QString();
    // One digit before the point, and no zeros at the end after it.
    QString rest = digits.mid(1);
    while (rest.endsWith(QLatin1Char('0')))
        rest.chop(1);
    const QString mantissa = rest.isEmpty() ? digits.left(1) : digits.left(1) + QLatin1Char('.') + rest;
    return sign + mantissa + QLatin1Char('e') + QString::number(exponent + int(digits.size()) - 1);
}

// Ends with a margin, rounded outward to two significant digits of the span.
Range rounded(Ends e)
{
    const double margin = e.span() * Margin;
    e.start -= margin;
    e.end += margin;
    const int exponent = int(std::floor(std::log10(e.span()))) - 1;
    const double unit = std::pow(10.0, exponent);
    // A tolerance keeps an end already on the grid (up to the division's
    // rounding) from moving a whole unit out.
    const double low = std::floor(e.start / unit + 1e-9);
    const double high = std::ceil(e.end / unit - 1e-9);
    Range r;
    r.startText = gridText(low, exponent);
    r.endText = gridText(high, exponent);
    // The values the fields will hold.
    r.start = FieldConversion::toDecimal(r.startText);
    r.end = FieldConversion::toDecimal(r.endText);
    return r;
}

// The range widened about its centre to the given span.
Range widened(const Range &r, double span)
{
    const double centre = (double(r.start) + double(r.end)) / 2;
    Range w;
    w.start = float(centre - span / 2);
    w.end = float(centre + span / 2);
    // Ends so close that floats cannot tell them apart still make a range.
    if (w.end <= w.start)
        w.end = std::nextafter(w.start, std::numeric_limits<float>::infinity());
    w.startText = shortestText(w.start);
    w.endText = shortestText(w.end);
    return w;
}

} // namespace

Ranges fit(float xMin, float xMax, float yMin, float yMax, QSize picture)
{
    Ends x{xMin, xMax};
    Ends y{yMin, yMax};
    if (x.span() == 0 && y.span() == 0) {
        // A single point: its largest coordinate sets the scale.
        const double size = std::max(std::fabs(x.start), std::fabs(y.start));
        const double span = size > 0 ? size / 10 : 1.0;
        x = {x.start - span / 2, x.start + span / 2};
    }
    // An axis without extent is centred on its value and widened below.
    const auto own = [](const Ends &e) {
        if (e.span() > 0)
            return rounded(e);
        Range r;
        r.start = r.end = float(e.start);
        return r;
    };
    Ranges fitted{own(x), own(y)};
    const double width = picture.width();
    const double height = picture.height();
    // Pixels per data unit on each axis; the larger one gives way.
    const double xSpan = double(fitted.x.end) - double(fitted.x.start);
    const double ySpan = double(fitted.y.end) - double(fitted.y.start);
    if (xSpan * height < ySpan * width)
        fitted.x = widened(fitted.x, ySpan * width / height);
    else if (ySpan * width < xSpan * height)
        fitted.y = widened(fitted.y, xSpan * height / width);
    return fitted;
}

} // namespace RangeFit
