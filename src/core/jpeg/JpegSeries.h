#pragma once

#include <QByteArray>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>

// Encodes the pictures of a snapshot series, one after another. Each result
// is byte for byte the JPEG that LibraryJpeg::encode gives for the same
// picture (quality 90, 4:2:0, baseline, accurate DCT), but only the 16x16
// pixel blocks that changed since the previous picture go through colour
// conversion and the DCT again (ForwardTransform): a growing trail changes a
// few hundred pixels per snapshot, so the time per snapshot stays small.
// The entropy coding is redone only for the macroblocks that changed and
// those right after them; the rest of the coded data is copied over.
//
// The series codes whole pictures itself as well, under a header it checked
// once per process: its transform and coding of a small picture of every
// colour must give the library's own bytes, or the library encodes every
// picture. VELLISK_JPEG_CODER=library in the environment leaves every
// picture of the series started then to the library, without the check. The first picture, a picture of another size or layout, and a
// picture that changed in more than a quarter of its blocks are encoded
// whole. Sizes whose last block row or column would need the encoder's dummy
// blocks are left to the library.
class JpegSeries
{
public:
    JpegSeries();
    ~JpegSeries();
    JpegSeries(const JpegSeries &) = delete;
    JpegSeries &operator=(const JpegSeries &) = delete;

    // An empty result when the picture cannot be encoded.
    QByteArray encode(const QImage &picture);
    // The same, told that no pixel outside mayHaveChanged differs from the
    // previous picture's, so that only those parts are compared.
    QByteArray encode(const QImage &picture, const QRegion &mayHaveChanged);
    // The same, told where the picture changed since the series' previous
    // one: every pixel that differs lies inside `changed`, so nothing is
    // compared and no copy of the previous picture is kept. Without a
    // previous picture of the same size and layout it is encoded whole.
    QByteArray encodeChanged(const QImage &picture, const QRegion &changed);
    // The same in two halves, so that the file can be put together on another
    // thread: the pixels are read and the changed macroblocks transformed and
    // coded here; the function returned assembles the file, into the buffer
    // it is given when that is big enough. Each runs once; those of a series
    // run one at a time, in the order they were made, and all of them before
    // the series' next encode(). They may outlive the series.
    using Assemble = std::function<QByteArray(QByteArray buffer)>;
    Assemble encodeLater(const QImage &picture, const QRegion &changed);

    // The encoder a series checks its own coding against, once per process
    // when the first series starts, and leaves every picture to when they
    // differ (saying so once on standard error): the JPEG library's
    // (LibraryJpeg). A test may put another in place before the first series.
    using Reference = QByteArray (*)(const QImage &picture);
    static void setReference(Reference reference);

    // How the last picture was encoded: the number of 16x16 blocks transformed
    // again, or -1 when it was encoded whole.
    int lastBlocksTransformed() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
