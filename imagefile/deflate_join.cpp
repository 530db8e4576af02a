#include "imagefile/deflate_join.h"

#include "imagefile/output_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvanta::imagefile {

namespace {

FileError Malformed()
{
    return FileError("the PNG encoder failed: its compressor wrote a malformed stream");
}

// Bits in the order deflate packs them: from the lowest bit of each byte up. Up to 64 bits from
// a byte boundary at or below the position are held at once, so that most reads are a shift.
class BitReader
{
public:
    explicit BitReader(const std::vector<unsigned char>& bytes)
        : data_(bytes.data())
        , size_(bytes.size())
    {
        load();
    }

    // The next `count` (at most 16) bits without taking them, the first in the lowest bit;
    // bits past the end read as 0.
    unsigned peek(int count)
    {
        if (position_ + static_cast<std::size_t>(count) > start_ + 64)
            load();
        return static_cast<unsigned>(buffer_ >> (position_ - start_) & ((1u << count) - 1));
    }
    void skip(std::size_t count)
    {
        position_ += count;
        if (position_ > size_ * 8)
            throw Malformed();
    }
    unsigned bits(int count)
    {
        const unsigned value = peek(count);
        skip(static_cast<std::size_t>(count));
        return value;
    }
    void skipToByte() { position_ = (position_ + 7) & ~std::size_t { 7 }; }
    std::size_t position() const { return position_; }

private:
    // The 64 bits from the byte that holds the position on (zeros past the end).
    void load()
    {
        start_ = position_ & ~std::size_t { 7 };
        const std::size_t at = start_ >> 3;
        buffer_ = 0;
        const std::size_t available = at < size_ ? std::min<std::size_t>(8, size_ - at) : 0;
        if (available == 8 && std::endian::native == std::endian::little) {
            std::memcpy(&buffer_, data_ + at, 8);
            return;
        }
        for (std::size_t i = 0; i < available; ++i)
            buffer_ |= static_cast<std::uint64_t>(data_[at + i]) << (8 * i);
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    std::size_t start_ = 0; // the bit position of buffer_'s lowest bit
    std::uint64_t buffer_ = 0;
};

constexpr int kMaxCodeBits = 15;

constexpr std::array<unsigned char, 29> kLengthExtra = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
    2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
constexpr std::array<unsigned char, 30> kDistanceExtra = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5,
    6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };

// What follows a symbol of a code: the extra bits of the lengths (symbols 257 to 285 of the
// literal/length code) or of the distances.
enum class Extra { None, Lengths, Distances };

unsigned char ExtraBits(Extra extra, int symbol)
{
    if (extra == Extra::Lengths && symbol > 256 && symbol < 286)
        return kLengthExtra[static_cast<std::size_t>(symbol - 257)];
    if (extra == Extra::Distances && symbol < 30)
        return kDistanceExtra[static_cast<std::size_t>(symbol)];
    return 0;
}

// A canonical Huffman code as deflate defines it. Codes of up to Bits bits are looked up in a
// table indexed by the next bits of the stream, longer ones decoded one bit at a time from the
// number of codes of each length and the symbols in code order. take() reads a symbol with the
// extra bits that follow it, which only need skipping here.
template<int Bits>
class Huffman
{
public:
    Huffman(const unsigned char* lengths, int symbols, Extra extra = Extra::None)
        : extra_(extra)
    {
        for (int s = 0; s < symbols; ++s)
            ++count_[lengths[s]];
        count_[0] = 0;
        std::array<int, kMaxCodeBits + 2> offset {};
        for (int len = 1; len <= kMaxCodeBits; ++len)
            offset[static_cast<std::size_t>(len + 1)] =
                offset[static_cast<std::size_t>(len)] + count_[static_cast<std::size_t>(len)];
        for (int s = 0; s < symbols; ++s) {
            if (lengths[s] != 0)
                symbol_[static_cast<std::size_t>(offset[lengths[s]]++)] = static_cast<short>(s);
        }
        // Codes are handed out in order of length, then symbol; the stream holds each code's
        // first bit lowest, so the table is indexed by the code reversed.
        int code = 0, index = 0;
        for (int len = 1; len <= Bits; ++len) {
            for (int n = 0; n < count_[static_cast<std::size_t>(len)]; ++n, ++code, ++index) {
                unsigned reversed = 0;
                for (int bit = 0; bit < len; ++bit)
                    reversed |= static_cast<unsigned>(code >> bit & 1) << (len - 1 - bit);
                const short symbol = symbol_[static_cast<std::size_t>(index)];
                const Entry entry { symbol, static_cast<unsigned char>(len),
                    static_cast<unsigned char>(len + ExtraBits(extra, symbol)) };
                for (unsigned fill = reversed; fill < table_.size(); fill += 1u << len)
                    table_[fill] = entry;
            }
            code <<= 1;
        }
        // Only the literal/length code has literals.
        if (extra != Extra::Lengths)
            return;
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const Entry first = table_[i];
            if (first.length == 0 || first.symbol > 255)
                continue;
            const Entry second = table_[i >> first.length];
            const bool both =
                second.length != 0 && second.symbol <= 255 && second.length <= Bits - first.length;
            literals_[i] = static_cast<unsigned char>(first.length + (both ? second.length : 0));
        }
    }

