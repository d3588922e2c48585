/*
 * Demuxes a film, decodes its best video stream from the first packet to the last and gathers the
 * findings in one FilmInfo. The stream's declared properties are copied once the decoder is open;
 * the frame count and times then grow as frames come out. Each frame is lent to the callback,
 * which can pass it to rgbOf for a picture that outlives it.
 */
#pragma once

// Reads a film back with the libraries that wrote it: what its stream says
// about itself, and every frame as the decoder gives it.

#include "LibavPointers.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

struct FilmInfo
{
    // Stays false, with the fields below at their defaults, when the file, its video stream or the
    // decoder cannot be opened.
    bool opened = false;
    QString codec;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    AVColorRange colorRange = AVCOL_RANGE_UNSPECIFIED;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    int frames = 0;
    // A frame without a timestamp is counted in frames but adds nothing here, so this can be the
    // shorter of the two.
    std::vector<std::int64_t> pts; // in hundredths of a second
};

// Calls `onFrame` with each decoded frame, in order.
inline FilmInfo readFilm(const QString &fileName, const std::function<void(const AVFrame &)> &onFrame = {})
{
    FilmInfo info;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, fileName.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return info;
    Libav::Input input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return info;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return info;
    const AVStream *stream = raw->streams[index];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    Libav::Codec codec(avcodec_alloc_context3(decoder));
    // Must come before avcodec_open2: the decoder may need the stream's size, format and extra
    // data to start.
    avcodec_parameters_to_context(codec.get(), stream->codecpar);
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return info;
    info.opened = true;
    info.codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.frameRate = stream->avg_frame_rate;
    info.colorSpace = stream->codecpar->color_space;
    info.colorRange = stream->codecpar->color_range;
    info.pixelFormat = AVPixelFormat(stream->codecpar->format);

    Libav::Packet packet(av_packet_alloc());
    Libav::Frame frame(av_frame_alloc());
    // One packet may yield no frame or several, so frames are taken until the decoder has none
    // ready.
    auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            ++info.frames;
            // With a time base of 1/25, a pts of 3 becomes 12.
            if (frame->pts != AV_NOPTS_VALUE)
                info.pts.push_back(av_rescale_q(frame->pts, stream->time_base, AVRational{1, 100}));
            if (onFrame)
                onFrame(*frame);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index)
            avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        drain();
    }
    // A null packet marks the end of input and makes the decoder release the frames it still holds
    // back, for instance for reordering.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return info;
}

// A decoded frame in 32-bit RGB, for formats that decode to RGB (GIF).
inline QImage rgbOf(const AVFrame &frame)
{
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    // On a little-endian machine Format_RGB32 lies in memory as B, G, R, X, which BGRA matches.
    Libav::Scaler scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    uint8_t *planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return image;
}
