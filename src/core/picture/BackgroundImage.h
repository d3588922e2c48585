#pragma once

#include <QImage>
#include <QString>
#include <QTransform>

#include <optional>

class PlotMap;
class QPainter;

// A still picture under the tracks (a microscope's or a camera's frame),
// laid in data units: its left and right edges at x0 and x1, its top and
// bottom rows at y0 and y1. Without an extent the image lies in its own pixel
// coordinates, y down (x from 0 to its width, y from 0 at the top row to its
// height), as trackers write positions. It is drawn with the frame, so every
// picture of the drawing (screen, snapshots, films, vector figures) has it
// and trails fade toward it.
class BackgroundImage
{
public:
    struct Extent
    {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };

    // "X0,X1,Y0,Y1", four finite numbers with X0 != X1 and Y0 != Y1; none
    // for anything else.
    static std::optional<Extent> parseExtent(const QString &text);

    // Reads the file; an extent text that is empty stands for the image's
    // pixel coordinates. Throws VelliskError naming the file and why.
    BackgroundImage(const QString &fileName, const QString &extent);

    const QImage &image() const { return m_image; }
    const Extent &extent() const { return m_extent; }

    // Where the image's pixels go on a picture whose mapping is `plot`
    // with the ranges' left and bottom ends xs and ys.
    QTransform toPicture(const PlotMap &plot, float xs, float ys) const;
    // Draws it, each picture pixel the image pixel under its middle.
    void paint(QPainter &painter, const PlotMap &plot, float xs, float ys) const;

private:
    QImage m_image;
    Extent m_extent;
};
