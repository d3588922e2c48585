#include "JpegSeries.h"

#include "BitBuilder.h"
#include "ForwardTransform.h"
#include "JpegAssembly.h"
#include "LibraryJpeg.h"

#include <QRegion>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int McuSide = 16; // 4:2:0: four luminance blocks and one of each colour difference

// The natural (row by row) index of the k-th coefficient in zigzag order.
constexpr int NaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The zigzag position of each coefficient in natural order.
constexpr std::array<std::uint8_t, 64> ZigzagOrder = [] {
    std::array<std::uint8_t, 64> order{};
    for (int k = 0; k < 64; ++k)
        order[std::size_t(NaturalOrder[k])] = std::uint8_t(k);
    return order;
}();

struct HuffmanTable
{
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> size{}; // 0: no code for the symbol
};

int bitLength(std::uint32_t magnitude) { return magnitude ? 32 - std::countl_zero(magnitude) : 0; }


// The coded AC coefficients of one block: they depend on nothing else, so
// they are coded once when the block changes.
void codeAc(const std::int16_t *block, const HuffmanTable &ac, Bits &into)
{
    BitBuilder b(into);
    // Most coefficients are 0: find the others in natural order, where the
    // test is cheap, then move only those bits to their zigzag places.
    std::uint64_t natural = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + i + 8));
        const __m128i isZero = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        natural |= std::uint64_t(~_mm_movemask_epi8(isZero) & 0xFFFF) << i;
    }
#else
    for (int i = 0; i < 64; ++i)
        natural |= std::uint64_t(block[i] != 0) << i;
#endif
    natural &= ~std::uint64_t(1); // the DC is coded apart
    std::uint64_t nonZero = 0; // bit k: the k-th coefficient in zigzag order
    for (; natural; natural &= natural - 1)
        nonZero |= std::uint64_t(1) << ZigzagOrder[std::size_t(std::countr_zero(natural))];
    int previous = 0;
    while (nonZero) {
        const int k = std::countr_zero(nonZero);
        nonZero &= nonZero - 1;
        int run = k - previous - 1;
        for (; run > 15; run -= 16)
            b.put(ac.code[0xF0], ac.size[0xF0]);
        const int v = block[NaturalOrder[k]];
        const int n = bitLength(std::uint32_t(v < 0 ? -v : v));
        const std::size_t symbol = std::size_t((run << 4) + n);
        b.put((std::uint32_t(ac.code[symbol]) << n) | (std::uint32_t(v < 0 ? v - 1 : v) & ((1u << n) - 1)),
              ac.size[symbol] + n);
        previous = k;
    }
    if (previous < 63)
        b.put(ac.code[0], ac.size[0]); // end of block
}

void codeDc(int diff, const HuffmanTable &dc, BitBuilder &b)
{
    const int n = bitLength(std::uint32_t(diff < 0 ? -diff : diff));
    b.put((std::uint32_t(dc.code[std::size_t(n)]) << n) | (std::uint32_t(diff < 0 ? diff - 1 : diff) & ((1u << n) - 1)),
          dc.size[std::size_t(n)] + n);
}

using Block = std::array<std::int16_t, 64>;

struct Plane
{
    int width = 0; // in blocks
    int height = 0;
    std::vector<Block> blocks;
    std::vector<Bits> ac;
    const HuffmanTable *acTable = nullptr;

    void reset(int w, int h, const HuffmanTable &table)
    {
        width = w;
        height = h;
        acTable = &table;
        blocks.assign(std::size_t(w) * std::size_t(h), Block{});
        Bits empty;
        codeAc(Block{}.data(), table, empty);
        ac.assign(blocks.size(), empty);
    }
    int dc(std::size_t i) const { return blocks[i][0]; }
    // Returns whether the block changed.
    bool set(int bx, int by, const std::int16_t *coefficients)
    {
        Block &block = blocks[std::size_t(by) * std::size_t(width) + std::size_t(bx)];
        if (std::memcmp(block.data(), coefficients, sizeof(Block)) == 0)
            return false;
        std::memcpy(block.data(), coefficients, sizeof(Block));
        codeAc(block.data(), *acTable, ac[std::size_t(by) * std::size_t(width) + std::size_t(bx)]);
        return true;
    }
};

