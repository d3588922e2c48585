#include "SampledTimes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

SampledTimes::SampledTimes(const std::vector<double> &distinctTimes)
{
    // A time that is no number is no sample (and would break the order).
    std::vector<double> sorted;
    std::copy_if(distinctTimes.begin(), distinctTimes.end(), std::back_inserter(sorted),
                 [](double t) { return !std::isnan(t); });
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
