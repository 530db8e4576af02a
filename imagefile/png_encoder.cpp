#include "imagefile/png_encoder.h"

#include "imagefile/deflate_join.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <string>
#include <vector>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvanta::imagefile {

namespace {

enum Filter : unsigned char { kSub = 1, kUp = 2, kPaeth = 4 };

// Paeth's predictor: of left, above and upper left, the one nearest to left + above - upper left.
// Written without branches so that the loops around it vectorise.
int PaethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return ((pa <= pb) & (pa <= pc)) ? a : pb <= pc ? b : c;
}

// A filtered byte read as signed, by its size: libpng's measure for choosing a row's filter.
std::uint32_t Magnitude(int difference)
{
    const int v = static_cast<signed char>(static_cast<unsigned char>(difference));
    return static_cast<std::uint32_t>(v < 0 ? -v : v);
}

// Filters one row into out[0 .. size] (the filter type byte first) by whichever of Sub, Up and
// Paeth gives the smallest sum of magnitudes. Gradation rows are alike from row to row (Up leaves
// zeros), smooth along the row (Sub leaves small values), or constant along a row that differs
// from the one above (Paeth leaves a small first pixel and zeros); Average was measured to add
// nothing on them but time. Bytes left of the row and above the image count as 0. Rows of 8-bit
// RGB. FilterRowAvx2 gives the very same bytes, 32 at a time.
constexpr std::size_t kPixelBytes = 3;

void FilterRowOf(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    const std::size_t lead = std::min(kPixelBytes, size);
    std::uint32_t sub = 0, up = 0, paeth = 0; // at most 128 per byte of a 49,152-byte row
    for (std::size_t i = 0; i < lead; ++i) {
        sub += Magnitude(row[i]);
        up += Magnitude(row[i] - above[i]);
    }
    paeth = up;
    for (std::size_t i = lead; i < size; ++i) {
        const int a = row[i - kPixelBytes], b = above[i], c = above[i - kPixelBytes];
        sub += Magnitude(row[i] - a);
        up += Magnitude(row[i] - b);
        paeth += Magnitude(row[i] - PaethPredictor(a, b, c));
    }
    const auto put = [&](Filter type, auto predict) {
        *out++ = type;
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<unsigned char>(row[i] - predict(i));
    };
    const auto left = [&](std::size_t i) { return i < lead ? 0 : row[i - kPixelBytes]; };
    if (up < sub && up <= paeth)
        put(kUp, [&](std::size_t i) { return above[i]; });
    else if (paeth < sub)
        put(kPaeth, [&](std::size_t i) {
            return i < lead
                ? above[i]
                : PaethPredictor(row[i - kPixelBytes], above[i], above[i - kPixelBytes]);
        });
    else
        put(kSub, left);
}

#if defined(__x86_64__)
// Paeth's predictor of 32 bytes, in 16-bit lanes where every value and difference fits.
__attribute__((target("avx2"))) inline __m256i PaethHalf(__m256i a, __m256i b, __m256i c)
{
    const __m256i toUp = _mm256_sub_epi16(b, c), toLeft = _mm256_sub_epi16(a, c);
    const __m256i pa = _mm256_abs_epi16(toUp), pb = _mm256_abs_epi16(toLeft);
    const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(toUp, toLeft));
    const __m256i notLeft = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
    const __m256i upOrCorner = _mm256_blendv_epi8(b, c, _mm256_cmpgt_epi16(pb, pc));
    return _mm256_blendv_epi8(a, upOrCorner, notLeft);
}

__attribute__((target("avx2"))) inline __m256i Paeth32(__m256i a, __m256i b, __m256i c)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = PaethHalf(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
        _mm256_unpacklo_epi8(c, zero));
    const __m256i high = PaethHalf(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
        _mm256_unpackhi_epi8(c, zero));
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx2"))) inline __m256i Load32(const unsigned char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Magnitude of 32 filtered bytes, summed into four 64-bit lanes.
__attribute__((target("avx2"))) inline __m256i SumOfMagnitudes(__m256i filtered)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i magnitude = _mm256_min_epu8(filtered, _mm256_sub_epi8(zero, filtered));
    return _mm256_sad_epu8(magnitude, zero);
}

