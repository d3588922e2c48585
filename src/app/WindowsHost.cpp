#include "WindowsHost.h"

#include "BackgroundLoad.h"
#include "FileListView.h"
#include "NothingDrawnNotes.h"
#include "PanelFields.h"
#include "PictureOverlays.h"
#include "PictureToolBar.h"
#include "PictureView.h"
#include "Player.h"

#include <QCoreApplication>

WindowsHost::WindowsHost(Parts parts) : m_parts(std::move(parts)) {}

void WindowsHost::showPicture()
{
    if (m_parts.closed)
        return;
    m_parts.showPictureWindow();
}

PictureSurface &WindowsHost::picture() { return m_parts.picture.surface(); }

PanelTexts WindowsHost::panelTexts() const { return m_parts.fields.panelTexts(); }
bool WindowsHost::insetShown() const { return m_parts.fields.insetShown(); }
bool WindowsHost::snapshotsOn() const { return m_parts.fields.snapshotsOn(); }
QString WindowsHost::extraName() const { return m_parts.fields.extraName(); }
TrailColourSettings WindowsHost::trailColour() const { return m_parts.fields.trailColour(); }

void WindowsHost::setDrawCommandsEnabled(bool enabled)
{
    m_parts.enableDrawCommands(enabled);
    // The commands come back when a drawing ends, however it ends. The screen
    // follows the picture at each message pass, but the last step draws after
    // the last pass: its pixels are handed on now.
    if (enabled) {
        m_parts.picture.followPicture();
        m_parts.player.follow();
    }
}

// The windows stay usable during the pause: it is a wait in a local event
// loop, not a sleep.
void WindowsHost::pause(std::int32_t milliseconds) { Player::waitFor(milliseconds); }

void WindowsHost::pumpMessages()
{
    m_parts.picture.followPicture();
    m_parts.player.follow();
    QCoreApplication::processEvents();
}

void WindowsHost::holdWhilePaused()
{
    m_parts.player.holdWhilePaused([this] { return stopFlag() != 0; });
}

// A beam of thousands of files takes a while to load: the windows go on
// meanwhile, the picture window tells how far it is, and "停止" ends it.
void WindowsHost::runLoad(LoadControl &control, const std::function<void()> &load)
{
    BackgroundLoad::run(control, load, m_parts.wait, m_parts.bar, [this] { return stopFlag() != 0; });
}

void WindowsHost::showOverlays(std::shared_ptr<const PictureOverlays> overlays)
{
    switch (overlays->leftOut()) {
    case PictureOverlays::LeftOut::Nothing:
        break;
    case PictureOverlays::LeftOut::ColourBar:
        m_parts.bar.showStatus(tr("图上没有色标的地方（局部图以外），没有画出"));
        break;
    case PictureOverlays::LeftOut::Legend:
        m_parts.bar.showStatus(tr("图上没有图例的地方（局部图以外），没有画出"));
        break;
    }
    m_parts.picture.setOverlays(std::move(overlays));
}

DrawingLog *WindowsHost::drawingLog() { return &m_parts.player.log(); }

void WindowsHost::drawingOutcome(const std::vector<DrawnFile> &files) { m_parts.notes.take(files); }

int WindowsHost::entryCount() const { return m_parts.list.entryCount(); }
QString WindowsHost::entryCaption(int position) const { return m_parts.list.captionAt(position); }
std::uint64_t WindowsHost::entryId(int position) const { return m_parts.list.idAt(position); }
std::uint64_t WindowsHost::listRevision() const { return m_parts.list.revision(); }
