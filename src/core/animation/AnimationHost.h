#pragma once

#include "DrawnFile.h"
#include "PanelTexts.h"
#include "RunState.h"
#include "TrailColourSettings.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DrawingLog;
class LoadControl;
class PictureOverlays;
class PictureSurface;
class SnapshotWriter;

// What an animation needs from the program around it: the run state and
// flags, the panel's fields and check boxes, the file list, the picture and
// the message pump. The windows provide it for an interactive run; the batch
// renderer provides it without any window, so both draw with the same loop.
class AnimationHost
{
public:
    virtual ~AnimationHost() = default;

    virtual RunState &runState() = 0;
    virtual std::int32_t stopFlag() const = 0;
    virtual void setStopFlag(std::int32_t value) = 0;
    virtual bool resetPending() const = 0;
    virtual bool reloadPending() const = 0;
    virtual void setReloadPending(bool value) = 0;

    // Brings the picture up; showing it while hidden resets it.
    virtual void showPicture() = 0;
    virtual void resetPicture() = 0;
    virtual PictureSurface &picture() = 0;

    virtual PanelTexts panelTexts() const = 0;
    virtual bool insetShown() const = 0;    // "局部图"
    virtual bool snapshotsOn() const = 0;   // "连存"
    // The snapshots' frame size, the picture enlarged and centred on it
    // (ScreenFit); empty for the picture's own size.
    virtual QSize snapshotSize() const { return {}; }
    virtual QString extraName() const = 0;  // "附加名字"

    // Enables or disables "打开", "存图" and "全绘", in this order.
    virtual void setDrawCommandsEnabled(bool enabled) = 0;

    // The pause before a step draws, and one pass of the message pump, after
    // which the screen shows what was drawn so far.
    virtual void pause(std::int32_t milliseconds) = 0;
    virtual void pumpMessages() = 0;
    // Where a drawing waits while it is paused, right before it draws a step.
    virtual void holdWhilePaused() {}

    // Runs a load of many files to its end, or until it is cancelled: `load`
    // reads them, counting its files in `control`. By default it runs right
    // here and the caller waits; the windows run it on a thread of its own,
    // keep handling events meanwhile, show how far it is and cancel it when
    // the drawing is stopped.
    virtual void runLoad(LoadControl & /*control*/, const std::function<void()> &load) { load(); }

    // How trails look and what colour means; by default whole trails in the
    // files' palette colours.
    virtual TrailColourSettings trailColour() const { return {}; }

    // What is drawn over the picture wherever it goes out (the screen, films,
    // saved pictures), from the drawing that starts now on, until the next
    // one; never null. It shows the step last drawn, or the last step when a
    // drawing goes straight to its end picture.
    virtual void showOverlays(std::shared_ptr<const PictureOverlays> /*overlays*/) {}

    // Where the drawings log what they draw for the player; none without one.
    virtual DrawingLog *drawingLog() { return nullptr; }

    // Finishes the snapshot files of every run in the order taken.
    virtual SnapshotWriter &snapshotWriter() = 0;

    // True when nothing but the picture a drawing leaves matters: no step is
    // shown, paused for, saved or logged. A beam then draws each file as it
    // is read (the same picture, far faster), reporting files drawn so far.
    virtual bool onlyEndPictureMatters() const { return false; }
    virtual void filesDrawn(std::size_t /*done*/, std::size_t /*total*/) {}

    // Whether the picture of a step is looked at as the step ends (shown,
    // filmed). A drawing may leave the picture of another step behind what
    // its trails show and bring it up to date at a later step that is, and
    // before it ends.
    virtual bool looksAtStep(int /*step*/) const { return true; }
    // Called with the picture complete after each step of a drawing (after
    // its snapshot), and when a drawing ends, however it ends.
    virtual void stepDrawn(int /*step*/) {}
    virtual void drawingEnded() {}

    // After a drawing that ran to its end: each of its files, with why
    // nothing of it landed on the picture where nothing did. Listed files
    // that a drawing skips because they do not exist are told as well.
    virtual void drawingOutcome(const std::vector<DrawnFile> & /*files*/) {}

    // The file list. An entry keeps its id for as long as it stays in the
    // list; the revision changes whenever the list does.
    virtual int entryCount() const = 0;
    virtual QString entryCaption(int position) const = 0;
    virtual std::uint64_t entryId(int position) const = 0;
    virtual std::uint64_t listRevision() const = 0;
    // The captions of every entry, in the list's order.
    QStringList entryCaptions() const
    {
        QStringList captions;
        for (int p = 0; p < entryCount(); ++p)
            captions.append(entryCaption(p));
        return captions;
    }
};