// Where the frame header (SOF0) starts in a JPEG's header, or -1.
qsizetype framePosition(const QByteArray &header)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(header.constData());
    for (qsizetype pos = 2; pos + 9 <= header.size(); pos += 2 + (bytes[pos + 2] << 8 | bytes[pos + 3])) {
        if (bytes[pos] != 0xFF)
            return -1;
        if (bytes[pos + 1] == 0xC0)
            return pos;
    }
    return -1;
}

struct Segment
{
    std::uint8_t marker;
    const std::uint8_t *data;
    int length;
};

} // namespace


// A picture's file, or what the assembly needs to make it.
struct Pending
{
    QByteArray bytes;
    std::shared_ptr<const JpegPatch> patch;
};

class JpegSeries::Private
{
public:
    Pending encodeImage(const QImage &picture, const QRegion *mayHaveChanged);
    Pending encodeChanged(const QImage &picture, const QRegion &changed);
    Pending encodeWhole(const QImage &picture);
    Pending encodeMacroblocks(const QImage &picture, const std::vector<int> &targets);
    std::vector<int> macroblocksIn(const QRegion &region) const;
    static const QByteArray &checkedHeader();
    static QByteArray referenceEncode(const QImage &picture) { return reference.load()(picture); }

    static inline std::atomic<Reference> reference = LibraryJpeg::encodeBytes;
    // Read when the series starts: VELLISK_JPEG_CODER=library leaves every
    // picture to the library, without the self-check.
    const bool ownCoder = qgetenv("VELLISK_JPEG_CODER") != "library";
    bool parseHeader(const QByteArray &jpeg);
    void transform(const QImage &picture, int mcu, bool wholePicture);
    std::shared_ptr<const JpegPatch> collect(bool whole);
    void codeMcu(std::size_t m, BitBuilder &b) const;
    QByteArray finish(Pending pending);

    bool ready = false; // the state below describes the previous picture
    QImage previous; // a copy, when pictures come without word of what changed
    QByteArray header; // everything before the entropy-coded data
    QSize size; // the picture's, as the header gives it
    int mcuColumns = 0;
    int mcuRows = 0;
    std::optional<ForwardTransform> forward;
    // Most macroblocks are of one colour; the last such one's blocks.
    std::optional<QRgb> uniformColour;
    ForwardTransform::Block uniformBlocks[6];
    std::array<Plane, 3> planes;
    std::vector<std::uint8_t> mcuChanged; // since the previous patch
    std::array<int, 3> dcTable{};
    std::array<int, 3> acTable{};
    std::array<HuffmanTable, 4> dcTables;
    std::array<HuffmanTable, 4> acTables;
    int lastTransformed = -1;
    // Used by the assembly halves alone, on whichever thread runs them; they
    // own it with the series, so that it lives as long as the last of them.
    std::shared_ptr<JpegAssembly> assembly = std::make_shared<JpegAssembly>();
};

JpegSeries::JpegSeries() : d(std::make_unique<Private>()) {}

void JpegSeries::setReference(Reference reference) { Private::reference = reference; }

JpegSeries::~JpegSeries() = default;

int JpegSeries::lastBlocksTransformed() const { return d->lastTransformed; }

QByteArray JpegSeries::encode(const QImage &picture) { return d->finish(d->encodeImage(picture, nullptr)); }

QByteArray JpegSeries::encode(const QImage &picture, const QRegion &mayHaveChanged)
{
    return d->finish(d->encodeImage(picture, &mayHaveChanged));
}

QByteArray JpegSeries::encodeChanged(const QImage &picture, const QRegion &changed)
{
    return d->finish(d->encodeChanged(picture, changed));
}

