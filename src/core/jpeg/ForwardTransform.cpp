/*
 * Turns one 16x16 macroblock of a picture into six quantized DCT blocks. sourceOf first gathers
 * the pixels with the edges repeated and notes which pixel rows each colour difference row
 * averages. Then vector, or portable where SSE2 is missing, converts the colours, averages the
 * colour differences and runs a two-pass DCT and the quantization on each block. Both paths read
 * the divisor tables worked out once in the constructor. They are meant to agree bit for bit, so a
 * change to the constants, the rounding or the order of shifts in one has to be made in the other
 * too.
 */
#include "ForwardTransform.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Samples = std::int32_t[8][8];

// Colour conversion in 16-bit fixed point; the colour differences round with
// one half less a little, so that they never exceed 255.
constexpr std::int32_t colourFix(double x) { return std::int32_t(x * 65536 + 0.5); }
// Half of 65536, so that adding it before a shift right by 16 rounds to nearest.
constexpr std::int32_t Half = 1 << 15;
// Moves the colour differences from around 0 to around 128. Pure blue shows why they add Half - 1:
// 32768 * 255 + Centre + 32767 is 16777215, which shifts down to 255, while one more would give
// 256.
constexpr std::int32_t Centre = 128 << 16;

// The accurate DCT's constants in 13-bit fixed point, two more bits kept
// between the passes.
constexpr int ConstBits = 13;
// Two bits are as many as the 16-bit lanes can hold. In an all-black block each sample is -128,
// the first pass gives 8 * -128 * 4 = -4096, and the second pass sums eight of these to -32768,
// the lowest 16-bit value.
constexpr int Pass1Bits = 2;
// Each is the number in its name times 8192, rounded: 0.298631336 gives 2446. The vector code
// passes them, and some sums and differences of them, as signed 16-bit factors, so those
// combinations have to stay within that range as well.
constexpr std::int32_t Fix_0_298631336 = 2446;
constexpr std::int32_t Fix_0_390180644 = 3196;
constexpr std::int32_t Fix_0_541196100 = 4433;
constexpr std::int32_t Fix_0_765366865 = 6270;
constexpr std::int32_t Fix_0_899976223 = 7373;
constexpr std::int32_t Fix_1_175875602 = 9633;
constexpr std::int32_t Fix_1_501321110 = 12299;
constexpr std::int32_t Fix_1_847759065 = 15137;
constexpr std::int32_t Fix_1_961570560 = 16069;
constexpr std::int32_t Fix_2_053119869 = 16819;
constexpr std::int32_t Fix_2_562915447 = 20995;
constexpr std::int32_t Fix_3_072711026 = 25172;

// Adding half the divisor first rounds to nearest, with ties going up: for n = 2, 6 becomes 2 and
// -6 becomes -1. n must be at least 1.
constexpr std::int32_t descale(std::int32_t x, int n) { return (x + (1 << (n - 1))) >> n; }

