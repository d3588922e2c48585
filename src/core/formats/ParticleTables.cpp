#include "ParticleTables.h"

QString ParticleTables::particleText(std::int64_t particle) const
{
    const ParticleName &name = m_particles[std::size_t(particle)];
    const QString id = QString::number(name.id);
    if (m_groups.size() <= 1)
        return id;
    return m_groups[name.group] + QLatin1Char(' ') + id;
}
