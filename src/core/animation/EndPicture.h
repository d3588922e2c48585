#pragma once

#include "FilePalette.h"
#include "InsetMap.h"
#include "NothingDrawnReason.h"
#include "PixelGrid.h"
#include "PlotMap.h"
#include "PointSelection.h"
#include "TrailStyle.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class PictureSurface;

// The picture a whole run leaves behind, drawn without its steps. When
// nobody watches the steps (no window, snapshot, film, pause or log), only
// the last colour each pixel gets matters. Each thread keeps, per pixel, the
// latest of its writes in the run's order, and the picture takes the latest
// of all threads. So every file is drawn as soon as it is read, on all
// threads, and no table of all the points is ever held: the picture is the
// one the run's own loop draws, to the bit.
class EndPicture
{
public:
    enum class Order {
        // A beam: step by step, and in a step by list position, plot before
        // inset. A file's points are read as the beam's tables read them.
        Lockstep,
        // One file after another, each to its end, all in its own colour: a
        // pixel's last write is from the last file in the list that reaches
        // it. A file's points are read as a single file's drawing reads
        // them: a number missing at the end keeps the one before it.
        FileAfterFile,
    };

    struct Entry
    {
        int position; // in the list
        QString fileName;
        BgrColour colour;
    };

    // A run over `positions` list positions and `steps` steps; false when
    // the order of its writes does not fit the per-pixel key.
    static bool fits(Order order, int positions, int steps);
    // Whether the end picture can show trails of this style: a beam any,
    // files one after another only unfaded and unmarked ones.
    static bool draws(Order order, const TrailStyle &trail);

    // The mappings for a picture of the given size; the inset is drawn when on.
    // Each file gives its selected points (SelectedPoints).
    EndPicture(Order order, const PlotMap &plot, const InsetMap &inset, bool insetOn, QSize picture, int positions,
               int steps, const PointSelection &selection = {}, const TrailStyle &trail = {});

    // Reads the entries' files on `threads` threads (0: the loading default)
    // and draws their points on the picture. After each group of files the
    // caller's thread calls progress(files done). Returns the z of the last
    // point read, as reading the files one after another leaves it. With
    // drewInside, it gets per entry 1 when a point of it landed on the
    // picture, else 0; with seen, per entry that drew nothing what the
    // drawing saw of its points.
    std::optional<float> draw(PictureSurface &picture, const std::vector<Entry> &entries, int threads = 0,
                              const std::function<void(std::size_t done)> &progress = {},
                              std::vector<std::uint8_t> *drewInside = nullptr,
                              std::vector<NothingDrawnReason::Seen> *seen = nullptr) const;

private:
    Order m_order;
    PlotMap m_plotMap; // for the pixels off the picture a head's dot reaches
    PixelGrid m_plot;
    InsetMap m_inset;
    std::optional<PixelGrid> m_insetGrid;
    int m_positions;
    int m_steps;
    PointSelection m_selection;
    TrailStyle m_trail;
};
