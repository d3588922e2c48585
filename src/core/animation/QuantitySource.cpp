/*
 * Supplies the values that colour a drawing, either worked out from the points or read from the
 * data's own columns. named() picks the source: built-in names first, then categories, then plain
 * columns. The two kinds that read data share FileTables, which keeps each file's tables after the
 * first request, and both parse the entry into a file and a particle before looking up a value. A
 * step without a value is NaN throughout, and a category's value is its place in one list of names
 * built over all the files.
 */
#include "QuantitySource.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "VelliskError.h"

#include <QHash>

#include <algorithm>
#include <mutex>

#include <cmath>
#include <limits>

namespace {

// Compares unequal to everything, itself included, so it must be tested with std::isnan.
constexpr float None = std::numeric_limits<float>::quiet_NaN();

// Used by isBuiltIn and the error text of named(); named() itself compares each name on its own,
// so a new built-in quantity has to be added there too.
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
            // Handled before the indices are formed: at step 0 the previous index would wrap
            // around, being unsigned.
            if (k == 0) {
                out[k] = None;
                continue;
            }
            const std::size_t i = std::size_t(k) * points.stride;
            const std::size_t j = i - points.stride;
            // Steps at (0, 0) and (3, 4) give 5. A NaN coordinate at either end makes the distance
            // NaN, so a missing point blanks its own step and the next one.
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
    // In xz and yz the data's z is already the plotted y, so only the xy plane asks for a third
    // coordinate.
    bool needsThird() const override { return !m_plotted; }
    void values(const QString &, const Points &points, float *out) const override
    {
        // In xy the pointer is null when the points carry no z; every step then gets no value.
        const float *z = m_plotted ? points.y : points.third;
        for (int k = 0; k < points.steps; ++k)
            out[k] = z ? z[std::size_t(k) * points.stride] : None;
    }

private:
    bool m_plotted;
};

// The tables of the files a source is asked about, each looked up in the
// store once: a source serves one drawing, and is asked once per entry.
class FileTables
{
public:
    explicit FileTables(const StepSelection &steps) : m_steps(steps) {}

    std::shared_ptr<const ParticleTables> of(const QString &file) const
    {
        // Held through the load as well as the lookup, so callers asking for the same file at once
        // load it once; the price is that requests for other files wait too.
        const std::lock_guard guard(m_lock);
        auto found = m_tables.find(file);
        // If loading throws, nothing is inserted, and the next request for the file tries again.
        if (found == m_tables.end())
            found = m_tables.insert(file, ParticleStore::load(file, m_steps).tables);
        return *found;
    }

private:
    StepSelection m_steps;
    mutable std::mutex m_lock;
    mutable QHash<QString, std::shared_ptr<const ParticleTables>> m_tables;
};

// A column the data carries, the particle's value at each drawing step.
class ColumnQuantity : public QuantitySource
{
public:
    ColumnQuantity(QString name, const PointSelection &selection)
        : m_name(std::move(name)), m_tables(ParticleStore::stepsOf(selection))
    {
    }
    QString name() const override { return m_name; }
    void values(const QString &entry, const Points &points, float *out) const override
    {
        // Filled first, so that every early return below, and every step past the table's end,
        // leaves no value.
        std::fill(out, out + points.steps, None);
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle)
            return;
        const std::shared_ptr<const ParticleTables> tables = m_tables.of(particle->file);
        const int column = int(tables->extraNames().indexOf(m_name));
        const std::int64_t index = tables->indexOf(particle->particle);
        // Either lookup gives a negative number when this file lacks the column or the particle,
        // which is normal when the listed files differ.
        if (column < 0 || index < 0)
            return;
        // The table and the drawing may differ in length: 300 rows for 500 steps fill steps 0 to
        // 299 and leave the rest NaN. The minimum is taken in 64 bits before narrowing.
        const int rows = int(std::min<std::int64_t>(tables->rowCount(), points.steps));
        for (int k = 0; k < rows; ++k)
            out[k] = tables->extra(column, k, index);
    }

private:
    QString m_name;
    FileTables m_tables;
};