// One 1-D DCT over eight lanes at once: d[k][lane] is the k-th sample of each
// lane, replaced by its k-th coefficient. The first pass keeps Pass1Bits
// more bits, the second takes them and the transform's own scale off.
template<bool First>
void dctPass(Samples &d)
{
    // 11 in the first pass and 15 in the second. The products carry 13 extra bits; the first pass
    // leaves two of them in place, and the second removes its own 13 and those two. Coefficients 2
    // and 6 are products as well and use the same shift.
    constexpr int OddShift = First ? ConstBits - Pass1Bits : ConstBits + Pass1Bits;
    for (int i = 0; i < 8; ++i) {
        // Sums of mirrored samples feed the even coefficients, differences the odd ones. All eight
        // inputs of a lane are read here, before anything is written back, which is what lets the
        // pass work in place.
        const std::int32_t tmp0 = d[0][i] + d[7][i];
        std::int32_t tmp7 = d[0][i] - d[7][i];
        const std::int32_t tmp1 = d[1][i] + d[6][i];
        std::int32_t tmp6 = d[1][i] - d[6][i];
        const std::int32_t tmp2 = d[2][i] + d[5][i];
        std::int32_t tmp5 = d[2][i] - d[5][i];
        const std::int32_t tmp3 = d[3][i] + d[4][i];
        std::int32_t tmp4 = d[3][i] - d[4][i];

        const std::int32_t tmp10 = tmp0 + tmp3;
        const std::int32_t tmp13 = tmp0 - tmp3;
        const std::int32_t tmp11 = tmp1 + tmp2;
        const std::int32_t tmp12 = tmp1 - tmp2;

        if constexpr (First) {
            // These two involve no constant, so they are scaled up by 4 to match the other
            // coefficients, which keep two of their 13 bits.
            d[0][i] = (tmp10 + tmp11) * (1 << Pass1Bits);
            d[4][i] = (tmp10 - tmp11) * (1 << Pass1Bits);
        } else {
            // Just the first pass's two bits come off here. A flat block of 100 gives 800 * 4 =
            // 3200 in the first pass, then 8 * 3200 = 25600 and finally 6400, which is eight times
            // the true coefficient of 800.
            d[0][i] = descale(tmp10 + tmp11, Pass1Bits);
            d[4][i] = descale(tmp10 - tmp11, Pass1Bits);
        }
        // A shared product saves one multiplication: coefficient 2 is tmp12 * 0.541 + tmp13 *
        // 1.307, and coefficient 6 is tmp13 * 0.541 - tmp12 * 1.307.
        const std::int32_t even = (tmp12 + tmp13) * Fix_0_541196100;
        d[2][i] = descale(even + tmp13 * Fix_0_765366865, OddShift);
        d[6][i] = descale(even - tmp12 * Fix_1_847759065, OddShift);

        // These four sums need the plain differences, so they have to be taken before tmp4 to tmp7
        // are scaled in place below.
        std::int32_t z1 = tmp4 + tmp7;
        std::int32_t z2 = tmp5 + tmp6;
        std::int32_t z3 = tmp4 + tmp6;
        std::int32_t z4 = tmp5 + tmp7;
        const std::int32_t z5 = (z3 + z4) * Fix_1_175875602;
        tmp4 *= Fix_0_298631336;
        tmp5 *= Fix_2_053119869;
        tmp6 *= Fix_3_072711026;
        tmp7 *= Fix_1_501321110;
        z1 *= -Fix_0_899976223;
        z2 *= -Fix_2_562915447;
        // z5 is folded into both z3 and z4, and each of those then goes into two outputs. Nothing
        // is rounded until the final descale, which the vector code relies on to regroup the terms
        // without changing a result.
        z3 = z3 * -Fix_1_961570560 + z5;
        z4 = z4 * -Fix_0_390180644 + z5;

        d[7][i] = descale(tmp4 + z1 + z3, OddShift);
        d[5][i] = descale(tmp5 + z2 + z4, OddShift);
        d[3][i] = descale(tmp6 + z2 + z3, OddShift);
        d[1][i] = descale(tmp7 + z1 + z4, OddShift);
    }
}

// rows[r][c] holds sample (r, c) less 128 and is used up; the result is in
// natural order, eight times the true coefficients as libjpeg scales them.
void forwardDct(Samples &rows, Samples &result)
{
    // The result array doubles as scratch space for the first pass, so rows and result must be
    // different arrays.
    Samples &byColumn = result; // lanes are rows: the rows' own transforms
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            byColumn[c][r] = rows[r][c];
    dctPass<true>(byColumn);
    // Transposing back makes each lane a column, so that the second pass runs down the columns and
    // leaves vertical frequency as the first index.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            rows[r][c] = byColumn[c][r];
    dctPass<false>(rows); // lanes are columns
    std::copy(&rows[0][0], &rows[0][0] + 64, &result[0][0]);
}

// Divides by multiplying with the prepared reciprocal. The sign is taken off first and put back
// afterwards, so that negative coefficients round as the mirror image of positive ones.
void quantizePortable(const std::int32_t *coefficients, const std::uint16_t *reciprocal, const std::uint16_t *correction,
                      const std::uint8_t *shift, std::int16_t *into)
{
    for (std::size_t i = 0; i < 64; ++i) {
        const std::int32_t x = coefficients[i];
        const std::uint32_t magnitude = std::uint32_t(x < 0 ? -x : x);
        const auto q = std::int32_t(((magnitude + correction[i]) * reciprocal[i]) >> shift[i]);
        into[i] = std::int16_t(x < 0 ? -q : q);
    }
}

#ifdef __SSE2__

// Eight 16-bit lanes; a block is eight of them, one per row or column.
using Lanes = __m128i;

