#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <memory>
#include <optional>

// The JPEG library's own encode of a picture: quality 90, 4:2:0 colour,
// baseline Huffman coding and the accurate integer DCT (the IJG defaults at
// that quality), whatever the picture's pixel layout.
namespace LibraryJpeg {

// The encoder's own buffer, freed with the library's allocator.
class Encoded
{
public:
    const char *data() const { return reinterpret_cast<const char *>(m_data.get()); }
    std::size_t size() const { return m_size; }

private:
    friend std::optional<Encoded> encode(const QImage &picture);
    struct Free
    {
        void operator()(unsigned char *buffer) const;
    };
    std::unique_ptr<unsigned char, Free> m_data;
    std::size_t m_size = 0;
};

// Nothing when the picture cannot be encoded.
std::optional<Encoded> encode(const QImage &picture);
// The same as bytes; empty when the picture cannot be encoded.
QByteArray encodeBytes(const QImage &picture);

} // namespace LibraryJpeg
