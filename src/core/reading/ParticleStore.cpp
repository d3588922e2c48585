#include "ParticleStore.h"

#include "FormatError.h"
#include "MemoryTables.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ReadProgress.h"
#include "VelliskError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <future>
#include <mutex>

namespace ParticleStore {

namespace {

// Tables kept besides those in use: a beam and a fit or a check of another
// file, without holding every file ever opened.
constexpr std::size_t Kept = 3;

// The null character between the names keeps their borders, so that "ab", "c" and "a", "bc" give
// different keys.
QString columnsText(const ColumnChoice &columns)
{
    QStringList parts;
    for (int role = 0; role < ColumnChoice::RoleCount; ++role)
        parts.append(columns.name(ColumnChoice::Role(role)));
    return parts.join(QChar(0));
}

std::atomic<std::uint64_t> looks{0};

// What identifies the file's columns: the file as it is on disk now (one
// stat; a modification time in local time would look at the time zone as
// well) and the columns chosen for it.
QString columnsKeyOf(const QString &path, const ColumnChoice &columns)
{
    looks.fetch_add(1, std::memory_order_relaxed);
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        st = {};
    return QStringLiteral("%1\n%2 %3.%4\n%5")
        .arg(path)
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(columnsText(columns));
}

// What identifies one reading: that and the steps.
QString keyOf(const QString &columnsKey, const StepSelection &steps)
{
    return QStringLiteral("%1\n%2 %3 %4 %5 %6 %7")
        .arg(columnsKey)
        .arg(steps.first)
        .arg(steps.stride)
        .arg(steps.count)
        .arg(steps.unwrap ? 1 : 0)
        .arg(steps.categories ? 1 : 0)
        .arg(steps.countAll ? 1 : 0);
}

// A reading the store no longer keeps but someone still holds (a drawing
// of more files than are kept): found again rather than read again.
struct HeldReading
{
    std::weak_ptr<const ParticleTables> tables;
    QString error;
};

struct KnownColumns
{
    QString key; // columnsKeyOf when they were read
    QStringList extraNames;
};

struct Store
{
    std::mutex lock;
    QHash<QString, ColumnChoice> columns;
    QHash<QString, KnownColumns> known; // by path
    QHash<QString, HeldReading> held;   // by reading's key
    ReadHook readHook;
    // Most recently used last.
    std::deque<std::pair<QString, std::shared_future<Loaded>>> readings;
    // The rows of every reading made, kept after its tables go.
    QHash<QString, std::int64_t> rows;
};

// A file by its full path; points in memory by their name.
QString pathOf(const QString &file)
{
    return MemoryTables::holds(file) ? file : QFileInfo(file).absoluteFilePath();
}

Store &store()
{
    static Store s;
    return s;
}

Loaded readNow(const QString &path, const StepSelection &steps, const ColumnChoice &columns)
{
    ReadHook hook;
    {
        Store &s = store();
        const std::lock_guard guard(s.lock);
        hook = s.readHook;
    }
    if (hook)
        hook(path);
    try {
        return {ParticleFormats::read(path, steps, columns), QString()};
    } catch (const FormatError &e) {
        return {e.partialTables(), e.message()};
    }
}

// What a reading offers to colour by: its extra columns, its columns of
// names, and "group" for a file of several particle groups (H5MD's).
QStringList carriedNames(const ParticleTables &tables)
{
    // The columns of names last, whether or not this reading read them.
    QStringList names;
    for (const QString &name : tables.extraNames()) {
        if (!tables.summary().categoryColumns.contains(name))
            names << name;
    }
    names << tables.summary().categoryColumns;
    if (tables.groups().size() > 1)
        names << QStringLiteral("group");
    return names;
}

} // namespace

StepSelection stepsOf(const PointSelection &selection)
{
    StepSelection steps;
    steps.first = selection.firstStep;
    steps.stride = selection.stride;
    steps.count = selection.stepLimit();
    steps.unwrap = selection.unwrap;
    return steps;
}

Loaded load(const QString &file, const StepSelection &steps)
{
    const QString path = pathOf(file);
    Store &s = store();
    std::unique_lock guard(s.lock);
    const ColumnChoice columns = s.columns.value(path);
    const QString columnsKey = columnsKeyOf(path, columns);
    const QString key = keyOf(columnsKey, steps);
    const auto found = std::find_if(s.readings.begin(), s.readings.end(), [&](const auto &r) { return r.first == key; });
    if (found != s.readings.end()) {
        std::rotate(found, found + 1, s.readings.end());
        std::shared_future<Loaded> reading = s.readings.back().second;
        guard.unlock();
        try {
            return reading.get();
        } catch (const ReadProgress::Cancelled &) {
            // Another's reading, stopped and let go: this one is still wanted.
            return load(file, steps);
        }
    }
    std::promise<Loaded> promise;
    const std::shared_future<Loaded> reading = promise.get_future().share();
    s.readings.emplace_back(key, reading);
    while (s.readings.size() > Kept)
        s.readings.pop_front();
    if (const auto held = s.held.constFind(key); held != s.held.cend()) {
        if (std::shared_ptr<const ParticleTables> tables = held->tables.lock()) {
            promise.set_value(Loaded{std::move(tables), held->error});
            guard.unlock();
            return reading.get();
        }
    }
    // Read outside the lock: readers of other files need not wait, those
    // of this one wait for its future.
    guard.unlock();
    try {
        Loaded loaded = readNow(path, steps, columns);
        const QStringList names = carriedNames(*loaded.tables);
        const std::int64_t rows = loaded.tables->rowCount();
        const HeldReading held{loaded.tables, loaded.error};
        promise.set_value(std::move(loaded));
        guard.lock();
        s.known.insert(path, KnownColumns{columnsKey, names});
        s.held.removeIf([](const QHash<QString, HeldReading>::iterator &entry) { return entry->tables.expired(); });
        s.held.insert(key, held);
        s.rows.insert(key, rows);
        guard.unlock();
    } catch (...) {
        promise.set_exception(std::current_exception());
        // A failure is not kept: the next attempt reads again.
        guard.lock();
        std::erase_if(s.readings, [&](const auto &r) { return r.first == key; });
        guard.unlock();
    }
    return reading.get();
}

std::shared_ptr<const ParticleTables> tablesOrNone(const QString &file, const PointSelection &selection)
{
    try {
        return load(file, stepsOf(selection)).tables;
    } catch (const VelliskError &) {
        return nullptr;
    }
}

std::int64_t rowsOf(const QString &file, const StepSelection &steps)
{
    const QString path = pathOf(file);
    {
        Store &s = store();
        const std::lock_guard guard(s.lock);
        const auto found = s.rows.constFind(keyOf(columnsKeyOf(path, s.columns.value(path)), steps));
        if (found != s.rows.constEnd())
            return *found;
    }
    return load(file, steps).tables->rowCount();
}

void setColumns(const QString &file, const ColumnChoice &columns)
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    s.columns.insert(pathOf(file), columns);
}

