#pragma once

#include "FigureTrajectory.h"
#include "FilePalette.h"
#include "MarkStyle.h"
#include "PanelTexts.h"
#include "PictureOverlays.h"

#include <QByteArray>
#include <QPainterPath>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The picture as a vector figure (SVG or PDF): the frame drawn as the
// picture draws it, and each trajectory as lines through its pixels'
// middles, stroked one pixel wide with square ends so that they cover the
// picture's own pixels. A trajectory is one path in its colour (its heads'
// dots included); where its colour changes from point to point, one path
// per colour. Marks other than single pixels are drawn alike: each point a
// square of its size, and with lines every point joined to the one before,
// by a smooth line of the lines' width with round joins.
class VectorFigure
{
public:
    enum class Format { Svg, Pdf };
    // The format a name's extension stands for (.svg or .pdf, any case).
    static std::optional<Format> formatOfName(const QString &fileName);

    // A figure of the given size, its frame from the panel's fields.
    VectorFigure(QSize size, const PanelTexts &texts, bool insetOn, const std::vector<FigureTrajectory> &trajectories,
                 const MarkStyle &marks = {});

    struct Path
    {
        QPainterPath path;
        BgrColour colour;
        int width = 1;
        // A line through points rather than through touching pixels.
        bool smooth = false;
    };
    // In drawing order: later paths lie over earlier ones.
    const std::vector<Path> &paths() const { return m_paths; }
    QSize size() const { return m_size; }

    // Paints the figure on a painter whose units are the picture's pixels.
    // A frame field that does not convert throws, as the picture's frame does.
    void paint(QPainter &painter) const;
    QByteArray encoded(Format format) const;
    // Written safely (SafeFile): any failure throws "Cannot create file <name>".
    void write(const QString &fileName, Format format) const;

    // What is drawn over the picture as it shows drawing step `step`, drawn
    // over the figure too; none by default.
    void setOverlays(std::shared_ptr<const PictureOverlays> overlays, int step);

private:
    std::shared_ptr<const PictureOverlays> m_overlays;
    int m_overlayStep = -1;
    QSize m_size;
    PanelTexts m_texts;
    bool m_insetOn;
    std::vector<Path> m_paths;
};
