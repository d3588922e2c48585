/*
 * Keeps one pointer per thread to the progress being watched: Watch objects swap it in and put the
 * earlier one back, so they nest, and blockTaken stores a percentage there or throws.
 */
#include "ReadProgress.h"

#include <algorithm>

namespace {

thread_local ReadProgress *watched = nullptr;

} // namespace

ReadProgress::Watch::Watch(ReadProgress &progress) : m_before(watched) { watched = &progress; }

ReadProgress::Watch::~Watch() { watched = m_before; }

void ReadProgress::blockTaken(std::int64_t done, std::int64_t total)
{
    ReadProgress *const progress = watched;
    if (!progress)
        return;
    if (progress->cancelled())
        throw Cancelled();
    // 250 of 1000 bytes gives 25, and more than the total stays at 100.
    progress->m_percent.store(total > 0 ? int(std::min<std::int64_t>(done * 100 / total, 100)) : -1,
                              std::memory_order_relaxed);
}