// Swaps rows and columns by interleaving 16-bit, then 32-bit, then 64-bit units. After the first
// two steps b0 holds columns 0 and 1 of rows 0 to 3 and b4 the same of rows 4 to 7; the last step
// joins such halves into whole columns.
void transpose(Lanes (&d)[8])
{
    const Lanes a0 = _mm_unpacklo_epi16(d[0], d[1]);
    const Lanes a1 = _mm_unpackhi_epi16(d[0], d[1]);
    const Lanes a2 = _mm_unpacklo_epi16(d[2], d[3]);
    const Lanes a3 = _mm_unpackhi_epi16(d[2], d[3]);
    const Lanes a4 = _mm_unpacklo_epi16(d[4], d[5]);
    const Lanes a5 = _mm_unpackhi_epi16(d[4], d[5]);
    const Lanes a6 = _mm_unpacklo_epi16(d[6], d[7]);
    const Lanes a7 = _mm_unpackhi_epi16(d[6], d[7]);
    const Lanes b0 = _mm_unpacklo_epi32(a0, a2);
    const Lanes b1 = _mm_unpackhi_epi32(a0, a2);
    const Lanes b2 = _mm_unpacklo_epi32(a1, a3);
    const Lanes b3 = _mm_unpackhi_epi32(a1, a3);
    const Lanes b4 = _mm_unpacklo_epi32(a4, a6);
    const Lanes b5 = _mm_unpackhi_epi32(a4, a6);
    const Lanes b6 = _mm_unpacklo_epi32(a5, a7);
    const Lanes b7 = _mm_unpackhi_epi32(a5, a7);
    d[0] = _mm_unpacklo_epi64(b0, b4);
    d[1] = _mm_unpackhi_epi64(b0, b4);
    d[2] = _mm_unpacklo_epi64(b1, b5);
    d[3] = _mm_unpackhi_epi64(b1, b5);
    d[4] = _mm_unpacklo_epi64(b2, b6);
    d[5] = _mm_unpackhi_epi64(b2, b6);
    d[6] = _mm_unpacklo_epi64(b3, b7);
    d[7] = _mm_unpackhi_epi64(b3, b7);
}

// a * ca + b * cb in 32 bits, for the low or the high four lanes.
Lanes product(Lanes a, Lanes b, std::int16_t ca, std::int16_t cb, bool high)
{
    // The intrinsic lists the highest lane first, so ca lands in the even lanes, where the
    // interleaving puts a, and cb in the odd ones next to b.
    const Lanes factors = _mm_set_epi16(cb, ca, cb, ca, cb, ca, cb, ca);
    return _mm_madd_epi16(high ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b), factors);
}

// a * ca + b * cb for all eight lanes, plus the 32-bit terms given, rounded
// and shifted back down to 16 bits: the products of the scalar code
// regrouped, so exact.
template<int Shift>
Lanes rotate(Lanes a, Lanes b, std::int16_t ca, std::int16_t cb, Lanes addLow = _mm_setzero_si128(),
             Lanes addHigh = _mm_setzero_si128())
{
    // Half of the final divisor, as in descale. It is added once, after all the terms, so that
    // each output is rounded exactly once.
    const Lanes round = _mm_set1_epi32(1 << (Shift - 1));
    const Lanes low = _mm_add_epi32(_mm_add_epi32(product(a, b, ca, cb, false), addLow), round);
    const Lanes high = _mm_add_epi32(_mm_add_epi32(product(a, b, ca, cb, true), addHigh), round);
    // Packing puts the low four results before the high four, which undoes the split made by the
    // unpacking in product and keeps the lanes in order.
    return _mm_packs_epi32(_mm_srai_epi32(low, Shift), _mm_srai_epi32(high, Shift));
}