ColumnChoice columnsOf(const QString &file)
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    return s.columns.value(pathOf(file));
}

namespace {

QStringList carriedNamesOf(const QString &file, const StepSelection &steps)
{
    const QString path = pathOf(file);
    {
        Store &s = store();
        const std::lock_guard guard(s.lock);
        const auto found = s.known.constFind(path);
        if (found != s.known.cend() && found->key == columnsKeyOf(path, s.columns.value(path)))
            return found->extraNames;
    }
    return carriedNames(*load(file, steps).tables);
}

} // namespace

QStringList filesOf(const QStringList &entries)
{
    QStringList files;
    for (const QString &entry : entries) {
        if (const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
            particle && (files.isEmpty() || files.last() != particle->file) && !files.contains(particle->file))
            files.append(particle->file);
    }
    return files;
}

QStringList columnsCarried(const QStringList &entries, const StepSelection &steps)
{
    QStringList columns;
    for (const QString &file : filesOf(entries)) {
        try {
            for (const QString &name : carriedNamesOf(file, steps)) {
                if (!columns.contains(name))
                    columns.append(name);
            }
        } catch (const VelliskError &) {
        }
    }
    return columns;
}

std::uint64_t fileLooks() { return looks.load(std::memory_order_relaxed); }

void setReadHook(ReadHook hook)
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    s.readHook = std::move(hook);
}

void clear()
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    s.readings.clear();
    s.known.clear();
    s.held.clear();
    s.rows.clear();
}

} // namespace ParticleStore
