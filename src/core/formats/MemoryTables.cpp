#include "MemoryTables.h"

#include "VelliskError.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace MemoryTables {

namespace {

struct Registry
{
    std::mutex lock;
    QHash<QString, Reader> readers;
    // Whether any is registered: the question is asked of every file name,
    // and a program that never registers one takes no lock for it.
    std::atomic<bool> any{false};
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void add(const QString &name, Reader reader)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    r.readers.insert(name, std::move(reader));
    r.any = true;
}

void remove(const QString &name)
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    r.readers.remove(name);
    r.any = !r.readers.isEmpty();
}

bool holds(const QString &name)
{
    Registry &r = registry();
    if (!r.any.load(std::memory_order_relaxed))
        return false;
    const std::lock_guard guard(r.lock);
    return r.readers.contains(name);
}

std::shared_ptr<ParticleTables> read(const QString &name, const StepSelection &selection)
{
    Reader reader;
    {
        Registry &r = registry();
        const std::lock_guard guard(r.lock);
        reader = r.readers.value(name);
    }
    if (!reader)
        throw VelliskError(QStringLiteral("%1: no longer held in memory").arg(name));
    return reader(selection);
}

} // namespace MemoryTables
