#include "FilmEncoder.h"

#include "PixelScale.h"
#include "VelliskError.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

QSize canvasSize(QSize picture, int scale, const ScreenFit &fit, const FilmFormat &format)
{
    if (fit.frame().isValid())
        return fit.frame();
    QSize size = picture * scale;
    if (format.evenSides())
        size += QSize(size.width() & 1, size.height() & 1);
    return size;
}

// The picture's pixels as libswscale names them: QImage keeps RGB32 as one
// 0xffRRGGBB word per pixel, B, G, R, 0xff in memory on a little-endian machine.
constexpr AVPixelFormat PicturePixels =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;

} // namespace

FilmEncoder::FilmEncoder(const FilmSettings &settings, QSize pictureSize, const std::vector<QRgb> &palette,
                         const QByteArray &path)
    : m_fileName(settings.fileName),
      m_format(FilmFormat::of(settings.fileName)),
      m_fit(settings.size.isValid() ? ScreenFit(pictureSize, settings.size) : ScreenFit()),
      m_scale(m_fit.fits() ? m_fit.factor() : settings.scaleFor(m_format)),
      m_canvas(canvasSize(pictureSize, m_scale, m_fit, m_format), QImage::Format_RGB32),
      m_palette(palette)
{
    if (settings.size.isValid() && !m_fit.fits())
        fail(QStringLiteral("a frame of %1 x %2 is smaller than the picture, %3 x %4")
                 .arg(settings.size.width())
                 .arg(settings.size.height())
                 .arg(pictureSize.width())
                 .arg(pictureSize.height()));
    if (m_format.evenSides() && (m_canvas.width() % 2 != 0 || m_canvas.height() % 2 != 0))
        fail(QStringLiteral("a frame of %1 x %2 has an odd side, which MP4 and WebM films cannot have")
                 .arg(m_canvas.width())
                 .arg(m_canvas.height()));
    if (m_canvas.isNull())
        fail(QStringLiteral("out of memory"));
    // The padding row or column is white, and stays so: frames only ever
    // cover the enlarged picture.
    m_canvas.fill(Qt::white);
    if (m_format.paletted()) {
        if (m_palette.size() > std::size_t(FilmFormat::MaxPaletteColours))
            fail(QStringLiteral("the pictures have more than %1 colours").arg(FilmFormat::MaxPaletteColours));
        for (QRgb &c : m_palette)
            c |= 0xFF000000u;
        for (std::size_t i = 0; i < m_palette.size(); ++i)
            m_indexOf.emplace(m_palette[i], uint8_t(i));
        // An enlarged picture is indexed at its own size and its indices
        // enlarged: the same frame, a square of the scale's work the less.
        if (!m_fit.fits() && m_scale > 1)
            m_smallIndices.resize(std::size_t(pictureSize.width()) * std::size_t(pictureSize.height()));
    }
    openEncoder(settings, pictureSize, path);
}

FilmEncoder::~FilmEncoder()
{
    abandon();
}

// A muxer holds what its trailer frees (the GIF muxer its last packet): a
// film given up after its header gets the trailer too, its writes dropped.
void FilmEncoder::abandon() noexcept
{
    if (!m_headerWritten || m_finished)
        return;
    m_finished = true;
    if (m_output->pb->error >= 0)
        m_output->pb->error = AVERROR_EXIT;
    av_write_trailer(m_output.get());
}

void FilmEncoder::fail(const QString &reason) const
{
    throw VelliskError(QStringLiteral("Cannot write file %1: %2").arg(m_fileName, reason));
}

void FilmEncoder::check(int code) const
{
    if (code < 0)
        fail(QString::fromStdString(Libav::errorText(code)));
}

