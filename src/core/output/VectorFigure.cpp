#include "VectorFigure.h"

#include "PlotFrame.h"
#include "SafeFile.h"
#include "VelliskError.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <map>

namespace {

// The pixels of one line of a trajectory, gathered into subpaths: a subpath
// runs through pixels that touch (sides or corners) and share one colour.
class FigurePathBuilder
{
public:
    // Marks other than single pixels: `width` the stroke, `joinAll` every
    // point joined to the one before, touching or not.
    FigurePathBuilder(std::vector<VectorFigure::Path> &paths, int width = 1, bool joinAll = false)
        : m_paths(paths), m_first(paths.size()), m_width(width), m_joinAll(joinAll)
    {
    }

    void add(const std::vector<FigureTrajectory::Point> &line)
    {
        for (const FigureTrajectory::Point &p : line) {
            if (m_joinAll && !m_chain.empty()) {
                if (p.colour == m_colour) {
                    if (p.pixel != m_chain.back())
                        m_chain.push_back(p.pixel);
                    continue;
                }
                // At a change of colour the line to the point is the old
                // colour's, and the new colour's starts there: unbroken.
                m_chain.push_back(p.pixel);
                flush();
                m_chain.push_back(p.pixel);
                m_colour = p.colour;
                continue;
            }
            if (!m_chain.empty() && p.colour == m_colour) {
                const QPoint last = m_chain.back();
                const QPoint step = p.pixel - last;
                if (step.isNull())
                    continue; // the same pixel again adds nothing
                if (std::abs(step.x()) <= 1 && std::abs(step.y()) <= 1) {
                    // A step in the same direction as the one before only
                    // lengthens the segment.
                    if (m_chain.size() >= 2 && step == m_lastStep)
                        m_chain.back() = p.pixel;
                    else
                        m_chain.push_back(p.pixel);
                    m_lastStep = step;
                    continue;
                }
            }
            flush();
            m_chain.push_back(p.pixel);
            m_colour = p.colour;
        }
        // The plot's line and the inset's never join.
        flush();
    }

    // A head's dot: three rows of three pixels.
    void addHead(const FigureTrajectory::Point &head)
    {
        QPainterPath &path = pathOf(head.colour);
        for (int row = -1; row <= 1; ++row) {
            path.moveTo(middle(head.pixel + QPoint(-1, row)));
            path.lineTo(middle(head.pixel + QPoint(1, row)));
        }
    }

private:
    static constexpr qreal LoneLength = 1.0 / 128;
    static QPointF middle(QPoint pixel) { return QPointF(pixel.x() + 0.5, pixel.y() + 0.5); }

    void flush()
    {
        if (m_chain.empty())
            return;
        QPainterPath &path = pathOf(m_colour);
        path.moveTo(middle(m_chain.front()));
        // A lone pixel is a segment of almost no length (a path drops one of
        // none), which the square ends make a pixel wide and high.
        if (m_chain.size() == 1)
            path.lineTo(middle(m_chain.front()) + QPointF(LoneLength, 0));
        for (std::size_t i = 1; i < m_chain.size(); ++i)
            path.lineTo(middle(m_chain[i]));
        m_chain.clear();
    }

    QPainterPath &pathOf(BgrColour colour)
    {
        for (std::size_t i = m_first; i < m_paths.size(); ++i) {
            if (m_paths[i].colour == colour)
                return m_paths[i].path;
        }
        m_paths.push_back({QPainterPath(), colour, m_width, m_joinAll});
        return m_paths.back().path;
    }

    std::vector<VectorFigure::Path> &m_paths;
    std::size_t m_first; // this trajectory's first path
    std::vector<QPoint> m_chain;
    QPoint m_lastStep; // from the chain's last pixel but one to its last
    BgrColour m_colour = 0;
    int m_width;
    bool m_joinAll;
};

// Each point's square of side n: a stroke of width n, square-capped, of
// almost no length, centred where the picture's square is (a pixel's
// middle for an odd side, its bottom-right corner for an even one).
void addSquares(std::vector<VectorFigure::Path> &paths, const std::vector<FigureTrajectory::Point> &points, int side)
{
    const qreal shift = side % 2 == 1 ? 0.5 : 1.0;
    for (const FigureTrajectory::Point &p : points) {
        if (paths.empty() || paths.back().colour != p.colour || paths.back().smooth || paths.back().width != side)
            paths.push_back({QPainterPath(), p.colour, side, false});
        const QPointF centre(p.pixel.x() + shift, p.pixel.y() + shift);
        paths.back().path.moveTo(centre);
        paths.back().path.lineTo(centre + QPointF(1.0 / 128, 0));
    }
}

} // namespace

std::optional<VectorFigure::Format> VectorFigure::formatOfName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/')))
        return std::nullopt;
    const QString ext = fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("svg"))
        return Format::Svg;
    if (ext == QLatin1String("pdf"))
        return Format::Pdf;
    return std::nullopt;
}

VectorFigure::VectorFigure(QSize size, const PanelTexts &texts, bool insetOn,
                           const std::vector<FigureTrajectory> &trajectories, const MarkStyle &marks)
    : m_size(size), m_texts(texts), m_insetOn(insetOn)
{
    for (const FigureTrajectory &t : trajectories) {
        if (marks.isDefault()) {
            FigurePathBuilder builder(m_paths);
            builder.add(t.plot);
            builder.add(t.inset);
            for (const FigureTrajectory::Point &head : t.heads)
                builder.addHead(head);
            continue;
        }
        if (marks.lines) {
            FigurePathBuilder lines(m_paths, marks.lineWidth, true);
            lines.add(t.plot);
            lines.add(t.inset);
        }
        if (marks.pointSize > 1 || !marks.lines) {
            addSquares(m_paths, t.plot, marks.pointSize);
            addSquares(m_paths, t.inset, marks.pointSize);
        }
        FigurePathBuilder heads(m_paths);
        for (const FigureTrajectory::Point &head : t.heads)
            heads.addHead(head);
    }
}

void VectorFigure::paint(QPainter &painter) const
{
    PlotFrame::paint(painter, m_size, m_texts, m_insetOn, PlotFrame::Strokes::Centred);
    painter.setBrush(Qt::NoBrush);
    for (const Path &p : m_paths) {
        QPen pen(QColor::fromRgb(toRgb(p.colour)), p.width, Qt::SolidLine, p.smooth ? Qt::RoundCap : Qt::SquareCap,
                 p.smooth ? Qt::RoundJoin : Qt::MiterJoin);
        pen.setCosmetic(false);
        painter.setPen(pen);
        painter.drawPath(p.path);
    }
    if (m_overlays)
        m_overlays->paint(painter, m_overlayStep);
}

void VectorFigure::setOverlays(std::shared_ptr<const PictureOverlays> overlays, int step)
{
    m_overlays = std::move(overlays);
    m_overlayStep = step;
}

QByteArray VectorFigure::encoded(Format format) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(m_size);
        svg.setViewBox(QRect(QPoint(0, 0), m_size));
        // At the screen's 96 per inch a browser shows one pixel per pixel.
        svg.setResolution(96);
        QPainter painter(&svg);
        paint(painter);
    } else {
        QPdfWriter pdf(&buffer);
        // One point per pixel: the page is the picture's size.
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(m_size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&pdf);
        paint(painter);
    }
    return bytes;
}

void VectorFigure::write(const QString &fileName, Format format) const
{
    const QByteArray bytes = encoded(format);
    if (bytes.isEmpty())
        throw VelliskError(QStringLiteral("Cannot create file ") + fileName);
    SafeFile(fileName).commit(bytes.constData(), std::size_t(bytes.size()));
}