// Categories the data carries: a column of names (a dump's element), the
// particle's group in a file of several (H5MD's), or the numbers of a "type"
// column, one category each. Their names over every listed file, sorted (type
// by number), so that one name has one colour in every file.
class CategoryQuantity : public QuantitySource
{
public:
    // Scans every file up front, since a name's place, and with it its colour, is only fixed once
    // all names are known. The tables loaded here stay in m_tables for values() to use.
    CategoryQuantity(QString name, const PointSelection &selection, const QStringList &files)
        : m_name(std::move(name)), m_tables(categoryStepsOf(selection))
    {
        std::vector<float> types;
        for (const QString &file : files) {
            std::shared_ptr<const ParticleTables> tables;
            try {
                tables = m_tables.of(file);
            } catch (const VelliskError &) {
                // A file that cannot be read adds no names and does not stop the others from being
                // drawn.
                continue;
            }
            const int column = int(tables->extraNames().indexOf(m_name));
            // A real column called "group" takes precedence over the file's particle groups;
            // values() makes the same test and must stay in step. A file with a single group adds
            // no name.
            if (m_name == QLatin1String("group") && column < 0) {
                if (tables->groups().size() > 1)
                    m_names << tables->groups();
            } else if (column >= 0 && !tables->categories(column).isEmpty()) {
                m_names << tables->categories(column);
            } else if (column >= 0) {
                for (std::int64_t r = 0; r < tables->rowCount(); ++r) {
                    for (std::int64_t p = 0; p < tables->particleCount(); ++p) {
                        const float v = tables->extra(column, r, p);
                        if (!std::isnan(v))
                            types.push_back(v);
                    }
                }
            }
        }
        // Sorted as numbers before becoming text: 10, 2 and 1 end up as 1, 2, 10, where sorting
        // the text would put 10 before 2.
        std::sort(types.begin(), types.end());
        types.erase(std::unique(types.begin(), types.end()), types.end());
        m_names.removeDuplicates();
        m_names.sort();
        // Appended after the names are sorted, so that sort cannot disturb the numeric order. Nine
        // significant digits tell any two different floats apart.
        for (const float v : types)
            m_names << QString::number(double(v), 'g', 9);
    }

    QString name() const override { return m_name; }
    QStringList categories() const override { return m_names; }
    void values(const QString &entry, const Points &points, float *out) const override
    {
        std::fill(out, out + points.steps, None);
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
        if (!particle)
            return;
        const std::shared_ptr<const ParticleTables> tables = m_tables.of(particle->file);
        const std::int64_t index = tables->indexOf(particle->particle);
        if (index < 0)
            return;
        const int rows = int(std::min<std::int64_t>(tables->rowCount(), points.steps));
        const int column = int(tables->extraNames().indexOf(m_name));
        if (m_name == QLatin1String("group") && column < 0) {
            // The group is the same at every step, so its place is looked up once. It is negative
            // if the constructor collected no such name.
            const float place = float(m_names.indexOf(tables->groups().value(tables->particles()[std::size_t(index)].group)));
            // A step where the particle has no point gets no category either.
            for (int k = 0; k < rows; ++k)
                out[k] = std::isnan(tables->point(k, index)[0]) || place < 0 ? None : place;
            return;
        }
        if (column < 0)
            return;
        const QStringList &own = tables->categories(column);
        for (int k = 0; k < rows; ++k) {
            const float v = tables->extra(column, k, index);
            if (std::isnan(v))
                continue;
            // A stored value is a place in this file's own names, not in the joint list. If the
            // file has O, H and the joint list H, O, a value of 1 means H and becomes 0. Numbers
            // are looked up by their text, which must be formatted exactly as in the constructor.
            const qsizetype place = own.isEmpty() ? m_names.indexOf(QString::number(double(v), 'g', 9))
                                                  : m_names.indexOf(own.value(qsizetype(v)));
            out[k] = place < 0 ? None : float(place);
        }
    }

private:
    // The columns of names read as categories.
    static StepSelection categoryStepsOf(const PointSelection &selection)
    {
        // Both the constructor and values() read through these steps, so name columns arrive as
        // categories in both.
        StepSelection steps = ParticleStore::stepsOf(selection);
        steps.categories = true;
        return steps;
    }

    QString m_name;
    FileTables m_tables;
    QStringList m_names;
};

} // namespace

bool QuantitySource::isBuiltIn(const QString &name) { return builtIn.contains(name); }

namespace {

// Whether some listed file holds the column as names.
bool isCategoryColumn(const QString &name, const PointSelection &selection, const QStringList &entries)
{
    for (const QString &file : ParticleStore::filesOf(entries)) {
        // A file that gives no tables is passed over; one file holding the column as names is
        // enough.
        const auto tables = ParticleStore::tablesOrNone(file, selection);
        if (tables && tables->summary().categoryColumns.contains(name))
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<QuantitySource> QuantitySource::named(const QString &name, const PointSelection &selection,
                                                      const QStringList &entries)
{
    // The built-in names are tested first, so a data column of the same name is never reached
    // through here.
    if (name == QLatin1String("step"))
        return std::make_unique<StepQuantity>();
    if (name == QLatin1String("speed"))
        return std::make_unique<SpeedQuantity>();
    if (name == QLatin1String("z"))
        return std::make_unique<ZQuantity>(selection.plane);
    const QStringList carried = ParticleStore::columnsCarried(entries, ParticleStore::stepsOf(selection));
    // Checked before any source is made, so an unknown name fails here, not as a drawing without
    // values.
    if (!carried.contains(name))
        throw VelliskError(QStringLiteral("'%1' is not a quantity the listed data carries (%2)")
                               .arg(name, (builtIn + carried).join(QStringLiteral(", "))));
    // "type" is a category even when its column holds plain numbers. The two fixed names come
    // first, which spares them the search through the files.
    if (name == QLatin1String("type") || name == QLatin1String("group") || isCategoryColumn(name, selection, entries))
        return std::make_unique<CategoryQuantity>(name, selection, ParticleStore::filesOf(entries));
    return std::make_unique<ColumnQuantity>(name, selection);
}
