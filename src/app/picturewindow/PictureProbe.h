#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class PictureToolBar;
class PictureView;
class Player;

// The magnifying glass: the status line shows the world coordinates under the
// mouse (the inset's inside its square) to the digits one pixel resolves, and
// the trajectory point that set the pixel there, if any. A click on such a
// pixel selects the list entry that drew it.
class PictureProbe : public QObject
{
    Q_OBJECT
public:
    PictureProbe(PictureView *view, Player *player, PictureToolBar *bar,
                 std::function<void(std::uint64_t entryId)> selectEntry);

    // The status text for a pixel of the picture.
    QString describe(QPoint pixel) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The status text's two halves: where the pixel lies, and the point that set it.
    struct Description
    {
        QString where;
        QString point;
        QString whole() const;
    };
    Description describeParts(QPoint pixel) const;

    void showFor(const std::optional<QPoint> &pixel);

    PictureView *m_view;
    Player *m_player;
    PictureToolBar *m_bar;
    std::function<void(std::uint64_t)> m_selectEntry;
    std::optional<QPoint> m_under; // the pixel under the mouse
};
