// The color arithmetic of the blends beyond the designed one: the sRGB transfer function, OKLab
// and OKLCH, per end color in double precision and per pixel in single precision, and the
// double-precision yardstick the tests and the error figures measure the pixels against.
#pragma once

#include "engine/blend.h"
#include "engine/segment_walker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orvanta::detail {

using Rgb = std::array<double, 3>; // red, green, blue
struct Lab
{
    double L, a, b;
};

// The sRGB transfer function and its inverse on [0, 1], in double precision (std::pow). These
// serve the end colors of a set and the yardstick, never the pixels.
double SrgbToLinear(double v);
double LinearToSrgb(double v);
// An 8-bit sRGB code value in linear light, from a table of the 256 values.
double LinearOfCode(int code);

// OKLab from linear-light sRGB and back, through CIE XYZ (D65) with the matrices CSS Color 4
// gives; the cube root of the forward way is std::cbrt (end colors only).
Lab LinearToOklab(const Rgb& linear);
Rgb OklabToLinear(const Lab& lab);

// A color whose OKLCH chroma lies below this has no hue.
constexpr double kNoHueChroma = 1e-4;

// The blended color of two TColor ends at fraction t, every step in double precision with
// std::pow, std::cbrt, std::cos and std::sin: red, green, blue in sRGB, each clamped to [0, 1].
// For srgb it is the designed blend before its truncation.
Rgb ReferenceBlend(TColor start, TColor end, float t, Blend blend);

// Linear light in [0, 1] to sRGB in [0, 1], single precision, without pow: the power 1 / 2.4
// as a degree-7 polynomial of the mantissa times the power of the exponent (from a table of
// the ten octaves above 2^-9). Its error is below 2e-7, under 0.014 of a 16-bit
// code value (measured against std::pow over every float of [0.0031308, 1]).
float EncodeSrgb(float linear);
// EncodeSrgb of each value clamped to [0, 1], in place, at the instruction level in force
// (simd_level.h), with the very same results at every level.
void EncodeSrgbRow(float* values, int n);

// A color set's segments prepared for one blend: the segment walker that finds every position's
// segment and fraction t exactly as GetColorAt finds them, and per segment what the blend mixes.
class BlendTable
{
public:
    BlendTable(const TColor* colors, int colorCount, Blend blend);

    Blend blend() const { return blend_; }
    // The segment of a position and the fraction t within it (SegmentWalker::Locate).
    void Locate(float position, int& segment, float& t) const
    {
        walker_.Locate(position, segment, t);
    }
    // Locate for n positions, with the top byte of each one's segment start color.
    void LocateRow(
        const float* positions, int n, int* segments, float* ts, std::uint32_t* top) const;

    // For n positions: sRGB values in [0, 1] per channel (single precision) into r, g, b, and
    // the top byte of each pixel's segment start color into top. Not for srgb.
    void MixRow(
        const float* positions, int n, float* r, float* g, float* b, std::uint32_t* top) const;
    // For n positions of the srgb blend: the exact designed value s + (e - s) x t of every
    // channel in code units (0 to 255, double precision), interleaved red, green, blue.
    void MixRowSrgb(const float* positions, int n, double* rgb, std::uint32_t* top) const;

private:
    Blend blend_;
    SegmentWalker walker_;
    // Per segment of the walker, by blend: srgb: start code values, signed differences; linear:
    // start and difference in linear light; oklab: start and difference of L, a, b; oklch: L0,
    // dL, C0, dC, cos h0, sin h0, dh.
    std::vector<std::array<float, 8>> mix_;
    std::vector<std::array<double, 3>> srgbStart_;
};

} // namespace orvanta::detail

namespace orvanta::detail {

// The positions row y of a width x height raster hands to the blend, column by column: the
// designed positions, narrowed to single precision as GetColorAt receives them. For the tests.
void StyledPositions(float* out, int width, int height, int y, GradationDirection direction,
    float cycle, bool reverse, float offset);

} // namespace orvanta::detail
