#pragma once

#include "DrawingLog.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class PictureView;

// Plays, pauses, steps and rewinds the drawing on the picture: the innermost
// running one, or the last one ended until the next starts or the picture is
// reset. A paused drawing waits in a local event loop at the point where it
// would draw its next step; rewinding replays the log onto the picture, and
// playing from a rewound step replays the logged steps at the drawing's pace
// before the drawing itself goes on.
class Player : public QObject
{
    Q_OBJECT
public:
    // delayMs gives the pause between two steps, read at each replayed step.
    Player(PictureView *view, std::function<std::int32_t()> delayMs, QObject *parent = nullptr);

    DrawingLog &log() { return m_log; }
    const DrawingLog &log() const { return m_log; }

    // Whether the target drawing plays (a running one that is not paused, or
    // an ended one being replayed).
    bool playing() const;
    // Whether the picture holds a step of the drawing the user chose: a
    // running drawing paused, or any drawing rewound.
    bool holdsStep() const;
    // That step, or -1 when the picture shows no held step.
    int heldStep() const { return holdsStep() ? m_log.shownStep() : -1; }

    void togglePlay();
    void play();
    void pause();
    void stepForward();
    void stepBack();
    void first();
    void last();
    // Shows step k; a drawing that was playing pauses.
    void seek(int k);
    // Every paused drawing goes on (the picture window was closed).
    void resumeAll();

    // Where the loops wait: returns once the innermost running drawing may
    // draw its next step, or at once when stopped() says the drawing is
    // being stopped, with the live picture shown.
    void holdWhilePaused(const std::function<bool()> &stopped);
    // The pause between two steps: a local event loop ended by a precise timer.
    static void waitFor(std::int32_t milliseconds);

    // The picture was reset; the mappings of its frame, if its fields
    // converted, and the plane it plots.
    void pictureReset(const std::optional<PlotMap> &plot, const std::optional<InsetMap> &inset,
                      const PointSelection &selection = {});

    // Tells the controls what changed; called at every pass of the pump.
    void follow();

signals:
    // The state shown by the controls changed.
    void changed();
    // A pass of the pump: the drawing may have drawn more.
    void followed();

private:
    void show(int k);
    void replayTick();
    void updateReplayTimer();

    PictureView *m_view;
    std::function<std::int32_t()> m_delayMs;
    DrawingLog m_log;
    QTimer m_replay; // one replayed step a tick, while playing a rewound drawing
    bool m_replayingEnded = false; // an ended drawing is being replayed
    int m_lastShown = -2;
    bool m_lastPlaying = false;
    bool m_lastHas = false;
};
