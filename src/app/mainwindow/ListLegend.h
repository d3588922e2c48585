#pragma once

#include "FilePalette.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <optional>

class FileListItem;
class FileListView;
class Player;

// The list as the key to the picture: each entry shows a small swatch of the
// colour it was last drawn in since the picture was last reset. The swatches
// are the icons the list's name delegate asks for as it paints, not data
// stored in the entries: changing an entry's data would make the sorted list
// sort itself again, which a running beam takes for a change of the list.
// It lives as long as its player, and takes its swatches off the list when
// it goes.
class ListLegend : public QObject
{
    Q_OBJECT
public:
    ListLegend(Player *player, FileListView *list);
    ~ListLegend() override;

    // The colour an entry shows, if any.
    std::optional<BgrColour> colourOf(const FileListItem *entry) const;

    // Repaints the list when the colours have changed.
    void update();

private:
    std::optional<BgrColour> colourOf(std::uint64_t id) const;
    QIcon swatchOf(const QModelIndex &entry) const;
    QIcon swatch(BgrColour colour) const;

    Player *m_player;
    QPointer<FileListView> m_list;
    std::uint64_t m_revision = ~std::uint64_t(0);
    mutable std::map<BgrColour, QIcon> m_swatches;
};