__attribute__((target("avx2"))) inline std::uint32_t Total(__m256i sums)
{
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    return static_cast<std::uint32_t>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

__attribute__((target("avx2"))) void FilterRowAvx2(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    if (size < kPixelBytes + 32) {
        FilterRowOf(row, above, size, out);
        return;
    }
    constexpr std::size_t lead = kPixelBytes;
    std::uint32_t sub = 0, up = 0, paeth = 0;
    for (std::size_t i = 0; i < lead; ++i) {
        sub += Magnitude(row[i]);
        up += Magnitude(row[i] - above[i]);
    }
    paeth = up;
    __m256i subs = _mm256_setzero_si256(), ups = subs, paeths = subs;
    std::size_t i = lead;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = Load32(row + i), a = Load32(row + i - kPixelBytes), b = Load32(above + i),
                      c = Load32(above + i - kPixelBytes);
        subs = _mm256_add_epi64(subs, SumOfMagnitudes(_mm256_sub_epi8(x, a)));
        ups = _mm256_add_epi64(ups, SumOfMagnitudes(_mm256_sub_epi8(x, b)));
        paeths = _mm256_add_epi64(paeths, SumOfMagnitudes(_mm256_sub_epi8(x, Paeth32(a, b, c))));
    }
    const std::size_t vectorEnd = i;
    for (; i < size; ++i) {
        const int a = row[i - kPixelBytes], b = above[i], c = above[i - kPixelBytes];
        sub += Magnitude(row[i] - a);
        up += Magnitude(row[i] - b);
        paeth += Magnitude(row[i] - PaethPredictor(a, b, c));
    }
    sub += Total(subs);
    up += Total(ups);
    paeth += Total(paeths);

    const Filter type = up < sub && up <= paeth ? kUp : paeth < sub ? kPaeth : kSub;
    *out++ = type;
    for (std::size_t j = 0; j < lead; ++j)
        out[j] = static_cast<unsigned char>(row[j] - (type == kSub ? 0 : above[j]));
    for (std::size_t j = lead; j < vectorEnd; j += 32) {
        const __m256i x = Load32(row + j), b = Load32(above + j);
        __m256i predicted = b;
        if (type == kSub)
            predicted = Load32(row + j - kPixelBytes);
        else if (type == kPaeth)
            predicted = Paeth32(Load32(row + j - kPixelBytes), b, Load32(above + j - kPixelBytes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_sub_epi8(x, predicted));
    }
    for (std::size_t j = vectorEnd; j < size; ++j) {
        const int a = row[j - kPixelBytes], b = above[j], c = above[j - kPixelBytes];
        const int predicted = type == kUp ? b : type == kSub ? a : PaethPredictor(a, b, c);
        out[j] = static_cast<unsigned char>(row[j] - predicted);
    }
}
#endif

// Sub on 8-bit RGB: each byte less the byte a pixel to its left (0 for the first pixel).
void FilterSub(const unsigned char* row, std::size_t size, unsigned char* out)
{
    *out++ = kSub;
    const std::size_t lead = std::min(kPixelBytes, size);
    std::copy_n(row, lead, out);
    for (std::size_t i = lead; i < size; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - kPixelBytes]);
}

// Up: each byte less the byte above it.
void FilterUp(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    *out++ = kUp;
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

void FilterRow(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        FilterRowAvx2(row, above, size, out);
        return;
    }
#endif
    FilterRowOf(row, above, size, out);
}

} // namespace

void detail::FilterRowBothWays(const unsigned char* row, const unsigned char* above,
    std::size_t size, unsigned char* plain, unsigned char* chosen)
{
    FilterRowOf(row, above, size, plain);
    FilterRow(row, above, size, chosen);
}

namespace {

// libdeflate's checksums restart for a null buffer; empty parts must leave them be.
std::uint32_t Crc(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    return size == 0 ? crc : libdeflate_crc32(crc, data, size);
}

void PutBigEndian(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i) & 0xFF);
}

} // namespace

struct PngBandCompressor::State
{
    libdeflate_compressor* compressor = nullptr;
    BandRows kind = BandRows::Gradation;
    std::vector<unsigned char> zeroRow, filtered, compressed;

    ~State() { libdeflate_free_compressor(compressor); }
};

