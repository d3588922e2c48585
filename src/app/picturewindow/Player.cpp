/*
 * Steers a drawing log from the controls, a replay timer and the drawing's own loop, and has the
 * view follow the step the log shows. Whether it plays is worked out from the log plus one flag
 * for ended drawings, so play, pause and show finish by updating the timer and emitting changed.
 * Rewound steps advance in a chain: a tick calls show, which arms the next tick. A running drawing
 * instead waits inside holdWhilePaused until an event lets it go on.
 */
#include "Player.h"

#include "ErrorReport.h"
#include "PictureView.h"

#include <QEventLoop>

#include <algorithm>

Player::Player(PictureView *view, std::function<std::int32_t()> delayMs, QObject *parent)
    : QObject(parent), m_view(view), m_delayMs(std::move(delayMs))
{
    m_replay.setTimerType(Qt::PreciseTimer);
    // Armed anew for every replayed step, so a changed delay counts from the next one.
    m_replay.setSingleShot(true);
    ErrorReport::connect(&m_replay, &QTimer::timeout, this, [this] { replayTick(); });
}

bool Player::playing() const
{
    if (m_log.running())
        return !m_log.paused();
    return m_log.hasDrawing() && m_replayingEnded;
}

bool Player::holdsStep() const
{
    if (!m_log.hasDrawing() || playing())
        return false;
    return m_log.running() ? m_log.paused() : m_log.rewound();
}

void Player::togglePlay()
{
    if (playing())
        pause();
    else
        play();
}

void Player::play()
{
    if (m_log.running()) {
        m_log.setPaused(false);
    } else if (m_log.hasDrawing()) {
        // Playing an ended drawing from its end plays it again from the start.
        if (!m_log.rewound())
            m_log.showStep(m_view->surface(), 0);
        m_replayingEnded = true;
        m_view->followPicture();
    }
    updateReplayTimer();
    emit changed();
}

void Player::pause()
{
    m_log.setPaused(true);
    m_replayingEnded = false;
    updateReplayTimer();
    emit changed();
}

void Player::stepForward()
{
    pause();
    // Rewound at step 120, this shows step 121 from the log; on the live picture the drawing
    // itself has to make the next step.
    if (m_log.rewound())
        show(m_log.shownStep() + 1);
    else
        m_log.grantStep(); // the running drawing draws one more step
}

void Player::stepBack()
{
    pause();
    show(std::max(m_log.shownStep() - 1, 0));
}

void Player::first()
{
    pause();
    show(0);
}

// Does not pause first, so a running drawing that was playing plays on.
void Player::last() { show(m_log.liveStep()); }

void Player::seek(int k)
{
    pause();
    show(k);
}

void Player::resumeAll()
{
    m_log.resumeAll();
    m_log.showLive(m_view->surface());
    m_view->followPicture();
    updateReplayTimer();
    emit changed();
}

void Player::show(int k)
{
    if (!m_log.hasDrawing())
        return;
    m_log.showStep(m_view->surface(), k);
    // Cleared before the timer is updated, so playing() is already false and no further tick is
    // armed.
    if (!m_log.rewound() && !m_log.running())
        m_replayingEnded = false; // an ended drawing replayed to its end stops there
    m_view->followPicture();
    updateReplayTimer();
    emit changed();
}

void Player::updateReplayTimer()
{
    if (playing() && m_log.rewound()) {
        // A delay under way is left to run out; restarting it at each call would put off the next
        // step.
        if (!m_replay.isActive())
            m_replay.start(std::max(m_delayMs(), 0));
    } else {
        m_replay.stop();
    }
}

void Player::replayTick()
{
    if (playing() && m_log.rewound())
        show(m_log.shownStep() + 1);
}

void Player::holdWhilePaused(const std::function<bool()> &stopped)
{
    // Asks stopped() first, so a stop takes no step. The loop is entered only when this takeStep()
    // fails, so one call never takes two.
    if (!stopped() && !m_log.takeStep()) {
        emit changed();
        QEventLoop wait;
        // Each pass blocks until some event arrives, so a paused drawing
        // costs no processor time; whatever the events change is looked at
        // after each of them.
        while (!stopped() && !m_log.takeStep())
            wait.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The drawing goes on on the live picture, whatever was shown.
    if (m_log.rewound()) {
        m_log.showLive(m_view->surface());
        m_view->followPicture();
        updateReplayTimer();
        emit changed();
    }
}

void Player::waitFor(std::int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    // Other handlers run during this wait, so the player's state may have changed on return.
    QEventLoop wait;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    timer.start(milliseconds);
    wait.exec();
}

void Player::pictureReset(const std::optional<PlotMap> &plot, const std::optional<InsetMap> &inset,
                          const PointSelection &selection)
{
    m_log.pictureReset(m_view->surface(), plot, inset, selection);
    if (!m_log.hasDrawing())
        m_replayingEnded = false;
    updateReplayTimer();
    emit changed();
}

void Player::follow()
{
    // Left set, the flag would make this drawing count as playing once it ends.
    if (m_log.running())
        m_replayingEnded = false;
    const int shown = m_log.shownStep();
    const bool isPlaying = playing();
    const bool has = m_log.hasDrawing();
    if (shown != m_lastShown || isPlaying != m_lastPlaying || has != m_lastHas) {
        m_lastShown = shown;
        m_lastPlaying = isPlaying;
        m_lastHas = has;
        emit changed();
    }
    emit followed();
}
