#pragma once

#include "DrawnFile.h"
#include "NothingDrawnReason.h"

#include <QString>

#include <cstdint>
#include <vector>

class AnimationHost;
struct PointSelection;

// The report of a drawing that ran to its end: what it left of each file,
// told to the host.
class DrawingOutcome
{
public:
    // A file of the drawing, whether any of its points landed on the
    // picture, and when none did, what the drawing saw of them.
    struct File
    {
        std::uint64_t entryId;
        QString fileName;
        bool drewInside;
        NothingDrawnReason::Seen seen;
    };

    // Why a file drew nothing follows from what the drawing saw; only a file
    // that gave no point at all is looked at again, for the checker's words.
    // That look is a load of its own, which the host may run on other threads
    // and stop; a stopped one tells nothing. `outcome` holds what is told
    // before the files (the listed names that were not drawn).
    static void tell(AnimationHost &host, const std::vector<File> &files, const PointSelection &selection,
                     std::vector<DrawnFile> outcome = {});
};
