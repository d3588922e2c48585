#pragma once

// How a drawing's trails look: how many steps each point stays (0: for
// good, the whole path), whether a point fades toward what lay beneath it
// as it ages, and whether each trajectory's current point is marked with a
// 3 x 3 dot. The default is the whole path, unfaded, unmarked.
struct TrailStyle
{
    int length = 0;
    bool fade = false;
    bool head = false;

    // Anything but the whole path unfaded and unmarked needs the per-pixel
    // record of a TrailCanvas.
    bool needsCanvas() const { return length > 0 || fade || head; }
    // The steps a point stays within a drawing of `steps` steps.
    int stepsKept(int steps) const { return length > 0 ? length : steps; }
    bool operator==(const TrailStyle &) const = default;
};
