#pragma once

#include "ParticleTables.h"

#include <memory>

class TextBlocks;

// XYZ and extended XYZ (.xyz, .extxyz): frames of a particle count, a comment
// line and one row per particle. Plain XYZ rows are a species and x y z
// (more fields are not read). An extended comment's Properties= lays out the
// rows (pos:R:3 the point, id:I:1 the particle, other R and I columns kept
// by name) and its Time= labels the frame. A particle is its row's place in
// the frame (from 0), or its id when there is one; without ids a frame whose
// count differs from the one before is refused. The drawing step is the
// frame's place in the file; reading stops after the last requested frame.
class XyzReader
{
public:
    explicit XyzReader(const StepSelection &selection);

    // Throws FormatError (with the frames before the fault) for bad input.
    std::shared_ptr<ParticleTables> read(const QString &fileName);
    std::shared_ptr<ParticleTables> read(TextBlocks &blocks, const QString &name);

private:
    StepSelection m_selection;
};
