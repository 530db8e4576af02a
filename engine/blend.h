// Blends, depths and dithering beyond the designed picture.
//
// The designed picture mixes the two end colors of a segment channel by channel in sRGB and
// truncates every step (GetColorAt). A RenderStyle may ask instead for another blend (linear
// light, OKLab, OKLCH), for 16 bits per channel, or for ordered dithering of the 8-bit result.
// Only how the two end colors are mixed and stored changes: the position of every pixel, the
// segment it falls in and the fraction t within it are the designed ones. With the default style
// every function here gives the designed pixels, bit for bit, through the designed renderer:
// RenderStyledRows is the one place that decides which path runs.
#pragma once

#include "engine/engine.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orvanta {

// How the two end colors of a segment are mixed.
enum class Blend : std::int32_t {
    Srgb, // the designed blend: sRGB channel values, mixed with t
    Linear, // both ends in linear light (the sRGB transfer function), mixed, back to sRGB
    Oklab, // both ends in OKLab, mixed, back to sRGB, each channel clamped to [0, 1]
    Oklch // OKLab in polar form: lightness and chroma mixed, hue along the shorter arc
};
inline constexpr std::array<std::string_view, 4> kBlendNames = { "srgb", "linear", "oklab",
    "oklch" };

// How an 8-bit result is stored from the exact blend.
enum class Dither : std::int32_t {
    None, // the designed truncation for srgb; the nearest code value for the other blends
    Ordered // the floor or the ceiling of the exact code value, by a fixed 8 x 8 threshold matrix
};
inline constexpr std::array<std::string_view, 2> kDitherNames = { "none", "ordered" };

struct RenderStyle
{
    Blend blend = Blend::Srgb;
    int depth = 8; // bits per channel: 8 or 16
    Dither dither = Dither::None; // 8 bits only

    bool IsDesigned() const { return *this == RenderStyle {}; }
    // Its 8-bit pixels are the designed render's: the designed blend, not dithered.
    bool HasDesignedPixels() const { return blend == Blend::Srgb && dither == Dither::None; }
    bool operator==(const RenderStyle&) const = default;
};

// The 8-bit raster of a style, rows y0 <= y < y1 into pixels[(y - y0) * width + x], as
// RenderGradationRows fills them (which it calls for the designed style). The style's depth is
// not read: this is its 8-bit result (a 16-bit style gives its blend rounded to 8 bits). Each
// pixel carries the top byte of its segment's start color, as the designed blend does.
void RenderStyledRows(TColor* pixels, int width, int height, int y0, int y1, const TColor* colors,
    int colorCount, GradationDirection direction, float cycle, bool reverse, float offset,
    const RenderStyle& style);

// The whole 8-bit raster of a style, on all the machine's cores for a large one, as
// RenderGradation (which it calls for the designed style).
void RenderStyledGradation(TColor* pixels, int width, int height, const TColor* colors,
    int colorCount, GradationDirection direction, float cycle, bool reverse, float offset,
    const RenderStyle& style);

// The 16-bit raster of a blend: rows y0 <= y < y1 into samples[((y - y0) * width + x) * 3 + c],
// red, green, blue, each round(v x 65535) of the blended value v in [0, 1]. For srgb, v is the
// designed blend before its truncation, (s + (e - s) x t) / 255.
void RenderStyledRows16(std::uint16_t* samples, int width, int height, int y0, int y1,
    const TColor* colors, int colorCount, GradationDirection direction, float cycle, bool reverse,
    float offset, Blend blend);

} // namespace orvanta
