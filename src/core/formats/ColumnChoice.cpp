/*
 * Turns a user's column choice into column numbers: parse reads the text into one name per role,
 * and resolve looks up those names, then the recognised ones, in a table's header. Both index
 * their arrays by Role. A role the user did not name and no recognised name fits stays -1 without
 * an error, so the caller has to check the roles it needs.
 */
#include "ColumnChoice.h"

#include "VelliskError.h"

namespace {

// The rows follow the order of Role. Within a row the earlier name wins, wherever it stands in the
// header: "id,track" gives particle column 1.
const std::array<QStringList, ColumnChoice::RoleCount> &knownNames()
{
    static const std::array<QStringList, ColumnChoice::RoleCount> names = {
        // A track's id before a row's own: TrackMate's spot tables carry
        // both, ID per spot and TRACK_ID per particle.
        QStringList{"particle", "particle_id", "track_id", "track", "traj", "trajectory", "id"},
        QStringList{"step", "frame", "timestep", "tstep"},
        QStringList{"t", "time"},
        QStringList{"x", "pos_x", "position_x"},
        QStringList{"y", "pos_y", "position_y"},
        QStringList{"z", "pos_z", "position_z"},
    };
    return names;
}

// The whole header is searched for an exact match first: in "X,x" the name "x" gives 1, not 0.
int findName(const QStringList &header, const QString &name)
{
    const int exact = int(header.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < header.size(); ++i) {
        if (header[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString ColumnChoice::roleName(Role role)
{
    static const char *const names[RoleCount] = {"particle", "step", "time", "x", "y", "z"};
    return QString::fromLatin1(names[role]);
}

ColumnChoice ColumnChoice::parse(const QString &text)
{
    ColumnChoice choice;
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty())
        throw VelliskError(QStringLiteral("'%1' names no column (particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME)").arg(text));
    for (const QString &item : items) {
        // Only the first '=' splits, so a name may hold another: "x=a=b" chooses the column "a=b".
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString role = item.left(eq).trimmed().toLower();
        const QString name = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        int found = -1;
        for (int r = 0; r < RoleCount; ++r) {
            if (role == roleName(Role(r)))
                found = r;
        }
        if (eq < 0 || found < 0 || name.isEmpty())
            throw VelliskError(QStringLiteral("'%1' is not a column choice (particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME)").arg(item));
        // Empty names were refused above, so a filled entry means the role was already set.
        if (!choice.m_names[found].isEmpty())
            throw VelliskError(QStringLiteral("'%1' names the %2 column twice").arg(text, role));
        choice.m_names[found] = name;
    }
    return choice;
}

std::array<int, ColumnChoice::RoleCount> ColumnChoice::resolve(const QStringList &header) const
{
    std::array<int, RoleCount> columns;
    columns.fill(-1);
    // The user's names are all placed before anything is guessed, so a guess cannot take their
    // columns. With x=time and the header "time,y", x takes 0 and the time stays -1.
    for (int r = 0; r < RoleCount; ++r) {
        if (m_names[r].isEmpty() || (r == Particle && noParticle()))
            continue;
        columns[r] = findName(header, m_names[r]);
        if (columns[r] < 0)
            throw VelliskError(QStringLiteral("no column '%1' for the %2 among the header's names: %3")
                                   .arg(m_names[r], roleName(Role(r)), header.join(QStringLiteral(", "))));
    }
    for (int r = 0; r < RoleCount; ++r) {
        if (columns[r] >= 0 || (r == Particle && noParticle()))
            continue;
        // A user's step or time stands for the order; nothing is guessed beside it.
        if ((r == Time || r == Step) && (!m_names[Step].isEmpty() || !m_names[Time].isEmpty()))
            continue;
        for (const QString &known : knownNames()[r]) {
            const int i = findName(header, known);
            // A column chosen for another role is not taken twice.
            if (i >= 0 && std::find(columns.begin(), columns.end(), i) == columns.end()) {
                columns[r] = i;
                break;
            }
        }
    }
    // The header "step,time" fills both roles, 0 and 1; the guessed time is then dropped, while
    // one the user named stays.
    if (columns[Step] >= 0 && m_names[Time].isEmpty())
        columns[Time] = -1;
    return columns;
}
