// Storing blended values: to the nearest 8-bit code value, by ordered dithering, or to 16 bits.
//
// Ordered dithering compares the fraction of the exact code value x with a threshold from a fixed
// 8 x 8 matrix (Bayer's), the same for every channel and placed by the pixel's place in the
// raster: the stored value is floor(x + (rank + 0.5) / 64), so it is floor(x) or ceil(x), an
// integer x stays itself, and over any aligned 8 x 8 block of one x the mean of the stored values
// lies within 1/128 of x. No state and no randomness: the same raster always gives the same bytes.
#pragma once

#include "engine/engine.h"

#include <cstdint>

namespace orvanta::detail {

// The rank 0 .. 63 of pixel (x, y) in the threshold matrix.
int DitherRank(int x, int y);

// Values in [0, 1] (r, g, b) to 8-bit TColor values with the given top bytes.
void StoreNearest(
    TColor* out, const float* r, const float* g, const float* b, const std::uint32_t* top, int n);
// The same, dithered; the n pixels are columns 0 .. n - 1 of row y.
void StoreOrdered(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, int y);
// Exact code values in [0, 255] (interleaved red, green, blue), dithered.
void StoreOrderedCodes(TColor* out, const double* rgb, const std::uint32_t* top, int n, int y);
// Values in [0, 1] to round(v x 65535), interleaved red, green, blue.
void Store16(std::uint16_t* out, const float* r, const float* g, const float* b, int n);
// Exact code values in [0, 255] to round(x x 257) = round(x / 255 x 65535).
void Store16Codes(std::uint16_t* out, const double* rgb, int n);

} // namespace orvanta::detail
