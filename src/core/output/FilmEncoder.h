#pragma once

#include "FilmFormat.h"
#include "FilmSettings.h"
#include "LibavPointers.h"
#include "SafeFile.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Encodes pictures into a film file, one call per frame, on the caller's
// thread. The film is written as a temporary file beside its name and takes
// the name only when finish() has written it completely; an encoder that is
// destroyed before that removes it. Every failure throws VelliskError:
// "Cannot create file <name>" when the file cannot be made, "Cannot write
// file <name>: <reason>" when the encoder or the disk fails.
class FilmEncoder
{
public:
    // `palette` lists every colour a GIF's pictures may hold (at most 256);
    // other formats ignore it.
    FilmEncoder(const FilmSettings &settings, QSize pictureSize, const std::vector<QRgb> &palette);
    ~FilmEncoder();
    FilmEncoder(const FilmEncoder &) = delete;
    FilmEncoder &operator=(const FilmEncoder &) = delete;

    // A 32-bit picture of the size given at the start.
    void encode(const QImage &picture);
    // The previous frame once more.
    void repeat();
    void finish();

    // The film's frame size: the enlarged picture, padded to even sides
    // where the format needs it.
    QSize frameSize() const { return m_canvas.size(); }
    std::int64_t frameCount() const { return m_nextPts; }

private:
    void openEncoder(const FilmSettings &settings, QSize pictureSize);
    void convert(const QImage &picture);
    void send(AVFrame *frame);
    [[noreturn]] void fail(const QString &reason) const;
    void check(int code) const;

    QString m_fileName;
    FilmFormat m_format;
    int m_scale;
    SafeFile m_file;
    QImage m_canvas; // the enlarged, padded picture, where it is needed
    Libav::Output m_output;
    Libav::Codec m_codec;
    AVStream *m_stream = nullptr;
    Libav::Frame m_frame;
    Libav::Packet m_packet;
    Libav::Scaler m_scaler;
    Libav::Frame m_small; // the picture in Y'CbCr 4:4:4, at even scales
    std::vector<QRgb> m_palette;
    std::unordered_map<QRgb, uint8_t> m_indexOf;
    std::int64_t m_nextPts = 0;
    bool m_finished = false;
};
