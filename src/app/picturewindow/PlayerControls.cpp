#include "PlayerControls.h"

#include "ErrorReport.h"
#include "PictureToolBar.h"
#include "Player.h"

#include <QAction>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QWidget>

namespace {

constexpr int LastStep = DrawingLog::Steps - 1;

QAction *mediaAction(QWidget *window, const QIcon &icon, const QString &text, Qt::Key key)
{
    auto *a = new QAction(icon, text, window);
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(QStringLiteral("%1 (%2)").arg(text, a->shortcut().toString(QKeySequence::NativeText)));
    return a;
}

} // namespace

PlayerControls::PlayerControls(Player *player, PictureToolBar *bar, QWidget *window)
    : QObject(window), m_player(player)
{
    // The play/pause button's two faces, made once: a style makes each icon
    // afresh from its image, far too costly for every step of a drawing.
    const QStyle *style = window->style();
    m_playIcon = style->standardIcon(QStyle::SP_MediaPlay);
    m_pauseIcon = style->standardIcon(QStyle::SP_MediaPause);
    m_first = mediaAction(window, style->standardIcon(QStyle::SP_MediaSkipBackward), tr("第一步"), Qt::Key_Home);
    m_back = mediaAction(window, style->standardIcon(QStyle::SP_MediaSeekBackward), tr("后退一步"), Qt::Key_Left);
    m_play = mediaAction(window, m_playIcon, tr("播放/暂停"), Qt::Key_Space);
    m_forward = mediaAction(window, style->standardIcon(QStyle::SP_MediaSeekForward), tr("前进一步"), Qt::Key_Right);
    m_last = mediaAction(window, style->standardIcon(QStyle::SP_MediaSkipForward), tr("最后一步"), Qt::Key_End);
    for (QAction *a : {m_first, m_back, m_play, m_forward, m_last}) {
        window->addAction(a);
        bar->addControl(a);
    }
    m_first->setObjectName(QStringLiteral("PlayerFirst"));
    m_back->setObjectName(QStringLiteral("PlayerBack"));
    m_play->setObjectName(QStringLiteral("PlayerPlay"));
    m_forward->setObjectName(QStringLiteral("PlayerForward"));
    m_last->setObjectName(QStringLiteral("PlayerLast"));

    m_timeline = new QSlider(Qt::Horizontal, window);
    m_timeline->setObjectName(QStringLiteral("PlayerTimeline"));
    m_timeline->setRange(0, LastStep);
    m_timeline->setPageStep(50);
    // A fixed width: the rest of the bar is the status line's.
    m_timeline->setFixedWidth(160);
    m_timeline->setToolTip(tr("时间轴：拖动可回放"));
    bar->addControl(m_timeline);
    m_stepText = new QLabel(window);
    m_stepText->setObjectName(QStringLiteral("PlayerStep"));
    // Wide enough for the longest text, so the bar does not jump as it
    // counts; of a fixed size, so that a new count does not lay the whole bar
    // out again (its status line's text measured anew) at every step.
    const QString longest = tr("步 %1 / %2").arg(888).arg(LastStep);
    m_stepText->setText(longest);
    m_stepText->setFixedSize(m_stepText->fontMetrics().horizontalAdvance(longest) + 8, m_stepText->sizeHint().height());
    bar->addControl(m_stepText);

    ErrorReport::connect(m_first, &QAction::triggered, this, [this] { m_player->first(); });
    ErrorReport::connect(m_back, &QAction::triggered, this, [this] { m_player->stepBack(); });
    ErrorReport::connect(m_play, &QAction::triggered, this, [this] { m_player->togglePlay(); });
    ErrorReport::connect(m_forward, &QAction::triggered, this, [this] { m_player->stepForward(); });
    ErrorReport::connect(m_last, &QAction::triggered, this, [this] { m_player->last(); });
    // Dragging pauses; the position the user moved to is shown at once.
    ErrorReport::connect(m_timeline, &QSlider::sliderPressed, this, [this] { m_player->pause(); });
    ErrorReport::connect(m_timeline, &QSlider::actionTriggered, this,
                         [this] { m_player->seek(m_timeline->sliderPosition()); });
    ErrorReport::connect(m_timeline, &QSlider::sliderReleased, this, [this] { refresh(); });
    ErrorReport::connect(m_player, &Player::changed, this, [this] { refresh(); });
    refresh();
}

void PlayerControls::refresh()
{
    const DrawingLog &log = m_player->log();
    const bool has = log.hasDrawing();
    const int shown = std::max(log.shownStep(), 0);
    const bool playing = m_player->playing();
    const QIcon &face = playing ? m_pauseIcon : m_playIcon;
    if (m_play->icon().cacheKey() != face.cacheKey())
        m_play->setIcon(face);
    for (QAction *a : {m_first, m_back, m_play, m_forward, m_last})
        a->setEnabled(has);
    m_timeline->setEnabled(has);
    // The timeline spans the drawing's own steps.
    const int lastStep = log.drawingSteps() - 1;
    if (m_timeline->maximum() != lastStep)
        m_timeline->setMaximum(lastStep);
    if (!m_timeline->isSliderDown())
        m_timeline->setValue(shown);
    const QString entry = log.firstEntryShown();
    if (entry != m_labels.entry() || log.selection() != m_labels.selection())
        m_labels = StepLabels::Labels(entry, log.selection());
    const QString own = has ? StepLabels::textOf(m_labels.at(shown)) : QString();
    const QString text = own.isEmpty() ? tr("步 %1 / %2").arg(shown).arg(lastStep)
                                       : tr("步 %1 / %2 · %3").arg(shown).arg(lastStep).arg(own);
    // The label grows to hold a file's label, once per drawing at most.
    const int width = m_stepText->fontMetrics().horizontalAdvance(text) + 8;
    if (width > m_stepText->width())
        m_stepText->setFixedWidth(width);
    m_stepText->setText(text);
}
