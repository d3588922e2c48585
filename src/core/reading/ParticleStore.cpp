/*
 * Shares each reading of a many-particle file between all threads that ask for it. A reading is
 * found by a key made of the path, the file's size and modification time, the steps and the chosen
 * columns, so any change to these leads to a new reading. The first caller enters a future under
 * the lock and reads outside it; later callers with the same key wait on that future. Column
 * choices are held apart from the readings and take effect at the next load.
 */
#include "ParticleStore.h"

#include "FormatError.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "VelliskError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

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

// What identifies one reading: the file as it is on disk now, the steps and
// the columns.
QString keyOf(const QString &path, const StepSelection &steps, const ColumnChoice &columns)
{
    const QFileInfo info(path);
    return QStringLiteral("%1\n%2 %3\n%4 %5 %6\n%7")
        .arg(path)
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(steps.first)
        .arg(steps.stride)
        .arg(steps.count)
        .arg(columnsText(columns));
}

// The lock guards both members and is held only for looking up and changing them, not while a file
// is read.
struct Store
{
    std::mutex lock;
    QHash<QString, ColumnChoice> columns;
    // Most recently used last.
    std::deque<std::pair<QString, std::shared_future<Loaded>>> readings;
};

Store &store()
{
    static Store s;
    return s;
}

// A format error part way still counts as a result and is kept like a complete one. Other
// exceptions pass on to load(), which drops the reading.
Loaded readNow(const QString &path, const StepSelection &steps, const ColumnChoice &columns)
{
    try {
        return {ParticleFormats::read(path, steps, columns), QString()};
    } catch (const FormatError &e) {
        return {e.partialTables(), e.message()};
    }
}

} // namespace

// The plane is left out: it does not change what is read, so drawings of different planes share
// one reading.
StepSelection stepsOf(const PointSelection &selection)
{
    StepSelection steps;
    steps.first = selection.firstStep;
    steps.stride = selection.stride;
    return steps;
}

Loaded load(const QString &file, const StepSelection &steps)
{
    // Column choices are stored under the absolute path as well, so a relative name finds the same
    // choice.
    const QString path = QFileInfo(file).absoluteFilePath();
    Store &s = store();
    std::unique_lock guard(s.lock);
    const ColumnChoice columns = s.columns.value(path);
    const QString key = keyOf(path, steps, columns);
    const auto found = std::find_if(s.readings.begin(), s.readings.end(), [&](const auto &r) { return r.first == key; });
    if (found != s.readings.end()) {
        // Moves the reading found to the back as the most recently used: a, b, c with a found
        // becomes b, c, a.
        std::rotate(found, found + 1, s.readings.end());
        std::shared_future<Loaded> reading = s.readings.back().second;
        // Waiting for the future may take as long as the reading itself, so the lock goes first.
        // The copy stays valid even if the entry is pushed out meanwhile.
        guard.unlock();
        return reading.get();
    }
    std::promise<Loaded> promise;
    const std::shared_future<Loaded> reading = promise.get_future().share();
    s.readings.emplace_back(key, reading);
    // The new reading is at the back and survives. One pushed out while still being read does its
    // waiters no harm, as they hold the future themselves.
    while (s.readings.size() > Kept)
        s.readings.pop_front();
    // Read outside the lock: readers of other files need not wait, those
    // of this one wait for its future.
    guard.unlock();
    try {
        promise.set_value(readNow(path, steps, columns));
    } catch (...) {
        promise.set_exception(std::current_exception());
        // A failure is not kept: the next attempt reads again.
        guard.lock();
        // Searched by key again, since other threads may have moved or removed the entry while the
        // lock was free.
        std::erase_if(s.readings, [&](const auto &r) { return r.first == key; });
        guard.unlock();
    }
    // Rethrows the stored exception after a failure, so this caller and the waiting ones see the
    // same error.
    return reading.get();
}

void setColumns(const QString &file, const ColumnChoice &columns)
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    s.columns.insert(QFileInfo(file).absoluteFilePath(), columns);
}

ColumnChoice columnsOf(const QString &file)
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    return s.columns.value(QFileInfo(file).absoluteFilePath());
}

QStringList columnsCarried(const QStringList &entries, const StepSelection &steps)
{
    QStringList files;
    for (const QString &entry : entries) {
        // Entries of one file usually stand together, so a look at the last file spares most
        // searches of the list.
        if (const std::optional<ParticleEntry> particle = ParticleEntry::parse(entry);
            particle && (files.isEmpty() || files.last() != particle->file) && !files.contains(particle->file))
            files.append(particle->file);
    }
    QStringList columns;
    for (const QString &file : files) {
        try {
            for (const QString &name : load(file, steps).tables->extraNames()) {
                if (!columns.contains(name))
                    columns.append(name);
            }
        } catch (const VelliskError &) {
        }
    }
    return columns;
}

void clear()
{
    Store &s = store();
    const std::lock_guard guard(s.lock);
    // Column choices stay, and tables already handed out live on with those who hold them.
    s.readings.clear();
}

} // namespace ParticleStore