JpegSeries::Assemble JpegSeries::encodeLater(const QImage &picture, const QRegion &changed)
{
    // Called once: the bytes are moved out, so that the file's buffer is not
    // shared with anything left behind on this thread.
    return [assembly = d->assembly, pending = d->encodeChanged(picture, changed)](QByteArray buffer) mutable {
        return pending.patch ? assembly->apply(*pending.patch, std::move(buffer)) : std::move(pending.bytes);
    };
}

QByteArray JpegSeries::Private::finish(Pending pending)
{
    return pending.patch ? assembly->apply(*pending.patch) : std::move(pending.bytes);
}

// The caller tells which parts changed, so no copy of the previous picture
// is kept to compare with.
Pending JpegSeries::Private::encodeChanged(const QImage &picture, const QRegion &changed)
{
    Pending pending;
    if (ready && picture.size() == size && picture.format() == QImage::Format_RGB32)
        pending = encodeMacroblocks(picture, macroblocksIn(changed));
    else
        pending = encodeWhole(picture);
    previous = QImage();
    return pending;
}

Pending JpegSeries::Private::encodeImage(const QImage &picture, const QRegion *mayHaveChanged)
{
    if (!ready || picture.format() != previous.format() || picture.size() != previous.size()) {
        Pending pending = encodeWhole(picture);
        previous = ready ? picture.copy() : QImage();
        return pending;
    }

    // Compares and then takes over the pixels of one macroblock row's part.
    const int width = picture.width();
    std::vector<std::uint8_t> changed(std::size_t(mcuColumns) * std::size_t(mcuRows), 0);
    auto compare = [&](int y, int fromMcu, int toMcu) {
        const uchar *now = picture.constScanLine(y);
        uchar *before = previous.scanLine(y);
        const int x0 = fromMcu * McuSide;
        const std::size_t bytes = std::size_t(std::min(toMcu * McuSide, width) - x0) * 4;
        if (std::memcmp(now + x0 * 4, before + x0 * 4, bytes) == 0)
            return;
        std::uint8_t *row = changed.data() + std::size_t(y / McuSide) * std::size_t(mcuColumns);
        for (int mx = fromMcu; mx < toMcu; ++mx) {
            const int x = mx * McuSide;
            const int n = std::min(McuSide, width - x);
            if (std::memcmp(now + x * 4, before + x * 4, std::size_t(n) * 4) != 0)
                row[mx] = 1;
        }
        std::memcpy(before + x0 * 4, now + x0 * 4, bytes);
    };
    if (mayHaveChanged) {
        for (const QRect &r : *mayHaveChanged) {
            const QRect in = r & picture.rect();
            if (in.isEmpty())
                continue;
            const int fromMcu = in.left() / McuSide;
            const int toMcu = in.right() / McuSide + 1;
            for (int y = in.top(); y <= in.bottom(); ++y)
                compare(y, fromMcu, toMcu);
        }
    } else {
        for (int y = 0; y < picture.height(); ++y)
            compare(y, 0, mcuColumns);
    }

    std::vector<int> targets;
    for (int i = 0; i < int(changed.size()); ++i) {
        if (changed[std::size_t(i)])
            targets.push_back(i);
    }
    Pending pending = encodeMacroblocks(picture, targets);
    if (lastTransformed < 0)
        previous = ready ? picture.copy() : QImage();
    return pending;
}

std::vector<int> JpegSeries::Private::macroblocksIn(const QRegion &region) const
{
    std::vector<std::uint8_t> in(std::size_t(mcuColumns) * std::size_t(mcuRows), 0);
    for (const QRect &r : region) {
        const QRect inside = r & QRect(0, 0, mcuColumns * McuSide, mcuRows * McuSide);
        for (int my = inside.top() / McuSide; !inside.isEmpty() && my <= inside.bottom() / McuSide; ++my)
            for (int mx = inside.left() / McuSide; mx <= inside.right() / McuSide; ++mx)
                in[std::size_t(my) * std::size_t(mcuColumns) + std::size_t(mx)] = 1;
    }
    std::vector<int> targets;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i])
            targets.push_back(int(i));
    }
    return targets;
}

