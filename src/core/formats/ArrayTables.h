#pragma once

#include "ParticleTables.h"

#include <QString>

#include <cstdint>
#include <memory>

// Tables over points that another program holds in its own memory (an
// array of particles × steps × xyz), read in place rather than copied: a
// particle is its place in the array (from 0), a drawing step its place
// along the steps, NaN a point that is not there, as a table without a row.
// The rows end after the last step where any particle has a point, as a
// table's end after its last row. The gaps (NaN points) are counted into
// the summary when the selection asks for a whole summary (countAll, as a
// check does), else left 0. The caller keeps the points while the tables
// exist.
class ArrayTables
{
public:
    // `points`: x, y, z of particle p at step k at points + p *
    // particleStride + k * stepStride (strides in floats).
    static std::shared_ptr<ParticleTables> view(const float *points, std::int64_t particles, std::int64_t steps,
                                                std::int64_t particleStride, std::int64_t stepStride,
                                                const StepSelection &selection, const QString &format);
};
