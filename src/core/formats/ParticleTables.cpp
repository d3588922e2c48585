/*
 * Turns particles into the texts a list shows and back again, and finds where a particle's points
 * end. Both directions must follow the same rules on words and groups, or a shown text would no
 * longer lead back to its particle. The lookups are binary searches and rely on the words and
 * particles being sorted.
 */
#include "ParticleTables.h"

#include <algorithm>
#include <cmath>

QString ParticleTables::particleText(std::int64_t particle) const
{
    const ParticleName &name = m_particles[std::size_t(particle)];
    const QString id = m_idNames.empty() ? QString::number(name.id) : QString::fromUtf8(m_idNames[std::size_t(name.id)]);
    if (m_groups.size() <= 1)
        return id;
    return m_groups[name.group] + QLatin1Char(' ') + id;
}

std::int64_t ParticleTables::indexOf(const QString &particleText) const
{
    if (!m_idNames.empty()) {
        // Words may hold spaces: the text is the word whole.
        const QByteArray word = particleText.toUtf8();
        const auto found = std::lower_bound(m_idNames.begin(), m_idNames.end(), word);
        if (found == m_idNames.end() || *found != word)
            return -1;
        const ParticleName name{0, std::int64_t(found - m_idNames.begin())};
        // The word's place is its id, but a particle with that id must also be among the
        // particles, so a second search decides.
        const auto at = std::lower_bound(m_particles.begin(), m_particles.end(), name);
        return at != m_particles.end() && *at == name ? std::int64_t(at - m_particles.begin()) : -1;
    }
    // The id follows the last space, so a group name may itself hold spaces: "inner shell 12" is
    // group "inner shell", id 12. Without a space the result is -1, and the id below starts at
    // position 0.
    const qsizetype space = particleText.lastIndexOf(QLatin1Char(' '));
    ParticleName name;
    if (space >= 0) {
        name.group = int(m_groups.indexOf(particleText.left(space)));
        if (name.group < 0 || m_groups.size() <= 1)
            return -1;
    } else if (m_groups.size() > 1) {
        return -1;
    }
    bool ok = false;
    name.id = QStringView(particleText).mid(space + 1).toLongLong(&ok);
    if (!ok)
        return -1;
    const auto found = std::lower_bound(m_particles.begin(), m_particles.end(), name);
    if (found == m_particles.end() || *found != name)
        return -1;
    return std::int64_t(found - m_particles.begin());
}

std::int64_t ParticleTables::lastRowOf(std::int64_t particle) const
{
    for (std::int64_t row = m_rows - 1; row >= 0; --row) {
        // A gap is NaN, so testing x is enough.
        if (!std::isnan(point(row, particle)[0]))
            return row;
    }
    return -1;
}
