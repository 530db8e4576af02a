// The renderer of the styles beyond the designed one (blend.h). Each pixel's position is the
// designed one, from its mode's rule (Geometry: the step-by-step arithmetic in double precision
// that the designed renderer's certified kernels are proved against), narrowed to single
// precision; the blend table finds its segment and t, mixes and converts the colors; a store
// rounds, dithers or widens them.
#include "engine/blend.h"
#include "engine/blend_color.h"
#include "engine/dither.h"
#include "engine/geometry.h"
#include "engine/render_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanta {

namespace {

using detail::Geometry;
using detail::Shaping;

// One thread's rows of a styled render.
struct RowWork
{
    std::vector<float> positions, r, g, b;
    std::vector<double> codes;
    std::vector<std::uint32_t> top;

    explicit RowWork(int width, bool srgb)
        : positions(static_cast<std::size_t>(width))
        , top(static_cast<std::size_t>(width))
    {
        if (srgb) {
            codes.resize(static_cast<std::size_t>(width) * 3);
        } else {
            r.resize(static_cast<std::size_t>(width));
            g.resize(static_cast<std::size_t>(width));
            b.resize(static_cast<std::size_t>(width));
        }
    }
};

// The rows of the raster that lie in y0 <= y < y1, each handed to put(row, y, work) after its
// positions are in work.positions. Rows outside the raster are left as they are.
template<typename Put>
void StyledRows(int width, int height, int y0, int y1, GradationDirection direction, float cycle,
    bool reverse, float offset, bool srgb, Put put)
{
    if (width <= 0)
        return;
    const int first = std::max(y0, 0);
    const int last = std::min(y1, height);
    if (first >= last)
        return;
    const Geometry geometry(width, height, direction, Shaping(cycle, reverse, offset));
    RowWork work(width, srgb);
    for (int y = first; y < last; ++y) {
        geometry.Row(y, work.positions.data());
        put(static_cast<std::size_t>(y - y0), y, work);
    }
}

} // namespace

void detail::StyledPositions(float* out, int width, int height, int y, GradationDirection direction,
    float cycle, bool reverse, float offset)
{
    Geometry(width, height, direction, Shaping(cycle, reverse, offset)).Row(y, out);
}

void RenderStyledRows(TColor* pixels, int width, int height, int y0, int y1, const TColor* colors,
    int colorCount, GradationDirection direction, float cycle, bool reverse, float offset,
    const RenderStyle& style)
{
    // The one place that decides: the designed blend without dithering is the designed render.
    if (style.HasDesignedPixels()) {
        RenderGradationRows(
            pixels, width, height, y0, y1, colors, colorCount, direction, cycle, reverse, offset);
        return;
    }
    if (pixels == nullptr)
        return;
    const detail::BlendTable table(colors, colorCount, style.blend);
    const bool srgb = style.blend == Blend::Srgb;
    const bool dither = style.dither == Dither::Ordered;
    StyledRows(width, height, y0, y1, direction, cycle, reverse, offset, srgb,
        [&](std::size_t row, int y, RowWork& w) {
            TColor* out = pixels + row * static_cast<std::size_t>(width);
            if (srgb) {
                table.MixRowSrgb(w.positions.data(), width, w.codes.data(), w.top.data());
                detail::StoreOrderedCodes(out, w.codes.data(), w.top.data(), width, y);
                return;
            }
            table.MixRow(
                w.positions.data(), width, w.r.data(), w.g.data(), w.b.data(), w.top.data());
            if (dither)
                detail::StoreOrdered(
                    out, w.r.data(), w.g.data(), w.b.data(), w.top.data(), width, y);
            else
                detail::StoreNearest(out, w.r.data(), w.g.data(), w.b.data(), w.top.data(), width);
        });
}

void RenderStyledRows16(std::uint16_t* samples, int width, int height, int y0, int y1,
    const TColor* colors, int colorCount, GradationDirection direction, float cycle, bool reverse,
    float offset, Blend blend)
{
    if (samples == nullptr)
        return;
    const detail::BlendTable table(colors, colorCount, blend);
    const bool srgb = blend == Blend::Srgb;
    StyledRows(width, height, y0, y1, direction, cycle, reverse, offset, srgb,
        [&](std::size_t row, int, RowWork& w) {
            std::uint16_t* out = samples + row * static_cast<std::size_t>(width) * 3;
            if (srgb) {
                table.MixRowSrgb(w.positions.data(), width, w.codes.data(), w.top.data());
                detail::Store16Codes(out, w.codes.data(), width);
                return;
            }
            table.MixRow(
                w.positions.data(), width, w.r.data(), w.g.data(), w.b.data(), w.top.data());
            detail::Store16(out, w.r.data(), w.g.data(), w.b.data(), width);
        });
}

void RenderStyledGradation(TColor* pixels, int width, int height, const TColor* colors,
    int colorCount, GradationDirection direction, float cycle, bool reverse, float offset,
    const RenderStyle& style)
{
    if (style.HasDesignedPixels()) {
        RenderGradation(
            pixels, width, height, colors, colorCount, direction, cycle, reverse, offset);
        return;
    }
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    detail::RunBands(width, height, detail::BandWork::EveryPixel, [&](int y0, int y1) {
        RenderStyledRows(pixels + static_cast<std::size_t>(y0) * width, width, height, y0, y1,
            colors, colorCount, direction, cycle, reverse, offset, style);
    });
}

} // namespace orvanta
