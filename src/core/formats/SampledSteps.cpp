#include "SampledSteps.h"

#include <algorithm>
#include <iterator>
#include <limits>

void SampledSteps::add(const std::int64_t *steps, std::size_t count)
{
    m_pending.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_pending.empty() || steps[i] != m_pending.back())
            m_pending.push_back(steps[i]);
    }
    std::sort(m_pending.begin(), m_pending.end());
    m_pending.erase(std::unique(m_pending.begin(), m_pending.end()), m_pending.end());
    if (m_pending.empty())
        return;
    // A file in the order of its steps only appends.
    if (m_steps.empty() || m_pending.front() > m_steps.back()) {
        m_steps.insert(m_steps.end(), m_pending.begin(), m_pending.end());
        return;
    }
    std::vector<std::int64_t> merged;
    merged.reserve(m_steps.size() + m_pending.size());
    std::set_union(m_steps.begin(), m_steps.end(), m_pending.begin(), m_pending.end(), std::back_inserter(merged));
    m_steps.swap(merged);
}

std::int64_t SampledSteps::reachLimit(std::int64_t lastDrawingStep) const
{
    if (lastDrawingStep < 0 || lastDrawingStep >= count())
        return std::numeric_limits<std::int64_t>::max();
    return m_steps[std::size_t(lastDrawingStep)];
}

std::int64_t SampledSteps::drawingStep(std::int64_t step) const
{
    // Every step number from the first to the last is sampled: no search.
    // (Unsigned: steps far apart must not overflow.)
    const std::int64_t first = m_steps.front();
    if (std::uint64_t(m_steps.back()) - std::uint64_t(first) == std::uint64_t(count() - 1))
        return step - first;
    return std::int64_t(std::lower_bound(m_steps.begin(), m_steps.end(), step) - m_steps.begin());
}
