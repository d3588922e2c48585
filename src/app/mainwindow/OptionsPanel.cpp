#include "OptionsPanel.h"

#include "FieldGroup.h"
#include "OverlayGroup.h"
#include "SelectionGroup.h"
#include "TrailColourGroup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

OptionsPanel::OptionsPanel(QWidget *parent)
    : QFrame(parent), Selection(new SelectionGroup(this)), TrailColour(new TrailColourGroup(this)),
      Overlays(new OverlayGroup(this)), Field(new FieldGroup(this)), m_column(new QVBoxLayout),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("OptionsPanel"));
    m_column->setContentsMargins(2, 0, 2, 2);
    m_column->setSpacing(2);
    for (QWidget *group : std::initializer_list<QWidget *>{Selection, TrailColour, Overlays, Field})
        m_column->addWidget(group);
    m_column->addStretch(1);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { placeGroups(); });
}

OptionsPanel::~OptionsPanel() { delete m_column; }

// The groups' column, and the bar beside it where the window cannot make
// the panel as high.
QSize OptionsPanel::sizeHint() const
{
    // The column stands apart from the panel: no group's change reaches it
    // on its own.
    m_column->invalidate();
    const QSize column = m_column->sizeHint();
    const int frame = 2 * frameWidth();
    const bool scrolls = column.height() + frame > m_heightLimit;
    return QSize(column.width() + (scrolls ? m_bar->sizeHint().width() : 0) + frame, column.height() + frame);
}

QSize OptionsPanel::minimumSizeHint() const { return QSize(sizeHint().width(), 0); }

void OptionsPanel::ensureVisible(const QWidget *control)
{
    const QRect place(control->mapTo(this, QPoint(0, 0)), control->size());
    const QRect shown = contentsRect();
    if (place.bottom() > shown.bottom())
        m_bar->setValue(m_bar->value() + place.bottom() - shown.bottom());
    if (place.top() < shown.top())
        m_bar->setValue(m_bar->value() - (shown.top() - place.top()));
}

bool OptionsPanel::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    // A group asking for other room reaches its parent as a layout request.
    if (event->type() == QEvent::LayoutRequest) {
        placeGroups();
        if (sizeHint() != m_needed) {
            const bool first = !m_needed.isValid();
            m_needed = sizeHint();
            if (!first)
                emit neededSizeChanged();
        }
    }
    return handled;
}

void OptionsPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeGroups();
}

void OptionsPanel::wheelEvent(QWheelEvent *event)
{
    if (m_bar->isVisible())
        QCoreApplication::sendEvent(m_bar, event);
    else
        QFrame::wheelEvent(event);
}

// The column at its height, moved up by the bar's value; the bar shows,
// and widens the panel, only while the column is higher than the panel.
void OptionsPanel::placeGroups()
{
    const QRect shown = contentsRect();
    const int needed = m_column->sizeHint().height();
    const bool scrolls = needed > shown.height();
    m_bar->setVisible(scrolls);
    const int barWidth = scrolls ? m_bar->sizeHint().width() : 0;
    m_bar->setRange(0, std::max(0, needed - shown.height()));
    m_bar->setPageStep(shown.height());
    m_bar->setSingleStep(20);
    m_bar->setGeometry(shown.right() + 1 - barWidth, shown.top(), barWidth, shown.height());
    m_column->setGeometry(
        QRect(shown.left(), shown.top() - m_bar->value(), shown.width() - barWidth, std::max(needed, shown.height())));
}
