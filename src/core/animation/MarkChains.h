#pragma once

#include <QPoint>

#include <cstdint>
#include <optional>
#include <unordered_map>

// Where each trajectory's line stands: the pixel of its point at the last
// step it was drawn, on the plot and in the inset apart, so that the next
// point joins it only when it is the very next step's.
class MarkChains
{
public:
    // The pixel to join from, none when the trajectory's last point was not
    // drawn at the step before; then `pixel` at `step` is where it stands.
    std::optional<QPoint> advance(std::uint32_t trajectory, bool inset, std::uint32_t step, QPoint pixel)
    {
        Last &last = m_last[(std::uint64_t(trajectory) << 1) | std::uint64_t(inset)];
        std::optional<QPoint> from;
        if (last.drawn && (last.step + 1 == step || last.step == step))
            from = last.pixel;
        last = {pixel, step, true};
        return from;
    }

private:
    struct Last
    {
        QPoint pixel;
        std::uint32_t step = 0;
        bool drawn = false;
    };
    std::unordered_map<std::uint64_t, Last> m_last;
};