// dctPass on eight 16-bit lanes, with the odd part's rotations regrouped
// for multiply-adds: z3 and z4 after their common term, then each output
// from a pair of inputs plus one of them.
template<bool First>
void dctPass(Lanes (&d)[8])
{
    constexpr int OddShift = First ? ConstBits - Pass1Bits : ConstBits + Pass1Bits;
    // 16-bit additions wrap around, so this pass depends on its inputs being level-shifted samples
    // or the first pass's output from them.
    const Lanes tmp0 = _mm_add_epi16(d[0], d[7]);
    const Lanes tmp7 = _mm_sub_epi16(d[0], d[7]);
    const Lanes tmp1 = _mm_add_epi16(d[1], d[6]);
    const Lanes tmp6 = _mm_sub_epi16(d[1], d[6]);
    const Lanes tmp2 = _mm_add_epi16(d[2], d[5]);
    const Lanes tmp5 = _mm_sub_epi16(d[2], d[5]);
    const Lanes tmp3 = _mm_add_epi16(d[3], d[4]);
    const Lanes tmp4 = _mm_sub_epi16(d[3], d[4]);

    const Lanes tmp10 = _mm_add_epi16(tmp0, tmp3);
    const Lanes tmp13 = _mm_sub_epi16(tmp0, tmp3);
    const Lanes tmp11 = _mm_add_epi16(tmp1, tmp2);
    const Lanes tmp12 = _mm_sub_epi16(tmp1, tmp2);

    if constexpr (First) {
        d[0] = _mm_slli_epi16(_mm_add_epi16(tmp10, tmp11), Pass1Bits);
        d[4] = _mm_slli_epi16(_mm_sub_epi16(tmp10, tmp11), Pass1Bits);
    } else {
        const Lanes round = _mm_set1_epi16(1 << (Pass1Bits - 1));
        d[0] = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(tmp10, tmp11), round), Pass1Bits);
        d[4] = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(tmp10, tmp11), round), Pass1Bits);
    }
    // The scalar code's shared product multiplied out: the factors are 10703 and 4433 here, and
    // 4433 and -10704 for coefficient 6.
    d[2] = rotate<OddShift>(tmp13, tmp12, Fix_0_541196100 + Fix_0_765366865, Fix_0_541196100);
    d[6] = rotate<OddShift>(tmp13, tmp12, Fix_0_541196100, Fix_0_541196100 - Fix_1_847759065);

    const Lanes z3 = _mm_add_epi16(tmp4, tmp6);
    const Lanes z4 = _mm_add_epi16(tmp5, tmp7);
    Lanes z3r[2];
    Lanes z4r[2];
    // h picks the low or the high four lanes. The terms stay in 32 bits and unrounded, because
    // rounding them here as well as in rotate could change the last bit.
    for (int h = 0; h < 2; ++h) {
        z3r[h] = product(z3, z4, Fix_1_175875602 - Fix_1_961570560, Fix_1_175875602, h);
        z4r[h] = product(z3, z4, Fix_1_175875602, Fix_1_175875602 - Fix_0_390180644, h);
    }
    // z1 is spread over its two inputs: tmp4 gets 2446 - 7373 = -4927 and tmp7 gets -7373. The
    // other three outputs are built the same way from z1 or z2.
    d[7] = rotate<OddShift>(tmp4, tmp7, Fix_0_298631336 - Fix_0_899976223, -Fix_0_899976223, z3r[0], z3r[1]);
    d[1] = rotate<OddShift>(tmp4, tmp7, -Fix_0_899976223, Fix_1_501321110 - Fix_0_899976223, z4r[0], z4r[1]);
    d[5] = rotate<OddShift>(tmp5, tmp6, Fix_2_053119869 - Fix_2_562915447, -Fix_2_562915447, z4r[0], z4r[1]);
    d[3] = rotate<OddShift>(tmp5, tmp6, -Fix_2_562915447, Fix_3_072711026 - Fix_2_562915447, z3r[0], z3r[1]);
}

// rows: the samples less 128, one row per lane set; they become the
// coefficients in natural order, quantized.
void transformBlock(Lanes (&rows)[8], const std::uint16_t *reciprocal, const std::uint16_t *correction,
                    const std::uint16_t *scale, std::int16_t *into)
{
    // The same order as forwardDct: rows first, then columns. The passes round differently, so
    // swapping them could change results.
    transpose(rows);
    dctPass<true>(rows);
    transpose(rows);
    dctPass<false>(rows);
    for (int u = 0; u < 8; ++u) {
        const Lanes x = rows[u];
        // All ones in negative lanes and 0 in the others. Exclusive-or followed by subtraction
        // then negates just the negative lanes, which gives the magnitude here and restores the
        // sign after the division.
        const Lanes sign = _mm_srai_epi16(x, 15);
        Lanes q = _mm_sub_epi16(_mm_xor_si128(x, sign), sign);
        // The aligned loads rely on the alignas(16) of the arrays in Divisors. The store at the
        // end is an unaligned one, since a Block promises no such alignment.
        q = _mm_add_epi16(q, _mm_load_si128(reinterpret_cast<const Lanes *>(correction + 8 * u)));
        q = _mm_mulhi_epu16(q, _mm_load_si128(reinterpret_cast<const Lanes *>(reciprocal + 8 * u)));
        // Each high-half multiplication drops 16 bits and scale puts 32 - shift back, so the total
        // is the scalar code's single shift. For a table value of 3 and a coefficient of 36, 48 *
        // 43691 leaves 32, and 32 * 4096 leaves 2.
        q = _mm_mulhi_epu16(q, _mm_load_si128(reinterpret_cast<const Lanes *>(scale + 8 * u)));
        q = _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
        _mm_storeu_si128(reinterpret_cast<Lanes *>(into + 8 * u), q);
    }
}

