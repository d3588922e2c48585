#pragma once

#include <QFrame>

#include <limits>

class FieldGroup;
class OverlayGroup;
class QScrollBar;
class QVBoxLayout;
class SelectionGroup;
class TrailColourGroup;

// The extended options, beside the panel: the point selection, the trail
// and colour, the labels drawn over the picture, and the field and the
// points' marks, one group under the
// other at the widths their values need. Its height follows the window;
// what the groups leave free stays at the bottom. A window lower than the
// groups need (a small screen) scrolls them, the bar at the panel's right.
class OptionsPanel : public QFrame
{
    Q_OBJECT
public:
    explicit OptionsPanel(QWidget *parent);
    ~OptionsPanel() override;

    SelectionGroup *Selection;
    TrailColourGroup *TrailColour;
    OverlayGroup *Overlays;
    FieldGroup *Field;

    // The highest the window can make the panel (its screen's room): the
    // panel it keeps lower than the groups need is wider by the bar.
    void setHeightLimit(int limit) { m_heightLimit = limit; }
    int heightLimit() const { return m_heightLimit; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Scrolls the groups until the given control of theirs shows whole.
    void ensureVisible(const QWidget *control);
    QScrollBar *scrollBar() const { return m_bar; }

signals:
    // The room the groups need changed (着色 offered a long column name):
    // the window makes it.
    void neededSizeChanged();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The groups' column, held apart from the panel so that it can stand
    // higher than the panel and move with the bar.
    QVBoxLayout *m_column;
    QScrollBar *m_bar;
    QSize m_needed;
    int m_heightLimit = std::numeric_limits<int>::max();

    void placeGroups();
};
