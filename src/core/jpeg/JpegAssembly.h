#pragma once

#include "BitBuilder.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

// What the next file needs that the previous one did not: the macroblocks
// coded again, each where it or the one before changed, and the header too
// when the data starts over.
struct JpegPatch
{
    QByteArray header;
    std::size_t mcuCount = 0;
    std::vector<std::size_t> mcus;   // ascending
    std::vector<std::size_t> starts; // where each one's bits start; one more: where the last ends
    Bits bits;                       // finished, see BitBuilder::finish
};

// Puts a snapshot series' files together from the patches, one after the
// other, on whichever thread it is given to, one call at a time. Only
// the first block of each component depends on the macroblock before (its
// DC is coded as the difference from the previous block's), so a
// macroblock's bits stay good while it and the one before are the same, and
// long stretches of them are copied over as they are.
class JpegAssembly
{
public:
    // The file, written into `buffer` when it is big enough: a buffer
    // handed back by whoever wrote an earlier file is already mapped.
    QByteArray apply(const JpegPatch &patch, QByteArray buffer = {});

private:
    QByteArray m_header; // everything before the entropy-coded data
    // The previous file's entropy-coded data before byte stuffing, and where
    // each macroblock's part starts in it (one more: where it ends).
    Bits m_stream;
    std::vector<std::size_t> m_mcuStart;
    Bits m_nextStream;
    std::vector<std::size_t> m_nextMcuStart;
    std::size_t m_reserve = 0; // bits of room to keep
};

