#include "OptionsPanel.h"

#include "FieldGroup.h"
#include "OverlayGroup.h"
#include "SelectionGroup.h"
#include "TrailColourGroup.h"

#include <QEvent>
#include <QVBoxLayout>

OptionsPanel::OptionsPanel(QWidget *parent)
    : QFrame(parent), Selection(new SelectionGroup(this)), TrailColour(new TrailColourGroup(this)),
      Overlays(new OverlayGroup(this)), Field(new FieldGroup(this))
{
    setObjectName(QStringLiteral("OptionsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 2);
    column->setSpacing(2);
    for (QWidget *group : std::initializer_list<QWidget *>{Selection, TrailColour, Overlays, Field})
        column->addWidget(group);
    column->addStretch(1);
}

bool OptionsPanel::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    // A group asking for other room reaches its parent as a layout request.
    if (event->type() == QEvent::LayoutRequest && sizeHint() != m_needed) {
        const bool first = !m_needed.isValid();
        m_needed = sizeHint();
        if (!first)
            emit neededSizeChanged();
    }
    return handled;
}
