// The gradation engine: color sets, the color at a position along a set, and the renderer.
//
// Data flows one way: a ColorSet (2 to 20 colors, 1 when a file brings it) is edited by the
// operations below; the renderer computes, for every pixel of a W x H raster, a position from
// the direction mode, shapes it by repeat count, reverse and offset, and asks GetColorAt for the
// color at that position. The engine knows no window toolkit: callers wrap the raster.
//
// TColor is 0x00BBGGRR: red in the low byte. The top byte is carried, never interpreted.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvanta {

using TColor = std::uint32_t;

constexpr int kMaxColors = 20;

struct ColorSet
{
    std::int32_t count;
    std::array<TColor, 20> colors;
};

enum class ColorPreset { Rainbow = 0, Mono = 1 };

// Color set editing. Indexes are 0-based entry numbers.
void ApplyColorPreset(ColorSet& set, ColorPreset preset);
void InsertColor(ColorSet& set, int index);
void DeleteColor(ColorSet& set, int index);
void SetColorCount(ColorSet& set, int n);
// Copies the count and the colors in use; each set keeps its own reserve beyond the count.
void CopyColorSet(const ColorSet& source, ColorSet& target);
// The two copies as the color settings dialog object holds them when it is created: the rainbow
// preset in the working copy (reserve included), committed.
void CreateColorSets(ColorSet& working, ColorSet& committed);

// Interpolation.
TColor GetColorAt(const TColor* colors, std::int32_t segmentCount, float position);
TColor BlendColor(
    TColor startColor, TColor endColor, float position, float lowerBound, float upperBound);

enum GradationDirection : std::int32_t {
    Vertical,
    Horizontal,
    DiagonalDownRight,
    DiagonalDownLeft,
    Radial,
    SineX,
    SineY,
    SineXY
};

// The modes by name, in the order of their numbers: the names orvanta-render reads after
// --direction and the window writes into the command it copies.
inline constexpr std::array<std::string_view, 8> kDirectionNames = { "Vertical", "Horizontal",
    "DiagonalDownRight", "DiagonalDownLeft", "Radial", "SineX", "SineY", "SineXY" };

struct GradationParams
{
    std::int32_t direction, width, height;
    float cycle;
    bool reverse;
    float offset;
};

// Fills pixels[y * width + x] for the whole width x height raster, top row first. A large raster
// is split into bands of rows rendered on all the machine's cores at once, by the calling thread
// and a pool of threads started at the first such render; small rasters render on the calling
// thread.
void RenderGradation(TColor* pixels, int width, int height, const TColor* colors, int colorCount,
    GradationDirection direction, float cycle, bool reverse, float offset);

// Whether every row of a raster of these colors and this mode equals the row above it, whatever its
// size and shaping: Horizontal and SineX, and any mode whose set paints one color. Lets a writer
// encode a band of such rows once for every band of the same height.
bool RowsRepeat(GradationDirection direction, const TColor* colors, int colorCount);

// Fills rows y0 <= y < y1 of the width x height raster into pixels[(y - y0) * width + x]: exactly
// the pixels RenderGradation gives those rows. Runs on the calling thread. Rows outside 0 <= y <
// height are left unwritten. Memory beyond the buffer: O(width + height), of which a SineXY or
// Radial render keeps its column terms (width doubles) on the calling thread for the next band.
void RenderGradationRows(TColor* pixels, int width, int height, int y0, int y1,
    const TColor* colors, int colorCount, GradationDirection direction, float cycle, bool reverse,
    float offset);

} // namespace orvanta
