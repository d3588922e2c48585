#pragma once

#include "StepLabels.h"

#include <QIcon>
#include <QObject>

class PictureToolBar;
class Player;
class QAction;
class QLabel;
class QSlider;
class QWidget;

// The player's controls on the picture window's bar: first step, one step
// back, play/pause, one step forward, last step, the timeline and its
// "步 k / 800" with the file's own label of the step ("TIMESTEP 155600").
// The keys (Home, ←, Space, →, End) are shortcuts of the
// picture window only; the bar's controls never take the keyboard focus.
class PlayerControls : public QObject
{
    Q_OBJECT
public:
    PlayerControls(Player *player, PictureToolBar *bar, QWidget *window);

    QAction *firstAction() const { return m_first; }
    QAction *backAction() const { return m_back; }
    QAction *playAction() const { return m_play; }
    QAction *forwardAction() const { return m_forward; }
    QAction *lastAction() const { return m_last; }
    QSlider *timeline() const { return m_timeline; }
    QLabel *stepText() const { return m_stepText; }

private:
    void refresh();

    Player *m_player;
    QAction *m_first;
    QAction *m_back;
    QAction *m_play;
    QAction *m_forward;
    QAction *m_last;
    QSlider *m_timeline;
    QLabel *m_stepText;
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    // The labels of the drawing shown, read once per drawing.
    StepLabels::Labels m_labels;
};
