#include "SampledTimes.h"

#include <algorithm>
#include <cmath>

SampledTimes::SampledTimes(const std::vector<double> &distinctTimes)
{
    std::vector<double> sorted = distinctTimes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty())
        return;
    const double tolerance = Tolerance * std::max(std::fabs(sorted.front()), std::fabs(sorted.back()));
    m_rank.reserve(sorted.size());
    for (const double t : sorted) {
        // Measured from the sample's first time, so jitter never chains
        // samples together.
        if (m_labels.empty() || t - m_labels.back() > tolerance)
            m_labels.push_back(t);
        m_rank.emplace(t, count() - 1);
    }
}
