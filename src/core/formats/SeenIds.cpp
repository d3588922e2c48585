/*
 * Gathers distinct ids in two stores: a window of bits that starts at m_base, and a hash set for
 * ids too far from it. An id is in one store at a time, so a window that grows takes the ids it
 * now covers out of the set. sorted() joins both stores into one ascending column.
 */
#include "SeenIds.h"

#include <algorithm>
#include <bit>

namespace {

// The multiple of 64 at or below id, without overflow.
std::int64_t wordStart(std::int64_t id)
{
    // Clearing the low six bits rounds down for negative ids too: -1 gives -64, and 130 gives 128.
    return std::int64_t(std::uint64_t(id) & ~std::uint64_t(63));
}

} // namespace

void SeenIds::add(std::int64_t id)
{
    if (contains(id))
        return;
    ++m_count;
    // Unsigned, so an id below m_base wraps to a huge offset and counts as outside the window.
    const std::uint64_t offset = std::uint64_t(id) - std::uint64_t(m_base);
    if (offset >= 64 * std::uint64_t(m_bits.size())) {
        // The window grows to take the id while it stays moderate.
        const std::int64_t start = m_bits.empty() ? wordStart(id) : std::min(m_base, wordStart(id));
        const std::int64_t last = m_bits.empty() ? wordStart(id)
                                                 : std::max(std::int64_t(std::uint64_t(m_base) + 64 * (m_bits.size() - 1)), wordStart(id));
        // With base 0 and one word, id 200 gives last 192 and 4 words; its bit is then bit 8 of
        // word 3.
        const std::uint64_t words = (std::uint64_t(last) - std::uint64_t(start)) / 64 + 1;
        if (words > MostWords) {
            m_others.insert(id);
            return;
        }
        // Doubling, so that ids met in rising order grow it a few times only.
        const std::uint64_t room = std::min(MostWords, std::max(words, 2 * std::uint64_t(m_bits.size())));
        std::vector<std::uint64_t> bits(std::size_t(room), 0);
        // A window that now starts lower moves the old words up, so each bit keeps its id.
        const std::size_t shift = m_bits.empty() ? 0 : std::size_t((std::uint64_t(m_base) - std::uint64_t(start)) / 64);
        std::copy(m_bits.begin(), m_bits.end(), bits.begin() + std::ptrdiff_t(shift));
        // Ids in the window taken from the hash set become bits.
        m_bits.swap(bits);
        m_base = start;
        for (auto it = m_others.begin(); it != m_others.end();) {
            const std::uint64_t o = std::uint64_t(*it) - std::uint64_t(m_base);
            if (o < 64 * std::uint64_t(m_bits.size())) {
                m_bits[std::size_t(o / 64)] |= std::uint64_t(1) << (o % 64);
                it = m_others.erase(it);
            } else {
                ++it;
            }
        }
    }
    const std::uint64_t o = std::uint64_t(id) - std::uint64_t(m_base);
    if (o < 64 * std::uint64_t(m_bits.size()))
        m_bits[std::size_t(o / 64)] |= std::uint64_t(1) << (o % 64);
    else
        m_others.insert(id);
}

LargeColumn<std::int64_t> SeenIds::sorted() const
{
    LargeColumn<std::int64_t> ids;
    ids.reserve(m_count);
    for (std::size_t w = 0; w < m_bits.size(); ++w) {
        for (std::uint64_t bits = m_bits[w]; bits != 0; bits &= bits - 1)
            ids.push_back(std::int64_t(std::uint64_t(m_base) + 64 * w + std::uint64_t(std::countr_zero(bits))));
    }
    ids.insert(ids.end(), m_others.begin(), m_others.end());
    // Ids from the hash set are unordered and may lie below the window, so the whole column is
    // sorted.
    std::sort(ids.begin(), ids.end());
    return ids;
}
