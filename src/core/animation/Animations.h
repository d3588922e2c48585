#pragma once

#include <QString>

#include <cstdint>

class AnimationHost;

// The two ways of drawing trajectories. Both run inside the caller, one step
// at a time, pumping the host's messages once per step, so that anything the
// user does between two steps (even starting another drawing) takes effect.
namespace Animations {

// Animates one data file, reading one point per step as the picture grows.
// entryId names the list entry it was started from, 0 for none (a drop).
void DrawFile(AnimationHost &host, const QString &fileName, std::uint64_t entryId = 0);

// Loads every FileStride-th listed file and animates all of them in lockstep.
void DrawBeam(AnimationHost &host);

// When only the picture that the list's files drawn one after another leave
// matters (the host says so), draws that picture without the steps and
// returns true; otherwise does nothing and returns false.
bool DrawFilesToEndPicture(AnimationHost &host);

// Where the beam's snapshots go: the first entry's folder when the list has
// changed since the last beam run, then the extra name and "-".
QString SnapshotBase(const QString &firstEntry, bool reloadPending, const QString &extraName);

} // namespace Animations
