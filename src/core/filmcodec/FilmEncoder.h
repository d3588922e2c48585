/*
 * Declares an encoder that takes pictures one at a time for a film and owns the FFmpeg codec,
 * format and scaler objects it works with. The frame size and frame count are not kept separately
 * but read from the canvas and the next timestamp.
 */
#pragma once

#include "FilmEncoding.h"
#include "FilmFormat.h"
#include "LibavPointers.h"
#include "ScreenFit.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The film encoder on FFmpeg's libraries.
class FilmEncoder : public FilmEncoding
{
public:
    FilmEncoder(const FilmSettings &settings, QSize pictureSize, const std::vector<QRgb> &palette,
                const QByteArray &path);
    ~FilmEncoder() override;
    FilmEncoder(const FilmEncoder &) = delete;
    FilmEncoder &operator=(const FilmEncoder &) = delete;

    void encode(const QImage &picture) override;
    void repeat() override;
    void finish() override;
    QSize frameSize() const override { return m_canvas.size(); }
    // The next timestamp doubles as the count: it starts at 0, so this holds only while each frame
    // moves it by exactly one.
    std::int64_t frameCount() const override { return m_nextPts; }

private:
    void openEncoder(const FilmSettings &settings, QSize pictureSize, const QByteArray &path);
    Libav::Frame newFrame() const;
    void convert(const QImage &picture);
    void index(const QImage &picture, uint8_t *out, std::ptrdiff_t stride) const;
    void send(AVFrame *frame);
    [[noreturn]] void fail(const QString &reason) const;
    void check(int code) const;
    void written() const;
    void abandon() noexcept;

    QString m_fileName;
    FilmFormat m_format;
    ScreenFit m_fit; // the frame size asked for, or none
    int m_scale;
    QImage m_canvas; // the enlarged, padded picture, where it is needed
    Libav::Output m_output;
    Libav::Codec m_codec;
    // Borrowed: a stream belongs to its format context and is freed with m_output, so it must not
    // be freed here.
    AVStream *m_stream = nullptr;
    Libav::Frame m_frame;
    Libav::Packet m_packet;
    Libav::Scaler m_scaler;
    Libav::Frame m_small; // the picture in Y'CbCr 4:4:4, at even scales
    std::vector<QRgb> m_palette;
    // An index is one byte, so at most 256 palette entries can be told apart.
    std::unordered_map<QRgb, uint8_t> m_indexOf;
    std::vector<uint8_t> m_smallIndices; // the picture's palette indices, when enlarged
    std::int64_t m_nextPts = 0;
    bool m_headerWritten = false;
    bool m_finished = false;
};
