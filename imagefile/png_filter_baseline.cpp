// The PNG filters every processor runs, plain C++ (which the compiler vectorises for the
// baseline), and the choice of the cheapest filter's level.
#include "imagefile/png_filter.h"

#include "engine/simd_level.h"

#include <algorithm>

namespace orvanta::imagefile::detail {

// One pass sums the magnitudes of the differences that Sub, Up and Paeth would leave, and a second
// writes the row with the filter of the smallest sum. `out` needs size + 1 bytes, the filter type
// first; `above` must hold size bytes.
void FilterCheapestBaseline(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    const std::size_t lead = std::min(kPixelBytes, size);
    std::uint32_t sub = 0, up = 0, paeth = 0; // at most 128 per byte of a 49,152-byte row
    for (std::size_t i = 0; i < lead; ++i) {
        sub += Magnitude(row[i]);
        up += Magnitude(row[i] - above[i]);
    }
    // The first pixel has no left neighbour, so a and c count as 0 and Paeth predicts the byte
    // above, exactly as Up does.
    paeth = up;
    for (std::size_t i = lead; i < size; ++i) {
        const int a = row[i - kPixelBytes], b = above[i], c = above[i - kPixelBytes];
        sub += Magnitude(row[i] - a);
        up += Magnitude(row[i] - b);
        paeth += Magnitude(row[i] - PaethPredictor(a, b, c));
    }
    // Writes the type byte and moves out past it, so that out[i] lines up with row[i]. The cast
    // wraps modulo 256: 3 - 5 is stored as 254.
    const auto put = [&](Filter type, auto predict) {
        *out++ = type;
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<unsigned char>(row[i] - predict(i));
    };
    const auto left = [&](std::size_t i) { return i < lead ? 0 : row[i - kPixelBytes]; };
    // Sub wins a tie, then Up: sums of 9, 9 and 9 give Sub, while sub 10 with up and paeth at 9
    // gives Up.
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

void FilterSub(const unsigned char* row, std::size_t size, unsigned char* out)
{
    *out++ = kSub;
    const std::size_t lead = std::min(kPixelBytes, size);
    std::copy_n(row, lead, out);
    for (std::size_t i = lead; i < size; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - kPixelBytes]);
}

void FilterUp(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
    *out++ = kUp;
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

void FilterCheapest(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out)
{
#ifdef ORVANTA_X86_64
    if (orvanta::detail::ActiveSimdLevel() >= orvanta::detail::SimdLevel::Avx2) {
        FilterCheapestAvx2(row, above, size, out);
        return;
    }
#endif
    FilterCheapestBaseline(row, above, size, out);
}

} // namespace orvanta::imagefile::detail