void FilmEncoder::openEncoder(const FilmSettings &settings, QSize pictureSize, const QByteArray &path)
{
    // Errors come back as codes and are reported with the file's name; the
    // libraries' progress talk would only clutter the terminal.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext *output = nullptr;
    check(avformat_alloc_output_context2(&output, nullptr, m_format.muxerName(), path.constData()));
    m_output.reset(output);

    const AVCodec *codec = avcodec_find_encoder_by_name(m_format.encoderName());
    if (!codec)
        fail(QStringLiteral("this FFmpeg has no %1 encoder").arg(QLatin1String(m_format.encoderName())));
    m_stream = avformat_new_stream(output, nullptr);
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_stream || !m_codec)
        fail(QStringLiteral("out of memory"));

    AVCodecContext *c = m_codec.get();
    c->width = m_canvas.width();
    c->height = m_canvas.height();
    c->time_base = AVRational{1, settings.fps};
    c->framerate = AVRational{settings.fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    Libav::Options options;
    switch (m_format.kind()) {
    case FilmFormat::Kind::Mp4:
        options.set("preset", "medium");
        options.set("crf", "18");
        break;
    case FilmFormat::Kind::WebM:
        // Constant quality: CRF with no bitrate target.
        c->bit_rate = 0;
        options.set("crf", "31");
        options.set("row-mt", "1");
        options.set("cpu-used", "4");
        break;
    case FilmFormat::Kind::Gif:
        break;
    }
    if (m_format.paletted()) {
        c->pix_fmt = AV_PIX_FMT_PAL8;
    } else {
        // Converted with the BT.709 matrix into limited range, and tagged so.
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->color_range = AVCOL_RANGE_MPEG;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT709;
    }
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(c, codec, options.get()));
    check(avcodec_parameters_from_context(m_stream->codecpar, c));
    m_stream->time_base = c->time_base;
    m_stream->avg_frame_rate = c->framerate;

    m_packet.reset(av_packet_alloc());
    if (!m_packet)
        fail(QStringLiteral("out of memory"));
    m_frame = newFrame();

    if (!m_format.paletted() && m_scale % 2 == 0 && !m_fit.fits()) {
        // At an even scale every 2 x 2 block of the frame is one pixel of the
        // picture: the picture is converted at its own size to full-resolution
        // Y'CbCr, whose luma is then enlarged by the scale and whose chroma is
        // already the block's (enlarged by half the scale). A quarter of the
        // conversion work, and the same frame as converting the enlarged picture.
        m_small.reset(av_frame_alloc());
        if (!m_small)
            fail(QStringLiteral("out of memory"));
        m_small->format = AV_PIX_FMT_YUV444P;
        m_small->width = pictureSize.width();
        m_small->height = pictureSize.height();
        check(av_frame_get_buffer(m_small.get(), 0));
        m_scaler.reset(sws_getContext(pictureSize.width(), pictureSize.height(), PicturePixels, pictureSize.width(),
                                      pictureSize.height(), AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr));
    } else if (!m_format.paletted()) {
        // Each 2 x 2 block's chroma is the average of its four pixels.
        m_scaler.reset(sws_getContext(c->width, c->height, PicturePixels, c->width, c->height, c->pix_fmt, SWS_AREA,
                                      nullptr, nullptr, nullptr));
    }
    if (!m_format.paletted()) {
        if (!m_scaler)
            fail(QStringLiteral("no conversion to YUV"));
        const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // Full-range RGB in, limited-range YUV out.
        sws_setColorspaceDetails(m_scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }

    check(avio_open(&output->pb, path.constData(), AVIO_FLAG_WRITE));
    Libav::Options muxing;
    if (m_format.kind() == FilmFormat::Kind::Mp4)
        muxing.set("movflags", "+faststart");
    check(avformat_write_header(output, muxing.get()));
    m_headerWritten = true;
    try {
        written();
    } catch (...) {
        abandon();
        throw;
    }
}

// Whatever the muxer has given the output goes to the file now: a write
// that fails (a full disk) stops the film at once, not after every frame
// is encoded into the output's buffer (a small film's whole size).
void FilmEncoder::written() const
{
    avio_flush(m_output->pb);
    check(m_output->pb->error);
}

