#pragma once

#include "FilePalette.h"

#include <QIcon>
#include <QObject>

#include <cstdint>
#include <map>

class FileListView;
class Player;

// The list as the key to the picture: each entry shows a small swatch of the
// colour it was last drawn in since the picture was last reset.
class ListLegend : public QObject
{
    Q_OBJECT
public:
    ListLegend(Player *player, FileListView *list);

    // Brings the swatches up to date with what has been drawn.
    void update();

private:
    QIcon swatch(BgrColour colour);

    Player *m_player;
    FileListView *m_list;
    std::uint64_t m_revision = ~std::uint64_t(0);
    std::uint64_t m_listRevision = ~std::uint64_t(0);
    std::map<BgrColour, QIcon> m_swatches;
};
