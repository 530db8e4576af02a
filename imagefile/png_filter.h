// PNG's row filters for 8-bit RGB rows, private to the encoder: the fixed Sub and Up, and the
// cheapest of Sub, Up and Paeth, written once per instruction level (png_filter_baseline.cpp,
// png_filter_avx2.cpp) with the very same bytes at every level. FilterCheapest runs the one of
// the level in force (engine/simd_level.h).
//
// The cheapest filter filters one row into out[0 .. size] (the filter type byte first) by
// whichever of Sub, Up and Paeth gives the smallest sum of magnitudes (each filtered byte read as
// signed, libpng's measure). Gradation rows are alike from row to row (Up leaves zeros), smooth
// along the row (Sub leaves small values), or constant along a row that differs from the one
// above (Paeth leaves a small first pixel and zeros); Average was measured to add nothing on them
// but time. Bytes left of the row and above the image count as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace orvanta::imagefile::detail {

enum Filter : unsigned char { kSub = 1, kUp = 2, kPaeth = 4 };

constexpr std::size_t kPixelBytes = 3;

// Paeth's predictor: of left, above and upper left, the one nearest to left + above - upper left.
// Written without branches so that the loops around it vectorise.
inline int PaethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return ((pa <= pb) & (pa <= pc)) ? a : pb <= pc ? b : c;
}

// A filtered byte read as signed, by its size.
inline std::uint32_t Magnitude(int difference)
{
    const int v = static_cast<signed char>(static_cast<unsigned char>(difference));
    return static_cast<std::uint32_t>(v < 0 ? -v : v);
}

// Sub on 8-bit RGB: each byte less the byte a pixel to its left (0 for the first pixel).
void FilterSub(const unsigned char* row, std::size_t size, unsigned char* out);
// Up: each byte less the byte above it.
void FilterUp(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out);

// The cheapest filter, one per level.
void FilterCheapestBaseline(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out);
void FilterCheapestAvx2(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out);
// The one of the level in force.
void FilterCheapest(
    const unsigned char* row, const unsigned char* above, std::size_t size, unsigned char* out);

} // namespace orvanta::imagefile::detail