#endif

} // namespace

ForwardTransform::ForwardTransform(const Table &luminance, const Table &chrominance)
    : m_luminance(divisorsOf(luminance)), m_chrominance(divisorsOf(chrominance))
{
}

// Finds, for each table value, a reciprocal, a rounding correction and a shift that replace the
// division. The shift is stored in two forms: as a count for the portable code and as a power of
// two for the vector code, which has no per-lane 16-bit shift in SSE2.
ForwardTransform::Divisors ForwardTransform::divisorsOf(const Table &table)
{
    Divisors divisors;
    for (std::size_t i = 0; i < 64; ++i) {
        // A table value of 0 counts as 1, which avoids a division by zero. The factor 8 takes off
        // the scale that the DCT leaves in its coefficients.
        const std::uint32_t divisor = std::uint32_t(std::max<std::uint16_t>(table[i], 1)) << 3;
        // Chosen so that the reciprocal lies above 32768 and at most at 65536, using the full
        // precision of 16 bits.
        std::uint32_t shift = 16 + std::uint32_t(std::bit_width(divisor)) - 1;
        std::uint32_t reciprocal = (std::uint32_t(1) << shift) / divisor;
        const std::uint32_t remainder = (std::uint32_t(1) << shift) % divisor;
        std::uint32_t correction = divisor / 2;
        // The divisor is a power of two, and the reciprocal is 65536, one too many for 16 bits.
        // Halving it and taking one off the shift gives the same quotient: a table value of 1 ends
        // with 32768 and a shift of 18.
        if (remainder == 0) {
            reciprocal >>= 1;
            --shift;
        } else if (remainder <= divisor / 2) {
            // The reciprocal was rounded down, so an exact half would fall just short. For a table
            // value of 7 the divisor is 56; a coefficient of 28 gives 57 * 37449, just over 2 to
            // the power 21, and so 1, where 56 * 37449 would give 0.
            ++correction;
        } else {
            // Here the reciprocal is nearer to the next integer up: for a divisor of 24, 43690
            // with remainder 16 becomes 43691, and the correction stays at 12.
            ++reciprocal;
        }
        divisors.reciprocal[i] = std::uint16_t(reciprocal);
        divisors.correction[i] = std::uint16_t(correction);
        divisors.scale[i] = std::uint16_t(1u << (32 - shift));
        divisors.shift[i] = std::uint8_t(shift);
    }
    return divisors;
}

void ForwardTransform::sourceOf(const QImage &picture, int mx, int my, Source &source)
{
    const int width = picture.width();
    const int height = picture.height();
    const int x0 = mx * 16;
    const int y0 = my * 16;
    // The macroblock must start inside the picture, so that at least one column is real and can be
    // repeated. With a width of 20, macroblock column 1 has 4 real columns, and the other 12 copy
    // the last of them.
    const int columns = std::min(16, width - x0);
    for (int r = 0; r < 16; ++r) {
        // The picture is read as 32-bit pixels. Rows past the bottom read the last row again.
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(std::min(y0 + r, height - 1))) + x0;
        std::copy(line, line + columns, source.pixels[r]);
        std::fill(source.pixels[r] + columns, source.pixels[r] + 16, line[columns - 1]);
    }
    // Below the picture the encoder repeats the last row of colour difference
    // means, which is not the mean of repeated picture rows when the
    // picture's height is even.
    for (int r = 0; r < 8; ++r) {
        // At a height of 20 and my = 1, rows 0 and 1 average pixel rows 0, 1 and 2, 3, and the
        // rest repeat 2, 3 rather than averaging row 3 with itself. At a height of 19 the last
        // real pair is row 2 twice.
        const int row = std::min(y0 / 2 + r, (height + 1) / 2 - 1);
        source.upper[r] = 2 * row - y0;
        source.lower[r] = std::min(2 * row + 1, height - 1) - y0;
    }
}

