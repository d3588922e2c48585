/*
 * Gives each list entry an icon in the colour that the player's log holds for its id. The player's
 * signals call update(), which compares two revision numbers and walks the list only when either
 * has changed. A swatch is drawn once per colour and then kept.
 */
#include "ListLegend.h"

#include "FileListItem.h"
#include "FileListView.h"
#include "Player.h"

#include <QPainter>
#include <QPixmap>

ListLegend::ListLegend(Player *player, FileListView *list) : QObject(list), m_player(player), m_list(list)
{
    connect(m_player, &Player::followed, this, &ListLegend::update);
    connect(m_player, &Player::changed, this, &ListLegend::update);
}

QIcon ListLegend::swatch(BgrColour colour)
{
    auto it = m_swatches.find(colour);
    if (it != m_swatches.end())
        return it->second;
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    {
        // The painter must end before the pixmap is copied into an icon, hence the inner scope.
        QPainter p(&pixmap);
        p.setPen(QColor(96, 96, 96)); // a rim, so that black and white swatches show too
        p.setBrush(QColor::fromRgb(toRgb(colour)));
        p.drawRect(1, 1, 9, 9);
    }
    return m_swatches.emplace(colour, QIcon(pixmap)).first->second;
}

void ListLegend::update()
{
    const auto &legend = m_player->log().legend();
    const std::uint64_t revision = m_player->log().legendRevision();
    // Entries added since need their swatch (or none) as much as changed colours.
    if (revision == m_revision && m_list->revision() == m_listRevision)
        return;
    m_revision = revision;
    m_listRevision = m_list->revision();
    for (int i = 0; i < m_list->entryCount(); ++i) {
        FileListItem *entry = m_list->entryAt(i);
        const auto it = legend.find(entry->id());
        // An entry absent from the legend gets an empty icon, which clears any swatch it had.
        entry->setIcon(0, it == legend.end() ? QIcon() : swatch(it->second));
    }
}