Pending JpegSeries::Private::encodeMacroblocks(const QImage &picture, const std::vector<int> &targets)
{
    if (targets.size() * 4 > std::size_t(mcuColumns) * std::size_t(mcuRows))
        return encodeWhole(picture);
    for (const int m : targets)
        transform(picture, m, false);
    lastTransformed = int(targets.size());
    return Pending{{}, collect(false)};
}

// The header of the library's encode of a small picture of every colour, with
// cut edge blocks and an even height, once this coder gave the library's own
// bytes for it; empty if it did not, and the library encodes every picture.
// Checked once, when the first series starts.
const QByteArray &JpegSeries::Private::checkedHeader()
{
    static const QByteArray header = [] {
        QImage probe(42, 26, QImage::Format_RGB32);
        std::uint32_t state = 12345;
        for (int y = 0; y < probe.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(probe.scanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                line[x] = (state >> 28) < 4 ? qRgb(255 * (x & 1), 255 * (y & 1), 0) : 0xFF000000u | (state >> 8);
            }
        }
        const QByteArray jpeg = referenceEncode(probe);
        Private coder;
        bool agrees = !jpeg.isEmpty() && coder.parseHeader(jpeg);
        if (agrees) {
            for (int m = 0; m < coder.mcuColumns * coder.mcuRows; ++m)
                coder.transform(probe, m, true);
            agrees = coder.finish(Pending{{}, coder.collect(true)}) == jpeg;
        }
        if (agrees)
            return coder.header;
        std::fputs("vellisk: the JPEG coder's self-check failed (its bytes differ from the JPEG library's); "
                   "snapshots are encoded by the library alone\n",
                   stderr);
        return QByteArray();
    }();
    return header;
}

// Every macroblock transformed and coded anew under the checked header, its
// frame set to the picture's size.
Pending JpegSeries::Private::encodeWhole(const QImage &picture)
{
    ready = false;
    lastTransformed = -1;
    QByteArray sized = ownCoder ? checkedHeader() : QByteArray();
    const qsizetype frame = framePosition(sized);
    const int width = picture.width();
    const int height = picture.height();
    if (picture.format() != QImage::Format_RGB32 || frame < 0 || width < 1 || height < 1 || width > 0xFFFF
        || height > 0xFFFF)
        return Pending{referenceEncode(picture), nullptr};
    sized[frame + 5] = char(height >> 8);
    sized[frame + 6] = char(height);
    sized[frame + 7] = char(width >> 8);
    sized[frame + 8] = char(width);
    if (!parseHeader(sized))
        return Pending{referenceEncode(picture), nullptr};
    for (int m = 0; m < mcuColumns * mcuRows; ++m)
        transform(picture, m, true);
    ready = true;
    return Pending{{}, collect(true)};
}

// Transforms macroblock m again and notes whether any of its blocks changed.
// Most of a whole picture is of one colour, and such macroblocks are
// transformed once per colour; a macroblock a trail just changed hardly ever
// is, and is not even looked at for it.
void JpegSeries::Private::transform(const QImage &picture, int m, bool wholePicture)
{
    const int mx = m % mcuColumns;
    const int my = m / mcuColumns;
    const int x0 = mx * McuSide;
    const int y0 = my * McuSide;
    const int columns = std::min(McuSide, picture.width() - x0);
    const int rows = std::min(McuSide, picture.height() - y0);
    const QRgb first = reinterpret_cast<const QRgb *>(picture.constScanLine(y0))[x0];
    bool uniform = wholePicture;
    for (int r = 0; r < rows && uniform; ++r) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y0 + r)) + x0;
        for (int c = 0; c < columns; ++c)
            uniform &= line[c] == first;
    }
    ForwardTransform::Block computed[6];
    ForwardTransform::Block *blocks = computed;
    if (uniform) {
        if (uniformColour != first) {
            forward->transform(picture, mx, my, uniformBlocks);
            uniformColour = first;
        }
        blocks = uniformBlocks;
    } else {
        forward->transform(picture, mx, my, computed);
    }
    bool changed = false;
    for (int b = 0; b < 4; ++b)
        changed |= planes[0].set(2 * mx + b % 2, 2 * my + b / 2, blocks[b].data());
    changed |= planes[1].set(mx, my, blocks[4].data());
    changed |= planes[2].set(mx, my, blocks[5].data());
    if (changed)
        mcuChanged[std::size_t(m)] = 1;
}