void ForwardTransform::transform(const QImage &picture, int mx, int my, Block (&blocks)[6]) const
{
    Source source;
    sourceOf(picture, mx, my, source);
#ifdef __SSE2__
    vector(source, blocks);
#else
    portable(source, blocks);
#endif
}

void ForwardTransform::transformPortable(const QImage &picture, int mx, int my, Block (&blocks)[6]) const
{
    Source source;
    sourceOf(picture, mx, my, source);
    portable(source, blocks);
}

void ForwardTransform::portable(const Source &source, Block (&blocks)[6]) const
{
    std::int32_t luma[16][16];
    std::int32_t cb[16][16];
    std::int32_t cr[16][16];
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const QRgb pixel = source.pixels[r][c];
            const std::int32_t red = qRed(pixel);
            const std::int32_t green = qGreen(pixel);
            const std::int32_t blue = qBlue(pixel);
            // The three weights add up to exactly 65536, so white gives 255 and no clamping is
            // needed.
            luma[r][c] = (colourFix(0.29900) * red + colourFix(0.58700) * green + colourFix(0.11400) * blue + Half) >> 16;
            // The negative weights add up to -32768 and cancel the positive one, so that any grey
            // comes out as exactly 128.
            cb[r][c] = (-colourFix(0.16874) * red - colourFix(0.33126) * green + colourFix(0.50000) * blue + Centre
                        + Half - 1)
                >> 16;
            cr[r][c] = (colourFix(0.50000) * red - colourFix(0.41869) * green - colourFix(0.08131) * blue + Centre
                        + Half - 1)
                >> 16;
        }
    }

    Samples samples;
    Samples coefficients;
    for (int b = 0; b < 4; ++b) {
        const int top = (b / 2) * 8;
        const int left = (b % 2) * 8;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                samples[r][c] = luma[top + r][left + c] - 128;
        // forwardDct overwrites samples, which is why they are filled afresh for each block.
        forwardDct(samples, coefficients);
        quantizePortable(&coefficients[0][0], m_luminance.reciprocal.data(), m_luminance.correction.data(),
                         m_luminance.shift.data(), blocks[b].data());
    }
    // Each colour difference sample is the mean of four, rounded alternately
    // down and up along a row.
    for (int p = 0; p < 2; ++p) {
        const auto &full = p == 0 ? cb : cr;
        for (int r = 0; r < 8; ++r) {
            // The rows come from the source's index pairs instead of 2 * r and 2 * r + 1, which
            // would be wrong at the bottom edge. Four values that sum to 402 give 403 >> 2 = 100
            // in an even column and 404 >> 2 = 101 in an odd one.
            const auto &upper = full[source.upper[r]];
            const auto &lower = full[source.lower[r]];
            for (int c = 0; c < 8; ++c)
                samples[r][c] = ((upper[2 * c] + upper[2 * c + 1] + lower[2 * c] + lower[2 * c + 1] + 1 + (c & 1)) >> 2)
                    - 128;
        }
        forwardDct(samples, coefficients);
        quantizePortable(&coefficients[0][0], m_chrominance.reciprocal.data(), m_chrominance.correction.data(),
                         m_chrominance.shift.data(), blocks[4 + p].data());
    }
}

