#pragma once

#include "ColourMap.h"
#include "FilePalette.h"
#include "OverlaySettings.h"
#include "PointLimit.h"
#include "TimeLabel.h"

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class QPainter;

// What is drawn over a drawing's picture on its way out: the title and time
// label in the top margin, the colour bar when colour means a quantity, the
// legend of the files when colour tells them apart. They are painted onto a
// copy (or a frame being encoded), never into the drawing's own pixels, so
// that trails, the player's log and picking see only trajectory writes.
// Everything lies inside the picture; the colour bar and the legend stay off
// the inset, and a title that would run into the time label or the inset
// moves to the widest stretch of the top row left free. Lengths and text
// scale with the picture (PictureLayout). Their text is the frame labels' face without smoothing, so a
// picture is the same on every system and adds no colours of its own.
class PictureOverlays
{
public:
    // The quantity colour shows and the range its map spans.
    struct Scale
    {
        QString name;
        ColourMap map;
        double low = 0;
        double high = 1;
        // The map spans the logarithms of low and high (both positive).
        bool logarithmic = false;
    };
    // A file as the legend names it, in its colour.
    struct Entry
    {
        QString name;
        BgrColour colour = 0;
    };
    // A text as drawn: what it says and the pixels its glyphs may cover.
    struct Text
    {
        QString text;
        QPoint corner; // top-left, where a painter puts it (left and top aligned)
        QRect ink;
    };
    // A key's place: its white box, the bar (colour bar only) and its texts.
    struct Key
    {
        QRect box;
        QRect bar;
        std::vector<Text> texts;
        std::vector<QRect> swatches; // the legend's, one per entry shown
    };

    // A drawing step as the drawn file tells it: its own time, or its own
    // step number (which the time label scales by dt); NaN for neither.
    struct FileStep
    {
        double value = std::numeric_limits<double>::quiet_NaN();
        bool isTime = false;
    };

    static constexpr int MaxLegendEntries = 16;

    // Draws nothing.
    PictureOverlays() = default;
    // For a picture of the given size whose drawing step s shows the files'
    // point firstStep + s × stride; `inset`, the inset's square when shown.
    // A bad time format throws VelliskError (see TimeLabel).
    PictureOverlays(const OverlaySettings &settings, QSize picture, std::int64_t firstStep = 0,
                    std::int64_t stride = 1, const std::optional<QRect> &inset = std::nullopt);

    // The time label tells drawing step s by fileSteps[s] where that has a
    // value; other steps are the files' point numbers × dt.
    void setFileSteps(std::vector<FileStep> fileSteps) { m_fileSteps = std::move(fileSteps); }
    // The steps of the drawing they are shown over.
    void setDrawingSteps(int steps) { m_drawingSteps = steps; }
    int drawingSteps() const { return m_drawingSteps; }

    // Colour shows this quantity: the colour bar, unless its corner is none.
    void setScale(const Scale &scale);
    // Colour tells these files apart: the legend, when it is asked for.
    // Names are shown without their folder.
    void setEntries(const std::vector<Entry> &entries);
    // The box's outline at each drawing step, in picture pixels (none at a
    // step without a box; past the last, the last one); drawn beneath the
    // texts and keys, off the inset.
    void setBoxLines(std::vector<std::vector<QLine>> linesByStep);
    // The inset's outline, and `region` (the part of the main field the
    // inset magnifies, in picture pixels; none: off the 32-bit range) in a
    // rectangle; both beneath the texts and keys.
    void setInsetFrame(const std::optional<QRect> &region);
    // Colour shows these categories: their legend in the colour bar's
    // place (unless its corner is none), names as given.
    void setCategories(const std::vector<Entry> &categories);

    // Whether anything is drawn at all; if not, pictures go out untouched.
    bool drawsAnything() const;
    // Paints over `picture` (of the size given) as it shows drawing step
    // `step`; a step below 0 is no drawing, and shows no time.
    void paint(QImage &picture, int step) const;
    // The same on any painter (a vector figure's) laid out as the picture.
    void paint(QPainter &painter, int step) const;
    // The picture with the overlays, or the picture itself (shared, not
    // copied) when there are none.
    QImage over(const QImage &picture, int step) const;
    // The rectangle `part` of over(picture, step), pixel for pixel, made
    // without copying the rest: a window repainting a few changed pixels.
    QImage overPart(const QImage &picture, int step, const QRect &part) const;
    // Every pixel paint() may change, whatever the step.
    QRegion area() const;

    const std::optional<Key> &colourBar() const { return m_colourBar; }
    const std::optional<Key> &legend() const { return m_legend; }
    // A key asked for that has no room wholly on the picture and off the
    // inset is left out; the drawing then says so, with this text
    // ("The colour bar is left out: ..."). Nothing is left out: empty.
    enum class LeftOut { Nothing, ColourBar, Legend };
    LeftOut leftOut() const { return m_leftOut; }
    QString leftOutText() const;
    // The time label's text at a step; empty without a label or a step.
    QString timeText(int step) const;
    // The top margin's texts as drawn at a step: title, time label.
    std::vector<Text> marginTexts(int step) const;

private:
    void placeKeys();
    QRect placed(QSize size) const;
    Key colourBarKey(const Scale &scale) const;
    Key legendKey(const std::vector<Entry> &entries) const;

    OverlaySettings m_settings;
    QSize m_picture;
    std::int64_t m_firstStep = 0;
    std::int64_t m_stride = 1;
    std::optional<QRect> m_inset;
    std::optional<TimeLabel> m_time;
    std::vector<FileStep> m_fileSteps;
    int m_drawingSteps = PointsPerTrajectory;
    std::optional<Scale> m_scale;
    std::vector<Entry> m_entries;
    bool m_categories = false;
    std::vector<std::vector<QLine>> m_boxLines;
    bool m_insetFrame = false;
    std::optional<QRect> m_insetRegion;
    std::optional<Key> m_colourBar;
    std::optional<Key> m_legend;
    LeftOut m_leftOut = LeftOut::Nothing;
    bool m_active = false;
};