    // The literals (symbols below 256) at the start of the next Bits bits: the bits that one, or
    // two where both codes fit, take; 0 when another symbol or a longer code comes first (and
    // always for a code of no literals).
    unsigned literalBits(unsigned next) const { return literals_[next]; }

    int take(BitReader& in) const { return take(in, in.peek(Bits)); }
    // The same with the next Bits bits already peeked.
    int take(BitReader& in, unsigned next) const
    {
        const Entry entry = table_[next];
        if (entry.length != 0) {
            in.skip(entry.skip);
            return entry.symbol;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            code |= static_cast<int>(in.bits(1));
            const int count = count_[static_cast<std::size_t>(len)];
            if (code - first < count) {
                const int symbol = symbol_[static_cast<std::size_t>(index + code - first)];
                in.skip(ExtraBits(extra_, symbol));
                return symbol;
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw Malformed();
    }
    unsigned peekBits(BitReader& in) const { return in.peek(Bits); }

private:
    struct Entry
    {
        short symbol = 0;
        unsigned char length = 0; // 0: the code is longer than Bits, or no code starts so
        unsigned char skip = 0; // the code and the symbol's extra bits
    };
    Extra extra_;
    std::array<int, kMaxCodeBits + 1> count_ {};
    std::array<short, 288> symbol_ {};
    std::array<Entry, 1u << Bits> table_ {};
    std::array<unsigned char, 1u << Bits> literals_ {};
};

using LiteralLengthCode = Huffman<11>;
using DistanceCode = Huffman<10>;
using CodeLengthCode = Huffman<7>; // its codes are at most 7 bits long

// Reads the symbols of a compressed block up to its end-of-block code, skipping extra bits.
void SkipSymbols(BitReader& in, const LiteralLengthCode& lengths, const DistanceCode& distances)
{
    while (true) {
        const unsigned next = lengths.peekBits(in);
        if (const unsigned literals = lengths.literalBits(next)) {
            in.skip(literals);
            continue;
        }
        const int symbol = lengths.take(in, next);
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return;
        if (symbol > 285 || distances.take(in) > 29)
            throw Malformed();
    }
}

void SkipFixedBlock(BitReader& in)
{
    std::array<unsigned char, 288> lengths {};
    for (std::size_t s = 0; s < 288; ++s)
        lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<unsigned char, 30> distance {};
    distance.fill(5);
    SkipSymbols(in, LiteralLengthCode(lengths.data(), 288, Extra::Lengths),
        DistanceCode(distance.data(), 30, Extra::Distances));
}

void SkipDynamicBlock(BitReader& in)
{
    const int literalCount = static_cast<int>(in.bits(5)) + 257;
    const int distanceCount = static_cast<int>(in.bits(5)) + 1;
    const int codeLengthCount = static_cast<int>(in.bits(4)) + 4;
    constexpr std::array<int, 19> kOrder = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2,
        14, 1, 15 };
    std::array<unsigned char, 19> codeLengths {};
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengths[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(i)])] =
            static_cast<unsigned char>(in.bits(3));
    const CodeLengthCode codeLengthCode(codeLengths.data(), 19);

    std::array<unsigned char, 320> lengths {};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        const int symbol = codeLengthCode.take(in);
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(i++)] = static_cast<unsigned char>(symbol);
            continue;
        }
        unsigned char repeated = 0;
        int times = 0;
        if (symbol == 16) {
            if (i == 0)
                throw Malformed();
            repeated = lengths[static_cast<std::size_t>(i - 1)];
            times = 3 + static_cast<int>(in.bits(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.bits(3));
        } else {
            times = 11 + static_cast<int>(in.bits(7));
        }
        if (i + times > total)
            throw Malformed();
        while (times-- > 0)
            lengths[static_cast<std::size_t>(i++)] = repeated;
    }
    SkipSymbols(in, LiteralLengthCode(lengths.data(), literalCount, Extra::Lengths),
        DistanceCode(lengths.data() + literalCount, distanceCount, Extra::Distances));
}

} // namespace

void MakeJoinable(std::vector<unsigned char>& stream)
{
    BitReader in(stream);
    std::size_t lastHeader = 0;
    bool final = false;
    while (!final) {
        lastHeader = in.position();
        final = in.bits(1) != 0;
        switch (in.bits(2)) {
        case 0: { // stored: aligned length and its complement, then the bytes
            in.skipToByte();
            const unsigned length = in.bits(16);
            if ((in.bits(16) ^ length) != 0xFFFF)
                throw Malformed();
            in.skip(std::size_t { length } * 8);
            break;
        }
        case 1:
            SkipFixedBlock(in);
            break;
        case 2:
            SkipDynamicBlock(in);
            break;
        default:
            throw Malformed();
        }
    }
    if (in.position() > stream.size() * 8)
        throw Malformed();
    stream[lastHeader >> 3] &= static_cast<unsigned char>(~(1u << (lastHeader & 7)));
    // The stream ends at bit position() and zero bits pad its last byte. An empty stored block
    // starts with three zero header bits: they fit into that padding when at least three bits
    // of it are left, and otherwise into a byte of their own; the block's length (0) and its
    // complement follow on the next byte boundary.
    const std::size_t used = in.position() & 7;
    stream.resize((in.position() + 7) / 8);
    if (used == 0 || used > 5)
        stream.push_back(0);
    for (const unsigned char byte : { 0x00, 0x00, 0xFF, 0xFF })
        stream.push_back(byte);
}

} // namespace orvanta::imagefile
