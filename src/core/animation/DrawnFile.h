#pragma once

#include "NothingDrawnReason.h"

#include <QString>

#include <cstdint>
#include <optional>

// A file that a drawing drew (or, listed but missing, could not draw), and
// why nothing of it landed on the picture when nothing did.
struct DrawnFile
{
    std::uint64_t entryId = 0; // the list entry it came from, 0 for none (a drop)
    QString fileName;
    std::optional<NothingDrawnReason> nothingDrawn; // none when some point landed on the picture
};
