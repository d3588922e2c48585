#pragma once

#include "AnimationHost.h"

#include <QCoreApplication>

#include <cstdint>
#include <functional>

class EventWait;
class FileListView;
class NothingDrawnNotes;
class PanelFields;
class PictureToolBar;
class PictureView;
class Player;

// The animations' host in the windows: the main window's run state and
// flags, its panel and file list, the picture window's picture, player,
// status line and notes, each handed in as a part, so that a drawing in
// the windows reaches nothing but these.
class WindowsHost : public AnimationHost
{
    Q_DECLARE_TR_FUNCTIONS(WindowsHost)
public:
    struct Parts
    {
        RunState &run;
        std::int32_t &stopFlag;
        const std::uint8_t &resetPending;
        std::uint8_t &reloadPending;
        // Once the main window has closed the program is ending.
        const bool &closed;
        const PanelFields &fields;
        FileListView &list;
        PictureView &picture;
        Player &player;
        NothingDrawnNotes &notes;
        PictureToolBar &bar;
        SnapshotWriter &snapshots;
        // Where the drawings wait for loads and snapshot files.
        EventWait &wait;
        // The picture window shown for a drawing (an error of its reset
        // thrown from here), and its frame reset.
        std::function<void()> showPictureWindow;
        std::function<void()> resetPicture;
        // "打开", "存图" and "全绘" enabled or disabled.
        std::function<void(bool enabled)> enableDrawCommands;
    };

    explicit WindowsHost(Parts parts);

    const PanelFields &fields() const { return m_parts.fields; }
    Player &player() const { return m_parts.player; }

    RunState &runState() override { return m_parts.run; }
    // Once the main window has closed, a drawing still running stops at its
    // next step and one started by a late event (a queued drop) draws
    // nothing and shows no window; the stop also stays set whatever a late
    // command clears.
    std::int32_t stopFlag() const override { return m_parts.closed ? 1 : m_parts.stopFlag; }
    void setStopFlag(std::int32_t value) override { m_parts.stopFlag = m_parts.closed ? 1 : value; }
    bool resetPending() const override { return m_parts.resetPending != 0; }
    bool reloadPending() const override { return m_parts.reloadPending != 0; }
    void setReloadPending(bool value) override { m_parts.reloadPending = value ? 1 : 0; }

    void showPicture() override;
    void resetPicture() override { m_parts.resetPicture(); }
    PictureSurface &picture() override;

    PanelTexts panelTexts() const override;
    bool insetShown() const override;
    bool snapshotsOn() const override;
    QString extraName() const override;
    TrailColourSettings trailColour() const override;

    void setDrawCommandsEnabled(bool enabled) override;
    void pause(std::int32_t milliseconds) override;
    void pumpMessages() override;
    void holdWhilePaused() override;
    void runLoad(LoadControl &control, const std::function<void()> &load) override;
    void showOverlays(std::shared_ptr<const PictureOverlays> overlays) override;
    DrawingLog *drawingLog() override;
    SnapshotWriter &snapshotWriter() override { return m_parts.snapshots; }
    void drawingOutcome(const std::vector<DrawnFile> &files) override;

    int entryCount() const override;
    QString entryCaption(int position) const override;
    std::uint64_t entryId(int position) const override;
    std::uint64_t listRevision() const override;

private:
    Parts m_parts;
};
