#include "imagefile/png_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace orvanta::imagefile {

namespace {

constexpr std::size_t kPixelBytes = 3;

enum Filter : unsigned char { kSub = 1, kUp = 2, kPaeth = 4 };

// The candidate filterings of one row, each led by its filter type byte as the data stream holds
// it.
struct Candidates
{
    std::vector<unsigned char> sub, up, paeth;

    explicit Candidates(std::size_t rowBytes)
        : sub(rowBytes + 1)
        , up(rowBytes + 1)
        , paeth(rowBytes + 1)
    {
        sub[0] = kSub;
        up[0] = kUp;
        paeth[0] = kPaeth;
    }
};

// The sum of absolute values of the bytes read as signed: the measure libpng picks filters by.
std::uint32_t Cost(const std::vector<unsigned char>& filtered)
{
    std::uint32_t sum = 0; // at most 128 per byte of a 49,152-byte row
    for (std::size_t i = 1; i < filtered.size(); ++i) {
        const int v = static_cast<signed char>(filtered[i]);
        sum += static_cast<std::uint32_t>(v < 0 ? -v : v);
    }
    return sum;
}

// Filters one row by Sub, Up and Paeth and returns the cheapest, type byte first. Gradation rows
// are alike from row to row (Up leaves zeros), smooth along the row (Sub leaves small values), or
// constant along a row that differs from the one above (Paeth leaves a small first pixel and
// zeros); Average was measured to add nothing on them but time. The loops are written without
// branches so that the compiler vectorises them.
const std::vector<unsigned char>& FilterRow(
    const unsigned char* row, const unsigned char* above, std::size_t size, Candidates& c)
{
    unsigned char* sub = c.sub.data() + 1;
    unsigned char* up = c.up.data() + 1;
    unsigned char* paeth = c.paeth.data() + 1;
    const std::size_t lead = std::min(kPixelBytes, size);
    for (std::size_t i = 0; i < lead; ++i) {
        sub[i] = row[i];
        paeth[i] = static_cast<unsigned char>(row[i] - above[i]); // left and upper left are 0
    }
    for (std::size_t i = lead; i < size; ++i) {
        const int a = row[i - kPixelBytes], b = above[i], c0 = above[i - kPixelBytes];
        const int pa = std::abs(b - c0), pb = std::abs(a - c0), pc = std::abs(a + b - 2 * c0);
        const int predicted = (pa <= pb) & (pa <= pc) ? a : pb <= pc ? b : c0;
        sub[i] = static_cast<unsigned char>(row[i] - a);
        paeth[i] = static_cast<unsigned char>(row[i] - predicted);
    }
    for (std::size_t i = 0; i < size; ++i)
        up[i] = static_cast<unsigned char>(row[i] - above[i]);
    const std::uint32_t costs[3] = { Cost(c.sub), Cost(c.up), Cost(c.paeth) };
    if (costs[1] < costs[0] && costs[1] <= costs[2])
        return c.up;
    return costs[2] < costs[0] ? c.paeth : c.sub;
}

// zlib's checksums return their initial value for a null buffer; empty parts must leave them be.
uLong Crc(uLong crc, const unsigned char* data, std::size_t size)
{
    return size == 0 ? crc : crc32_z(crc, data, size);
}

void PutBigEndian(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (24 - 8 * i) & 0xFF);
}

} // namespace

struct PngBandCompressor::State
{
    z_stream stream {};
    bool open = false;
    std::vector<unsigned char> zeroRow;
    std::unique_ptr<Candidates> candidates;

    ~State()
    {
        if (open)
            deflateEnd(&stream);
    }

    // Feeds bytes to the compressor, appending its output at out[used...], growing `out` as needed.
    void deflateInto(const unsigned char* data, std::size_t size, int flush,
        std::vector<unsigned char>& out, std::size_t& used)
    {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = static_cast<uInt>(size);
        while (true) {
            if (out.size() - used < 4096)
                out.resize(out.size() * 2 + 65536);
            stream.next_out = out.data() + used;
            stream.avail_out = static_cast<uInt>(out.size() - used);
            const int result = deflate(&stream, flush);
            used = out.size() - stream.avail_out;
            if (result == Z_STREAM_ERROR)
                throw FileError("the PNG encoder failed: deflate refused its input");
            // Done when all input is taken and the output did not fill up (a flush may have
            // more to give otherwise).
            if (result == Z_STREAM_END || (stream.avail_in == 0 && stream.avail_out != 0))
                return;
        }
    }
};

PngBandCompressor::PngBandCompressor(int level)
    : state_(std::make_unique<State>())
{
    // Raw deflate (negative window bits): the zlib header and checksum are the writer's.
    if (deflateInit2(&state_->stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        throw FileError("the PNG encoder failed: no memory for the compressor");
    state_->open = true;
}

PngBandCompressor::~PngBandCompressor() = default;

void PngBandCompressor::compress(const unsigned char* above, const unsigned char* rows,
    std::size_t rowBytes, int rowCount, bool last, EncodedBand& into)
{
    State& s = *state_;
    if (!s.candidates || s.candidates->sub.size() != rowBytes + 1) {
        s.candidates = std::make_unique<Candidates>(rowBytes);
        s.zeroRow.assign(rowBytes, 0);
    }
    if (deflateReset(&s.stream) != Z_OK)
        throw FileError("the PNG encoder failed: the compressor could not restart");
    // The piece's buffer keeps its size from band to band; `used` is how much of it is output.
    into.bytes.resize(into.bytes.capacity());
    std::size_t used = 0;
    into.adler = adler32(0, nullptr, 0);
    into.rawSize = 0;
    const unsigned char* up = above != nullptr ? above : s.zeroRow.data();
    for (int y = 0; y < rowCount; ++y) {
        const unsigned char* row = rows + static_cast<std::size_t>(y) * rowBytes;
        const std::vector<unsigned char>& filtered = FilterRow(row, up, rowBytes, *s.candidates);
        into.adler = adler32_z(into.adler, filtered.data(), filtered.size());
        s.deflateInto(filtered.data(), filtered.size(), Z_NO_FLUSH, into.bytes, used);
        into.rawSize += filtered.size();
        up = row;
    }
    s.deflateInto(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH, into.bytes, used);
    into.bytes.resize(used);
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
    uLong crc = crc32(0, head + 4, 4);
    crc = Crc(crc, prefix, prefixSize);
    crc = Crc(crc, data, size);
    crc = Crc(crc, suffix, suffixSize);
    unsigned char check[4];
    PutBigEndian(check, static_cast<std::uint32_t>(crc));
    return out_.write(head, 8) && out_.write(prefix, prefixSize) && out_.write(data, size)
        && out_.write(suffix, suffixSize) && out_.write(check, 4);
}

bool PngStreamWriter::head(int width, int height)
{
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    unsigned char header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8; // bits per channel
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