// Takes what the incremental coding needs from the encoder's own header and
// accepts only the layout it reproduces: baseline, three components with
// 4:2:0 sampling, the colour differences quantized alike, no restart markers,
// and a picture whose blocks fill its macroblocks exactly (no dummy blocks).
bool JpegSeries::Private::parseHeader(const QByteArray &jpeg)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(jpeg.constData());
    const int length = int(jpeg.size());
    if (length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    std::array<int, 3> ids{};
    std::array<int, 3> quantizers{};
    std::array<ForwardTransform::Table, 4> quantTables{};
    int width = 0;
    int height = 0;
    bool frame = false;
    for (int pos = 2; pos + 4 <= length;) {
        if (bytes[pos] != 0xFF)
            return false;
        const Segment s{bytes[pos + 1], bytes + pos + 4, (bytes[pos + 2] << 8 | bytes[pos + 3]) - 2};
        if (s.length < 0 || pos + 4 + s.length > length)
            return false;
        pos += 4 + s.length;
        if (s.marker == 0xC0) {
            if (s.length != 15 || s.data[0] != 8 || s.data[5] != 3)
                return false;
            height = s.data[1] << 8 | s.data[2];
            width = s.data[3] << 8 | s.data[4];
            const std::uint8_t sampling[3] = {0x22, 0x11, 0x11};
            for (int c = 0; c < 3; ++c) {
                ids[std::size_t(c)] = s.data[6 + 3 * c];
                quantizers[std::size_t(c)] = s.data[8 + 3 * c];
                if (s.data[7 + 3 * c] != sampling[c] || quantizers[std::size_t(c)] > 3)
                    return false;
            }
            frame = true;
        } else if ((s.marker >= 0xC1 && s.marker <= 0xCF && s.marker != 0xC4) || s.marker == 0xDD) {
            return false; // another kind of coding, or restart markers
        } else if (s.marker == 0xDB) {
            for (int i = 0; i < s.length; i += 65) {
                if (s.data[i] > 3 || i + 65 > s.length) // 8-bit values, slots 0 to 3
                    return false;
                for (int k = 0; k < 64; ++k)
                    quantTables[std::size_t(s.data[i])][std::size_t(NaturalOrder[k])] = s.data[i + 1 + k];
            }
        } else if (s.marker == 0xC4) {
            for (int i = 0; i < s.length;) {
                const int kind = s.data[i] >> 4;
                const int slot = s.data[i] & 15;
                if (kind > 1 || slot > 3 || i + 17 > s.length)
                    return false;
                const std::uint8_t *counts = s.data + i + 1;
                const std::uint8_t *symbols = counts + 16;
                HuffmanTable &table = kind == 0 ? dcTables[std::size_t(slot)] : acTables[std::size_t(slot)];
                table = HuffmanTable{};
                int code = 0;
                int k = 0;
                for (int length = 1; length <= 16; ++length) {
                    for (int j = 0; j < counts[length - 1]; ++j, ++k, ++code) {
                        if (i + 17 + k >= s.length)
                            return false;
                        table.code[symbols[k]] = std::uint16_t(code);
                        table.size[symbols[k]] = std::uint8_t(length);
                    }
                    code <<= 1;
                }
                i += 17 + k;
            }
        } else if (s.marker == 0xDA) {
            if (!frame || s.length != 10 || s.data[0] != 3 || s.data[7] != 0 || s.data[8] != 63 || s.data[9] != 0)
                return false;
            for (int c = 0; c < 3; ++c) {
                if (s.data[1 + 2 * c] != ids[std::size_t(c)])
                    return false;
                dcTable[std::size_t(c)] = s.data[2 + 2 * c] >> 4;
                acTable[std::size_t(c)] = s.data[2 + 2 * c] & 15;
                if (dcTable[std::size_t(c)] > 3 || acTable[std::size_t(c)] > 3)
                    return false;
            }
            header = jpeg.left(pos);
            const int lumaColumns = (width + 7) / 8;
            const int lumaRows = (height + 7) / 8;
            if (lumaColumns % 2 != 0 || lumaRows % 2 != 0)
                return false;
            if (quantizers[1] != quantizers[2])
                return false;
            forward.emplace(quantTables[std::size_t(quantizers[0])], quantTables[std::size_t(quantizers[1])]);
            uniformColour.reset();
            size = QSize(width, height);
            mcuColumns = lumaColumns / 2;
            mcuRows = lumaRows / 2;
            planes[0].reset(lumaColumns, lumaRows, acTables[std::size_t(acTable[0])]);
            planes[1].reset(mcuColumns, mcuRows, acTables[std::size_t(acTable[1])]);
            planes[2].reset(mcuColumns, mcuRows, acTables[std::size_t(acTable[2])]);
            mcuChanged.assign(std::size_t(mcuColumns) * std::size_t(mcuRows), 1);
            return true;
        }
    }
    return false;
}

