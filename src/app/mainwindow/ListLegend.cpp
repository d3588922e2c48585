/*
 * Supplies the list with a small colour icon per entry, looked up by id at paint time in the
 * player's log. The player's signals lead to update(), which refreshes the legend and notifies the
 * model only if its revision moved; painting just reads the legend as it stands. Icons are built
 * once per colour and kept.
 */
#include "ListLegend.h"

#include "ErrorReport.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "Player.h"

#include <QPainter>
#include <QPixmap>

ListLegend::ListLegend(Player *player, FileListView *list)
    : QObject(player), m_player(player), m_list(list)
{
    // Asked for while the list paints: a failure leaves the entry plain.
    m_list->entries()->setSwatch([this](std::uint64_t entryId) {
        QIcon icon;
        ErrorReport::guard([&] { icon = swatchOf(entryId); });
        return icon;
    });
    ErrorReport::connect(m_player, &Player::followed, this, [this] { update(); });
    ErrorReport::connect(m_player, &Player::changed, this, [this] { update(); });
}

ListLegend::~ListLegend()
{
    // The callback captures this object, so it must be taken off before the object goes; the
    // pointer is null if the list was destroyed first.
    if (m_list)
        m_list->entries()->setSwatch(nullptr);
}

QIcon ListLegend::swatchOf(std::uint64_t entryId) const
{
    const auto colour = colourOf(entryId);
    return colour ? swatch(*colour) : QIcon();
}

QIcon ListLegend::swatch(BgrColour colour) const
{
    auto it = m_swatches.find(colour);
    if (it != m_swatches.end())
        return it->second;
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setPen(QColor(96, 96, 96)); // a rim, so that black and white swatches show too
        p.setBrush(QColor::fromRgb(toRgb(colour)));
        // The one-pixel outline covers pixels 1 to 10 of 12, leaving a clear pixel on each side.
        p.drawRect(1, 1, 9, 9);
    }
    return m_swatches.emplace(colour, QIcon(pixmap)).first->second;
}

std::optional<BgrColour> ListLegend::colourOf(std::uint64_t entryId) const
{
    const auto &legend = m_player->log().legendSoFar();
    const auto it = legend.find(entryId);
    if (it == legend.end())
        return std::nullopt;
    return it->second;
}

void ListLegend::update()
{
    m_player->log().legend(); // brought up to date with the writes
    const std::uint64_t revision = m_player->log().legendRevision();
    if (revision == m_revision)
        return;
    m_revision = revision;
    m_list->entries()->swatchesChanged();
}