PngBandCompressor::PngBandCompressor(int level, BandRows kind)
    : state_(std::make_unique<State>())
{
    state_->kind = kind;
    state_->compressor = libdeflate_alloc_compressor(level);
    if (state_->compressor == nullptr)
        throw FileError("the PNG encoder failed: no compressor for level " + std::to_string(level));
}

PngBandCompressor::~PngBandCompressor() = default;

void PngBandCompressor::compress(const unsigned char* above, const unsigned char* rows,
    std::size_t rowBytes, int rowCount, bool last, EncodedBand& into)
{
    State& s = *state_;
    s.zeroRow.resize(rowBytes);
    const std::size_t size = static_cast<std::size_t>(rowCount) * (rowBytes + 1);
    s.filtered.resize(size);
    const unsigned char* up = above != nullptr ? above : s.zeroRow.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(rowCount); ++y) {
        const unsigned char* row = rows + y * rowBytes;
        unsigned char* out = s.filtered.data() + y * (rowBytes + 1);
        if (s.kind == BandRows::Dithered)
            FilterSub(row, rowBytes, out);
        else if (s.kind == BandRows::Deep)
            FilterUp(row, up, rowBytes, out);
        else
            FilterRow(row, up, rowBytes, out);
        up = row;
    }
    into.adler = libdeflate_adler32(1, s.filtered.data(), size);
    into.rawSize = size;
    // The scratch buffer keeps its size from band to band; only the output is copied.
    s.compressed.resize(
        std::max(s.compressed.size(), libdeflate_deflate_compress_bound(s.compressor, size)));
    const std::size_t written = libdeflate_deflate_compress(
        s.compressor, s.filtered.data(), size, s.compressed.data(), s.compressed.size());
    if (written == 0)
        throw FileError("the PNG encoder failed: the compressed band did not fit its bound");
    into.bytes.assign(
        s.compressed.begin(), s.compressed.begin() + static_cast<std::ptrdiff_t>(written));
    if (!last)
        MakeJoinable(into.bytes);
}

PngStreamWriter::PngStreamWriter(OutputFile& out, int level)
    : out_(out)
    , level_(level)
{ }

bool PngStreamWriter::chunk(const char* type, const unsigned char* prefix, std::size_t prefixSize,
    const unsigned char* data, std::size_t size, const unsigned char* suffix,
    std::size_t suffixSize)
{
    unsigned char head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(prefixSize + size + suffixSize));
    std::memcpy(head + 4, type, 4);
    std::uint32_t crc = Crc(0, head + 4, 4);
    crc = Crc(crc, prefix, prefixSize);
    crc = Crc(crc, data, size);
    crc = Crc(crc, suffix, suffixSize);
    unsigned char check[4];
    PutBigEndian(check, crc);
    return out_.write(head, 8) && out_.write(prefix, prefixSize) && out_.write(data, size)
        && out_.write(suffix, suffixSize) && out_.write(check, 4);
}

bool PngStreamWriter::head(int width, int height, int bitDepth)
{
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    unsigned char header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = static_cast<unsigned char>(bitDepth); // bits per channel
    header[9] = 2; // RGB; compression, filter method and interlace stay 0
    return out_.write(kSignature, 8) && chunk("IHDR", nullptr, 0, header, 13, nullptr, 0);
}

bool PngStreamWriter::band(const EncodedBand& piece, bool first, bool last)
{
    // zlib header: deflate with a 32 KB window, the level class for information, and the check
    // bits that make the two bytes a multiple of 31.
    const unsigned cmf = 0x78;
    const unsigned levelClass = level_ < 2 ? 0 : level_ < 6 ? 1 : level_ == 6 ? 2 : 3;
    unsigned flg = levelClass << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    const unsigned char zlibHead[2] = { static_cast<unsigned char>(cmf),
        static_cast<unsigned char>(flg) };
    // zlib combines two Adler-32 sums; libdeflate has no such function.
    adler_ = first ? piece.adler
                   : static_cast<std::uint32_t>(
                       adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.rawSize)));
    unsigned char zlibTail[4];
    PutBigEndian(zlibTail, adler_);
    return chunk("IDAT", zlibHead, first ? 2 : 0, piece.bytes.data(), piece.bytes.size(), zlibTail,
        last ? 4 : 0);
}

bool PngStreamWriter::tail()
{
    return chunk("IEND", nullptr, 0, nullptr, 0, nullptr, 0);
}

} // namespace orvanta::imagefile
