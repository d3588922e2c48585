#include "QuantitySource.h"

#include "VelliskError.h"

#include <cmath>
#include <limits>

namespace {

constexpr float None = std::numeric_limits<float>::quiet_NaN();

// The drawing's step: the same for every file.
class StepQuantity : public QuantitySource
{
public:
    QString name() const override { return QStringLiteral("step"); }
    void values(const QString &, const Points &points, float *out) const override
    {
        for (int k = 0; k < points.steps; ++k)
            out[k] = float(k);
    }
};

// Distance in the plotted plane to the previous step's point, per step: the
// speed the picture shows. The first point, and one after a missing point,
// has none.
class SpeedQuantity : public QuantitySource
{
public:
    QString name() const override { return QStringLiteral("speed"); }
    void values(const QString &, const Points &points, float *out) const override
    {
        for (int k = 0; k < points.steps; ++k) {
            if (k == 0) {
                out[k] = None;
                continue;
            }
            const std::size_t i = std::size_t(k) * points.stride;
            const std::size_t j = i - points.stride;
            out[k] = float(std::hypot(double(points.x[i]) - double(points.x[j]),
                                      double(points.y[i]) - double(points.y[j])));
        }
    }
};

// The coordinate that the plane leaves out (z for xy).
class ThirdQuantity : public QuantitySource
{
public:
    QString name() const override { return QStringLiteral("z"); }
    bool needsThird() const override { return true; }
    void values(const QString &, const Points &points, float *out) const override
    {
        for (int k = 0; k < points.steps; ++k)
            out[k] = points.third ? points.third[std::size_t(k) * points.stride] : None;
    }
};

} // namespace

std::unique_ptr<QuantitySource> QuantitySource::named(const QString &name)
{
    if (name == QLatin1String("step"))
        return std::make_unique<StepQuantity>();
    if (name == QLatin1String("speed"))
        return std::make_unique<SpeedQuantity>();
    if (name == QLatin1String("z"))
        return std::make_unique<ThirdQuantity>();
    throw VelliskError(QStringLiteral("The data files carry no quantity named '%1' to colour by").arg(name));
}
