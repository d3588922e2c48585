#pragma once

#include <QString>

#include <optional>

// What a film's name asks for, by its extension in any case: H.264 in MP4,
// VP9 in WebM, or a lossless GIF, and what each of them allows.
class FilmFormat
{
public:
    enum class Kind { Mp4, WebM, Gif };

    // None for any other extension.
    static std::optional<FilmFormat> fromFileName(const QString &fileName);
    // Throws VelliskError "Cannot create file <name>: ..." for any other.
    static FilmFormat of(const QString &fileName);

    Kind kind() const { return m_kind; }
    // The extensions the save dialog offers, in order, and their filters.
    static QString filters();

    // Scale 2 keeps a single coloured pixel's colour through 4:2:0 chroma
    // subsampling, which a GIF does not have.
    int defaultScale() const { return m_kind == Kind::Gif ? 1 : 2; }
    // A GIF counts its delays in hundredths of a second; browsers slow
    // anything below two of them down to a tenth.
    int maxFps() const { return m_kind == Kind::Gif ? 50 : 120; }
    // YUV 4:2:0 needs even sides; a GIF keeps the exact size.
    bool evenSides() const { return m_kind != Kind::Gif; }
    bool paletted() const { return m_kind == Kind::Gif; }

    const char *muxerName() const;
    const char *encoderName() const;

    static constexpr int MaxPaletteColours = 256;

private:
    explicit FilmFormat(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};
