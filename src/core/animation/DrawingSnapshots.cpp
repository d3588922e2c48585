/*
 * Passes each snapshot to SaveSnapshot with the shared series state, the host's picture as it
 * stands and the overlays given at construction.
 */
#include "DrawingSnapshots.h"

#include "AnimationHost.h"
#include "PictureOverlays.h"
#include "SaveSnapshot.h"

DrawingSnapshots::DrawingSnapshots(AnimationHost &host, std::shared_ptr<const PictureOverlays> overlays)
    : m_host(host), m_overlays(std::move(overlays)), m_files(host.snapshotWriter())
{
}

void DrawingSnapshots::take(const QString &base, int step, int interval)
{
    SaveSnapshot(m_series, m_files, m_host.picture(), *m_overlays, base, step, interval, m_host.snapshotSize());
}
