#pragma once

#include <cstdint>
#include <vector>

// The distinct step numbers a file samples, in order: a table's drawing step
// is the place of its step number among them, as a dump's drawing step is
// the place of its snapshot, so the same run gives the same drawing steps in
// every format however often it was written out.
class SampledSteps
{
public:
    // Adds steps in any order; a run of equal steps (one row per particle)
    // costs one comparison a row.
    void add(const std::int64_t *steps, std::size_t count);

    // Distinct steps so far, and the drawing steps of the whole file once
    // every step is added.
    std::int64_t count() const { return std::int64_t(m_steps.size()); }
    // A step beyond this can never have a drawing step at or below
    // lastDrawingStep, however many steps come: at least lastDrawingStep + 1
    // smaller ones are already known. The largest value while fewer are known.
    std::int64_t reachLimit(std::int64_t lastDrawingStep) const;

    // The drawing step of a step added; the step number of a drawing step.
    std::int64_t drawingStep(std::int64_t step) const;
    std::int64_t step(std::int64_t drawingStep) const { return m_steps[std::size_t(drawingStep)]; }

private:
    std::vector<std::int64_t> m_steps; // sorted, distinct
    std::vector<std::int64_t> m_pending;
};