// A macroblock's coded blocks: four luminance blocks, then one of each
// colour difference, the DCs coded after the previous macroblock's.
void JpegSeries::Private::codeMcu(std::size_t m, BitBuilder &b) const
{
    const Plane &luma = planes[0];
    const std::size_t w = std::size_t(luma.width);
    const auto topLeft = [&](std::size_t mcu) {
        return 2 * (mcu / std::size_t(mcuColumns)) * w + 2 * (mcu % std::size_t(mcuColumns));
    };
    std::array<int, 3> lastDc{};
    if (m > 0) {
        const std::size_t before = topLeft(m - 1);
        lastDc = {luma.dc(before + w + 1), planes[1].dc(m - 1), planes[2].dc(m - 1)};
    }
    const std::size_t top = topLeft(m);
    const HuffmanTable &lumaDc = dcTables[std::size_t(dcTable[0])];
    int previous = lastDc[0];
    for (const std::size_t i : {top, top + 1, top + w, top + w + 1}) {
        codeDc(luma.dc(i) - previous, lumaDc, b);
        previous = luma.dc(i);
        b.append(luma.ac[i]);
    }
    for (std::size_t p = 1; p < 3; ++p) {
        codeDc(planes[p].dc(m) - lastDc[p], dcTables[std::size_t(dcTable[p])], b);
        b.append(planes[p].ac[m]);
    }
}

// The macroblocks that changed, and those right after them, coded again.
std::shared_ptr<const JpegPatch> JpegSeries::Private::collect(bool whole)
{
    auto patch = std::make_shared<JpegPatch>();
    if (whole)
        patch->header = header;
    const std::size_t count = mcuChanged.size();
    patch->mcuCount = count;
    {
        BitBuilder b(patch->bits);
        for (std::size_t m = 0; m < count; ++m) {
            if (whole || mcuChanged[m] || (m > 0 && mcuChanged[m - 1])) {
                patch->mcus.push_back(m);
                patch->starts.push_back(b.bitCount());
                codeMcu(m, b);
            }
        }
        patch->starts.push_back(b.bitCount());
        b.finish();
    }
    std::fill(mcuChanged.begin(), mcuChanged.end(), 0);
    return patch;
}

