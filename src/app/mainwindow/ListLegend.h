#pragma once

#include "FilePalette.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <optional>

class FileListView;
class Player;

// The list as the key to the picture: each entry shows a small swatch of the
// colour it was last drawn in since the picture was last reset, asked for by
// the entry's id as the list paints. It lives as long as its player, and
// takes its swatches off the list when it goes.
class ListLegend : public QObject
{
    Q_OBJECT
public:
    ListLegend(Player *player, FileListView *list);
    ~ListLegend() override;

    // The colour an entry shows, if any.
    std::optional<BgrColour> colourOf(std::uint64_t entryId) const;

    // Repaints the list when the colours have changed.
    void update();

private:
    QIcon swatchOf(std::uint64_t entryId) const;
    QIcon swatch(BgrColour colour) const;

    Player *m_player;
    QPointer<FileListView> m_list;
    std::uint64_t m_revision = ~std::uint64_t(0);
    mutable std::map<BgrColour, QIcon> m_swatches;
};