void FilmEncoder::convert(const QImage &picture)
{
    AVFrame *f = m_frame.get();
    if (m_small) {
        const uint8_t *planes[1] = {picture.constBits()};
        const int strides[1] = {int(picture.bytesPerLine())};
        AVFrame *s = m_small.get();
        sws_scale(m_scaler.get(), planes, strides, 0, picture.height(), s->data, s->linesize);
        PixelScale::scalePlane<uint8_t>(s->data[0], s->linesize[0], s->width, s->height, m_scale, f->data[0],
                                        f->linesize[0]);
        for (int plane = 1; plane < 3; ++plane)
            PixelScale::scalePlane<uint8_t>(s->data[plane], s->linesize[plane], s->width, s->height, m_scale / 2,
                                            f->data[plane], f->linesize[plane]);
        return;
    }
    if (m_format.paletted()) {
        // Every colour keeps its own palette entry: the GIF is lossless.
        auto *entries = reinterpret_cast<uint32_t *>(f->data[1]);
        std::fill_n(entries, 256, 0xFF000000u);
        for (std::size_t i = 0; i < m_palette.size(); ++i)
            entries[i] = m_palette[i];
        if (!m_smallIndices.empty()) {
            index(picture, m_smallIndices.data(), picture.width());
            PixelScale::scalePlane<uint8_t>(m_smallIndices.data(), picture.width(), picture.width(), picture.height(),
                                            m_scale, f->data[0], f->linesize[0]);
            return;
        }
    }
    if (m_fit.fits())
        m_fit.draw(picture, m_canvas);
    else
        PixelScale::scaleInto(picture, m_scale, m_canvas);
    if (!m_format.paletted()) {
        const uint8_t *planes[1] = {m_canvas.constBits()};
        const int strides[1] = {int(m_canvas.bytesPerLine())};
        sws_scale(m_scaler.get(), planes, strides, 0, m_canvas.height(), f->data, f->linesize);
        return;
    }
    index(m_canvas, f->data[0], f->linesize[0]);
}

// Each pixel's palette index, a row of `stride` bytes a line of the picture.
void FilmEncoder::index(const QImage &picture, uint8_t *out, std::ptrdiff_t stride) const
{
    for (int y = 0; y < picture.height(); ++y, out += stride) {
        const auto *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        QRgb last = in[0] + 1;
        uint8_t lastIndex = 0;
        for (int x = 0; x < picture.width(); ++x) {
            if (in[x] != last) {
                const auto found = m_indexOf.find(in[x]);
                if (found == m_indexOf.end())
                    fail(QStringLiteral("colour #%1 is not in the film's palette").arg(in[x] & 0xFFFFFF, 6, 16, QLatin1Char('0')));
                last = in[x];
                lastIndex = found->second;
            }
            out[x] = lastIndex;
        }
    }
}

// A frame of the codec's format and size, with buffers of its own.
Libav::Frame FilmEncoder::newFrame() const
{
    const AVCodecContext *c = m_codec.get();
    Libav::Frame frame(av_frame_alloc());
    if (!frame)
        fail(QStringLiteral("out of memory"));
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    frame->color_range = c->color_range;
    frame->color_primaries = c->color_primaries;
    frame->color_trc = c->color_trc;
    frame->colorspace = c->colorspace;
    check(av_frame_get_buffer(frame.get(), 0));
    return frame;
}

void FilmEncoder::encode(const QImage &picture)
{
    // The encoder may still hold the previous frame's buffers (the GIF
    // encoder keeps the last frame to compare with). Every pixel of the
    // frame is written anew, so it gets new buffers rather than a copy of
    // those, which a writable frame would cost.
    if (!av_frame_is_writable(m_frame.get()))
        m_frame = newFrame();
    convert(picture);
    repeat();
}

void FilmEncoder::repeat()
{
    m_frame->pts = m_nextPts++;
    send(m_frame.get());
}

void FilmEncoder::send(AVFrame *frame)
{
    check(avcodec_send_frame(m_codec.get(), frame));
    for (;;) {
        const int got = avcodec_receive_packet(m_codec.get(), m_packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return;
        check(got);
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // Takes the packet's data, leaving it blank for the next one.
        check(av_interleaved_write_frame(m_output.get(), m_packet.get()));
        written();
    }
}

void FilmEncoder::finish()
{
    if (m_finished)
        return;
    send(nullptr);
    check(av_write_trailer(m_output.get()));
    check(avio_closep(&m_output->pb));
    m_finished = true;
}
