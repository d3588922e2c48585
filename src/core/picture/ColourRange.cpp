#include "ColourRange.h"

#include "FieldConversion.h"
#include "VelliskError.h"

namespace ColourRange {

std::pair<double, double> fromEnds(const QString &low, const QString &high)
{
    const float a = FieldConversion::toDecimal(low);
    const float b = FieldConversion::toDecimal(high);
    // Equal ends would give every value the map's middle; reversed ones read
    // the bar upside down.
    if (!(a < b))
        throw VelliskError(QStringLiteral("'%1:%2' is not two numbers A:B with A below B")
                               .arg(low.trimmed(), high.trimmed()));
    return {a, b};
}

} // namespace ColourRange
