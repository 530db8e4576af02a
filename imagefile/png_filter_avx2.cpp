// The cheapest PNG filter with AVX2, 32 bytes at a time: the twin of FilterCheapestBaseline in
// png_filter_baseline.cpp, with the very same bytes. The kernels carry their level in a target
// attribute and the file is compiled for the baseline, so that whatever inline code the linker
// keeps from it runs on every processor.
#include "imagefile/png_filter.h"

#include "engine/simd_level.h"

#ifdef ORVANTA_X86_64

#include <immintrin.h>

#define ORVANTA_AVX2 __attribute__((target("avx2")))

namespace orvanta::imagefile::detail {

namespace {

// Paeth's predictor of 32 bytes, in 16-bit lanes where every value and difference fits.
ORVANTA_AVX2 inline __m256i PaethHalf(__m256i a, __m256i b, __m256i c)
{
    // With p = a + b - c, the distance from p to a is |b - c|, to b is |a - c|, and to c is the
    // size of those two differences added together.
    const __m256i toUp = _mm256_sub_epi16(b, c), toLeft = _mm256_sub_epi16(a, c);
    const __m256i pa = _mm256_abs_epi16(toUp), pb = _mm256_abs_epi16(toLeft);
    const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(toUp, toLeft));
    // AVX2 compares bytes and words only for greater-than, so the scalar test for left is negated;
    // on a tie left still wins, then up. For a = 10, b = 20, c = 12 the distances are 8, 2 and 6,
    // so b is taken.
    const __m256i notLeft = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
    const __m256i upOrCorner = _mm256_blendv_epi8(b, c, _mm256_cmpgt_epi16(pb, pc));
    return _mm256_blendv_epi8(a, upOrCorner, notLeft);
}

ORVANTA_AVX2 inline __m256i Paeth32(__m256i a, __m256i b, __m256i c)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = PaethHalf(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
        _mm256_unpacklo_epi8(c, zero));
    const __m256i high = PaethHalf(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
        _mm256_unpackhi_epi8(c, zero));
    // Unpacking and packing both work within 128-bit halves, so the bytes return to their original
    // order. The predictor is one of its inputs, at most 255, so packing never saturates.
    return _mm256_packus_epi16(low, high);
}

ORVANTA_AVX2 inline __m256i Load32(const unsigned char* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Magnitude of 32 filtered bytes, summed into four 64-bit lanes.
ORVANTA_AVX2 inline __m256i SumOfMagnitudes(__m256i filtered)
{
    const __m256i zero = _mm256_setzero_si256();
    // The smaller of a byte and its negation, both unsigned, is its signed size: 0xFD gives
    // min(253, 3) = 3, and 0x80 stays 128 as in Magnitude.
    const __m256i magnitude = _mm256_min_epu8(filtered, _mm256_sub_epi8(zero, filtered));
    return _mm256_sad_epu8(magnitude, zero);
}

ORVANTA_AVX2 inline std::uint32_t Total(__m256i sums)
{
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    return static_cast<std::uint32_t>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

} // namespace

// Works in two passes: the first only adds up the cost of each filter, the second writes the row
// with the winner. `out` needs size + 1 bytes, and the processor must have AVX2.
ORVANTA_AVX2 void FilterCheapestAvx2(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    // The vector loop needs a whole pixel to the left and at least one full block after it, 35
    // bytes in all.
    if (size < kPixelBytes + 32) {
        FilterCheapestBaseline(row, above, size, out);
        return;
    }
    constexpr std::size_t lead = kPixelBytes;
    std::uint32_t sub = 0, up = 0, paeth = 0;
    for (std::size_t i = 0; i < lead; ++i) {
        sub += Magnitude(row[i]);
        up += Magnitude(row[i] - above[i]);
    }
    // With left and upper left both 0, Paeth predicts the byte above, so its cost for the first
    // pixel equals Up's.
    paeth = up;
    __m256i subs = _mm256_setzero_si256(), ups = subs, paeths = subs;
    std::size_t i = lead;
    for (; i + 32 <= size; i += 32) {
        // The left neighbours come from the unfiltered row, so no byte in a block waits for
        // another's result.
        const __m256i x = Load32(row + i), a = Load32(row + i - kPixelBytes), b = Load32(above + i),
                      c = Load32(above + i - kPixelBytes);
        subs = _mm256_add_epi64(subs, SumOfMagnitudes(_mm256_sub_epi8(x, a)));
        ups = _mm256_add_epi64(ups, SumOfMagnitudes(_mm256_sub_epi8(x, b)));
        paeths = _mm256_add_epi64(paeths, SumOfMagnitudes(_mm256_sub_epi8(x, Paeth32(a, b, c))));
    }
    // For size 100 the blocks start at 3, 35 and 67, this is 99, and one byte is left to the
    // scalar loop.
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

    // Ties go to Sub first, then Up: costs 50, 40, 40 choose Up, and three equal costs choose Sub.
    // The order of preference affects the output bytes, so it must match the baseline's.
    const Filter type = up < sub && up <= paeth ? kUp : paeth < sub ? kPaeth : kSub;
    *out++ = type;
    // `out` is now past the type byte, so it shares its index with `row`. Up and Paeth coincide on
    // the first pixel.
    for (std::size_t j = 0; j < lead; ++j)
        out[j] = static_cast<unsigned char>(row[j] - (type == kSub ? 0 : above[j]));
    for (std::size_t j = lead; j < vectorEnd; j += 32) {
        const __m256i x = Load32(row + j), b = Load32(above + j);
        __m256i predicted = b;
        if (type == kSub)
            predicted = Load32(row + j - kPixelBytes);
        else if (type == kPaeth)
            predicted = Paeth32(Load32(row + j - kPixelBytes), b, Load32(above + j - kPixelBytes));
        // The subtraction wraps modulo 256, just as the scalar cast to unsigned char does.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_sub_epi8(x, predicted));
    }
    // The same leftover bytes that the first pass costed one by one, so no load or store runs past
    // the row's end.
    for (std::size_t j = vectorEnd; j < size; ++j) {
        const int a = row[j - kPixelBytes], b = above[j], c = above[j - kPixelBytes];
        const int predicted = type == kUp ? b : type == kSub ? a : PaethPredictor(a, b, c);
        out[j] = static_cast<unsigned char>(row[j] - predicted);
    }
}

} // namespace orvanta::imagefile::detail

#endif // ORVANTA_X86_64
