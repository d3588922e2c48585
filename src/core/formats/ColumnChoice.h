#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Which columns of a long table hold the particle, the step (or a time that
// orders the rows) and x, y, z: named by the user, or recognised by name.
class ColumnChoice
{
public:
    enum Role { Particle, Step, Time, X, Y, Z, RoleCount };

    // "particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME" (also time=NAME), any
    // of them, in any order; particle=none for a table of one trajectory.
    // Throws VelliskError for any other text.
    static ColumnChoice parse(const QString &text);

    static QString roleName(Role role);

    const QString &name(Role role) const { return m_names[role]; }
    void setName(Role role, const QString &name) { m_names[role] = name; }
    // Whether the user said the table has no particle column.
    bool noParticle() const { return m_names[Particle].compare(QLatin1String("none"), Qt::CaseInsensitive) == 0; }

    // The column of every role among the header's names (-1: none): the
    // user's name first (exact, else ignoring case), else a recognised one,
    // ignoring case: particle particle, particle_id, track_id, track, traj,
    // trajectory, id; step step, frame, timestep, tstep; time t, time;
    // x x, pos_x, position_x (y and z alike). A time is chosen only without
    // a step. Throws VelliskError when a name the user gave is not there.
    std::array<int, RoleCount> resolve(const QStringList &header) const;

private:
    std::array<QString, RoleCount> m_names;
};
