#include "QuantitySource.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "VelliskError.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

constexpr float None = std::numeric_limits<float>::quiet_NaN();

const QStringList builtIn = {QStringLiteral("step"), QStringLiteral("speed"), QStringLiteral("z")};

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

// The data's z, whichever plane is drawn: the coordinate left out in xy, the
// plotted vertical one in xz and yz.
class ZQuantity : public QuantitySource
{
public:
    explicit ZQuantity(PointSelection::Plane plane) : m_plotted(plane != PointSelection::Plane::XY) {}
    QString name() const override { return QStringLiteral("z"); }
    bool needsThird() const override { return !m_plotted; }
    void values(const QString &, const Points &points, float *out) const override
    {
        const float *z = m_plotted ? points.y : points.third;
        for (int k = 0; k < points.steps; ++k)
            out[k] = z ? z[std::size_t(k) * points.stride] : None;
    }

private:
    bool m_plotted;
};

// A column the data carries, the particle's value at each drawing step.
class ColumnQuantity : public QuantitySource
{
public:
    ColumnQuantity(QString name, const PointSelection &selection) : m_name(std::move(name)), m_selection(selection) {}
    QString name() const override { return m_name; }
    void values(const QString &entry, const Points &points, float *out) const override
    {
        std::fill(out, out + points.steps, None);
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle)
            return;
        const std::shared_ptr<const ParticleTables> tables =
            ParticleStore::load(particle->file, ParticleStore::stepsOf(m_selection)).tables;
        const int column = int(tables->extraNames().indexOf(m_name));
        const std::int64_t index = tables->indexOf(particle->particle);
        if (column < 0 || index < 0)
            return;
        const int rows = int(std::min<std::int64_t>(tables->rowCount(), points.steps));
        for (int k = 0; k < rows; ++k)
            out[k] = tables->extra(column, k, index);
    }

private:
    QString m_name;
    PointSelection m_selection;
};

} // namespace

bool QuantitySource::isBuiltIn(const QString &name) { return builtIn.contains(name); }

std::unique_ptr<QuantitySource> QuantitySource::named(const QString &name, const PointSelection &selection,
                                                      const QStringList &entries)
{
    if (name == QLatin1String("step"))
        return std::make_unique<StepQuantity>();
    if (name == QLatin1String("speed"))
        return std::make_unique<SpeedQuantity>();
    if (name == QLatin1String("z"))
        return std::make_unique<ZQuantity>(selection.plane);
    const QStringList carried = ParticleStore::columnsCarried(entries, ParticleStore::stepsOf(selection));
    if (!carried.contains(name))
        throw VelliskError(QStringLiteral("'%1' is not a quantity the listed data carries (%2)")
                               .arg(name, (builtIn + carried).join(QStringLiteral(", "))));
    return std::make_unique<ColumnQuantity>(name, selection);
}
