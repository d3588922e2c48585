#pragma once

#include <algorithm>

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
    // The steps a point stays within a drawing of `steps` steps, and so the
    // steps a record of the trail keeps: the trail's length, or the whole
    // drawing when that is shorter or the whole path is asked for; at least
    // one. A trail longer than the drawing loses no point before its end.
    int stepsKept(int steps) const { return std::max(std::min(length > 0 ? length : steps, steps), 1); }
    // The steps over which a point fades: the length asked for, even past
    // the drawing's end (such a trail fades only part of the way), or the
    // drawing's steps for the whole path.
    int fadeSteps(int steps) const { return std::max(length > 0 ? length : steps, 1); }
    bool operator==(const TrailStyle &) const = default;
};
