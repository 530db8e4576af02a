/*
 * Compression and framing are split between two classes, so that bands can be compressed in any
 * order. PngBandCompressor turns raw rows into an EncodedBand with its deflate bytes, its own
 * Adler-32 and its filtered size, and PngStreamWriter uses these to frame the band and extend the
 * running checksum. The writer keeps that checksum between calls, so the calls must go head, bands
 * from top to bottom, tail. A compressor failure throws FileError; a refused write comes back as
 * false.
 */
#include "imagefile/png_encoder.h"

#include "imagefile/deflate_join.h"
#include "imagefile/png_filter.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace orvanta::imagefile {

namespace {

// libdeflate's checksums restart for a null buffer; empty parts must leave them be.
std::uint32_t Crc(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    return size == 0 ? crc : libdeflate_crc32(crc, data, size);
}

void PutBigEndian(unsigned char* at, std::uint32_t value)
{
    // Shifts of 24, 16, 8 and 0 store the high byte first: 800 (0x320) becomes 00 00 03 20.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i) & 0xFF);
}

} // namespace

// Scratch reused from band to band, which is why one object cannot serve two threads at once.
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

// Defined here because unique_ptr can destroy State only where the type is complete.
PngBandCompressor::~PngBandCompressor() = default;

void PngBandCompressor::compress(const unsigned char* above, const unsigned char* rows,
    std::size_t rowBytes, int rowCount, bool last, EncodedBand& into)
{
    State& s = *state_;
    // Nothing writes to this row after resize fills it with zeros, so it can stand for the row
    // above the image.
    s.zeroRow.resize(rowBytes);
    // One extra byte per row holds the filter type: 16 rows of 300 bytes give 16 * 301 = 4816.
    const std::size_t size = static_cast<std::size_t>(rowCount) * (rowBytes + 1);
    s.filtered.resize(size);
    const unsigned char* up = above != nullptr ? above : s.zeroRow.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(rowCount); ++y) {
        const unsigned char* row = rows + y * rowBytes;
        unsigned char* out = s.filtered.data() + y * (rowBytes + 1);
        if (s.kind == BandRows::Dithered)
            detail::FilterSub(row, rowBytes, out);
        else if (s.kind == BandRows::Rgb16)
            detail::FilterUp(row, up, rowBytes, out);
        else
            detail::FilterCheapest(row, up, rowBytes, out);
        // The next row is predicted from this one unfiltered, since a decoder has the restored row
        // at hand.
        up = row;
    }
    // Seeded with 1, the Adler-32 of no data, so the sum covers this band alone; band() combines
    // the sums later.
    into.adler = libdeflate_adler32(1, s.filtered.data(), size);
    into.rawSize = size;
    // The scratch buffer keeps its size from band to band; only the output is copied.
    s.compressed.resize(
        std::max(s.compressed.size(), libdeflate_deflate_compress_bound(s.compressor, size)));
    const std::size_t written = libdeflate_deflate_compress(
        s.compressor, s.filtered.data(), size, s.compressed.data(), s.compressed.size());
    // libdeflate returns 0 when the output does not fit.
    if (written == 0)
        throw FileError("the PNG encoder failed: the compressed band did not fit its bound");
    into.bytes.assign(
        s.compressed.begin(), s.compressed.begin() + static_cast<std::ptrdiff_t>(written));
    // The last band keeps deflate's final-block mark; on an earlier band it would end the stream
    // there.
    if (!last)
        MakeJoinable(into.bytes);
}

PngStreamWriter::PngStreamWriter(OutputFile& out, int level)
    : out_(out)
    , level_(level)
{ }

// The data comes in three parts so that band() can put bytes around a band without copying it. The
// length field counts only these parts, while the CRC also covers the type.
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
    // Levels 0 and 1 give class 0, 2 to 5 class 1, 6 class 2, and 7 upwards class 3.
    const unsigned levelClass = level_ < 2 ? 0 : level_ < 6 ? 1 : level_ == 6 ? 2 : 3;
    unsigned flg = levelClass << 6;
    // At level 6 flg starts as 128; 0x7800 + 128 = 30848 leaves 3 modulo 31, so 28 is added and
    // the header is 78 9C.
    flg += 31 - (cmf * 256 + flg) % 31;
    const unsigned char zlibHead[2] = { static_cast<unsigned char>(cmf),
        static_cast<unsigned char>(flg) };
    // zlib combines two Adler-32 sums; libdeflate has no such function.
    adler_ = first ? piece.adler
                   : static_cast<std::uint32_t>(
                       adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.rawSize)));
    unsigned char zlibTail[4];
    PutBigEndian(zlibTail, adler_);
    // The header and checksum are built for every band, but a size of 0 leaves them out; a single
    // band that is both first and last carries both.
    return chunk("IDAT", zlibHead, first ? 2 : 0, piece.bytes.data(), piece.bytes.size(), zlibTail,
        last ? 4 : 0);
}

bool PngStreamWriter::tail()
{
    return chunk("IEND", nullptr, 0, nullptr, 0, nullptr, 0);
}

} // namespace orvanta::imagefile