#ifdef __SSE2__
void ForwardTransform::vector(const Source &source, Block (&blocks)[6]) const
{
    // Colour conversion, eight pixels at a time, with the 16-bit constants
    // the multiply-adds take: 0.587 as 0.337 + 0.25, and the colour
    // differences' 0.5 as a shift.
    Lanes luma[16][2];
    Lanes cb[16][2];
    Lanes cr[16][2];
    const Lanes byte = _mm_set1_epi32(0xFF);
    // Signed 16-bit factors end at 32767, so green's 38470 is split into 22086 here and 16384
    // beside blue. The two products add up to the portable code's value exactly.
    const Lanes yGreen = _mm_set_epi16(22086, 19595, 22086, 19595, 22086, 19595, 22086, 19595); // (R, G)
    const Lanes yBlue = _mm_set_epi16(16384, 7471, 16384, 7471, 16384, 7471, 16384, 7471); // (B, G)
    const Lanes cbRedGreen = _mm_set_epi16(-21709, -11059, -21709, -11059, -21709, -11059, -21709, -11059);
    const Lanes crGreenBlue = _mm_set_epi16(-5329, -27439, -5329, -27439, -5329, -27439, -5329, -27439);
    const Lanes half = _mm_set1_epi32(Half);
    const Lanes centre = _mm_set1_epi32(Centre + Half - 1);
    for (int r = 0; r < 16; ++r) {
        for (int h = 0; h < 2; ++h) {
            const auto *pixels = reinterpret_cast<const Lanes *>(source.pixels[r] + 8 * h);
            const Lanes p0 = _mm_loadu_si128(pixels);
            const Lanes p1 = _mm_loadu_si128(pixels + 1);
            // An RGB32 pixel has blue in its lowest byte, then green, then red. The masked values
            // are at most 255, so the signed packing cannot saturate.
            const Lanes blue = _mm_packs_epi32(_mm_and_si128(p0, byte), _mm_and_si128(p1, byte));
            const Lanes green = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8), byte),
                                                _mm_and_si128(_mm_srli_epi32(p1, 8), byte));
            const Lanes red = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 16), byte),
                                              _mm_and_si128(_mm_srli_epi32(p1, 16), byte));
            Lanes y[2];
            Lanes u[2];
            Lanes v[2];
            for (int k = 0; k < 2; ++k) {
                const auto interleave = [k](Lanes a, Lanes b) {
                    return k == 0 ? _mm_unpacklo_epi16(a, b) : _mm_unpackhi_epi16(a, b);
                };
                const Lanes zero = _mm_setzero_si128();
                y[k] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(interleave(red, green), yGreen),
                                                                  _mm_madd_epi16(interleave(blue, green), yBlue)),
                                                    half),
                                      16);
                // Blue's factor of 32768 does not fit a signed 16-bit lane either. Interleaving
                // with zero widens blue to 32 bits, and the shift by 15 then multiplies it.
                u[k] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(interleave(red, green), cbRedGreen),
                                                                  _mm_slli_epi32(interleave(blue, zero), 15)),
                                                    centre),
                                      16);
                v[k] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(interleave(green, blue), crGreenBlue),
                                                                  _mm_slli_epi32(interleave(red, zero), 15)),
                                                    centre),
                                      16);
            }
            luma[r][h] = _mm_packs_epi32(y[0], y[1]);
            cb[r][h] = _mm_packs_epi32(u[0], u[1]);
            cr[r][h] = _mm_packs_epi32(v[0], v[1]);
        }
    }

    const Lanes level = _mm_set1_epi16(128);
    Lanes rows[8];
    for (int b = 0; b < 4; ++b) {
        // The second index of luma picks the left or the right eight columns, so the blocks come
        // in the same order as in portable.
        for (int r = 0; r < 8; ++r)
            rows[r] = _mm_sub_epi16(luma[(b / 2) * 8 + r][b % 2], level);
        transformBlock(rows, m_luminance.reciprocal.data(), m_luminance.correction.data(), m_luminance.scale.data(),
                       blocks[b].data());
    }
    // Pairs summed down, then across by a multiply-add with ones; the
    // rounding alternates 1, 2 along a row.
    const Lanes ones = _mm_set1_epi16(1);
    // With the highest lane listed first, even columns get 1 and odd ones 2, matching 1 + (c & 1)
    // in portable.
    const Lanes bias = _mm_set_epi16(2, 1, 2, 1, 2, 1, 2, 1);
    for (int p = 0; p < 2; ++p) {
        const auto &full = p == 0 ? cb : cr;
        for (int r = 0; r < 8; ++r) {
            const Lanes left = _mm_add_epi16(full[source.upper[r]][0], full[source.lower[r]][0]);
            const Lanes right = _mm_add_epi16(full[source.upper[r]][1], full[source.lower[r]][1]);
            // Each half gives four sums of four values, at most 1020, so they pack into eight
            // lanes without saturating.
            const Lanes sums = _mm_packs_epi32(_mm_madd_epi16(left, ones), _mm_madd_epi16(right, ones));
            rows[r] = _mm_sub_epi16(_mm_srai_epi16(_mm_add_epi16(sums, bias), 2), level);
        }
        transformBlock(rows, m_chrominance.reciprocal.data(), m_chrominance.correction.data(),
                       m_chrominance.scale.data(), blocks[4 + p].data());
    }
}
#endif
