#pragma once

#include "ParticleTables.h"
#include "VelliskError.h"

#include <memory>

// Bad input in a many-particle file: the message names the file, the line or
// dataset and the reason. What was read before the fault stays usable: the
// partial tables, whose summary tells where and why reading stopped.
class FormatError : public VelliskError
{
public:
    FormatError(QString message, std::shared_ptr<const ParticleTables> partial)
        : VelliskError(std::move(message)), m_partial(std::move(partial))
    {
    }

    // Never null.
    const ParticleTables &partial() const { return *m_partial; }
    const std::shared_ptr<const ParticleTables> &partialTables() const { return m_partial; }

private:
    std::shared_ptr<const ParticleTables> m_partial;
};
