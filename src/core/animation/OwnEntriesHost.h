#pragma once

#include "AnimationHost.h"

#include <QStringList>

// A host that draws entries of its own instead of the file list, and passes
// everything else to the host it stands on: a file dropped on the picture
// window draws its particles as one beam without entering the list. The
// list's naming of snapshots is left alone: the beam's series is named after
// the file it draws ("run.xyz-001.jpg").
class OwnEntriesHost : public AnimationHost
{
public:
    OwnEntriesHost(AnimationHost &host, QStringList entries, const QString &fileName);

    RunState &runState() override { return m_host.runState(); }
    std::int32_t stopFlag() const override { return m_host.stopFlag(); }
    void setStopFlag(std::int32_t value) override { m_host.setStopFlag(value); }
    bool resetPending() const override { return m_host.resetPending(); }
    // Whether the list changed since the last beam is the list's business.
    bool reloadPending() const override { return false; }
    void setReloadPending(bool) override {}

    void showPicture() override { m_host.showPicture(); }
    void resetPicture() override { m_host.resetPicture(); }
    PictureSurface &picture() override { return m_host.picture(); }

    PanelTexts panelTexts() const override { return m_host.panelTexts(); }
    bool insetShown() const override { return m_host.insetShown(); }
    bool snapshotsOn() const override { return m_host.snapshotsOn(); }
    QSize snapshotSize() const override { return m_host.snapshotSize(); }
    // The beam's snapshots begin with the file's name and a dash.
    QString extraName() const override { return m_fileName; }

    void setDrawCommandsEnabled(bool enabled) override { m_host.setDrawCommandsEnabled(enabled); }
    void pause(std::int32_t milliseconds) override { m_host.pause(milliseconds); }
    void pumpMessages() override { m_host.pumpMessages(); }
    void holdWhilePaused() override { m_host.holdWhilePaused(); }
    void runLoad(LoadControl &control, const std::function<void()> &load) override { m_host.runLoad(control, load); }
    TrailColourSettings trailColour() const override { return m_host.trailColour(); }
    void showOverlays(std::shared_ptr<const PictureOverlays> overlays) override
    {
        m_host.showOverlays(std::move(overlays));
    }
    DrawingLog *drawingLog() override { return m_host.drawingLog(); }
    SnapshotWriter &snapshotWriter() override { return m_host.snapshotWriter(); }
    bool onlyEndPictureMatters() const override { return m_host.onlyEndPictureMatters(); }
    void filesDrawn(std::size_t done, std::size_t total) override { m_host.filesDrawn(done, total); }
    bool looksAtStep(int step) const override { return m_host.looksAtStep(step); }
    void stepDrawn(int step) override { m_host.stepDrawn(step); }
    void drawingEnded() override { m_host.drawingEnded(); }
    void drawingOutcome(const std::vector<DrawnFile> &files) override { m_host.drawingOutcome(files); }

    // The entries are in no list: they have no id, and never change.
    int entryCount() const override { return int(m_entries.size()); }
    QString entryCaption(int position) const override { return m_entries.value(position); }
    std::uint64_t entryId(int) const override { return 0; }
    std::uint64_t listRevision() const override { return 0; }

private:
    AnimationHost &m_host;
    QStringList m_entries;
    QString m_fileName;
};
