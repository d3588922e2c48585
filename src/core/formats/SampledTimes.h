#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// The samples of a run that a table names by time: times that differ by
// less than a small part of the run's largest time (rounding in the program
// that wrote them) are one sample, so each sample is one drawing step
// however its time was printed.
class SampledTimes
{
public:
    // Two times this close, relative to the run's largest magnitude, are one sample.
    static constexpr double Tolerance = 1e-9;

    // The times of every row, in any order.
    explicit SampledTimes(const std::vector<double> &distinctTimes);

    std::int64_t count() const { return std::int64_t(m_labels.size()); }
    // The drawing step of a row's time (-1 for none: not a number), and the
    // time a drawing step shows (its sample's smallest time).
    std::int64_t drawingStep(double time) const
    {
        const auto found = m_rank.find(time);
        return found != m_rank.end() ? found->second : -1;
    }
    double label(std::int64_t drawingStep) const { return m_labels[std::size_t(drawingStep)]; }

private:
    std::unordered_map<double, std::int64_t> m_rank;
    std::vector<double> m_labels;
};
