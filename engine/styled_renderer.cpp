// The renderer of the styles beyond the designed one (blend.h). Each pixel's position is the
// designed one, computed step by step in double precision as the designed renderer's own
// step-by-step arithmetic does (no certified shortcuts), then narrowed to single precision; the
// blend table finds its segment and t, mixes and converts the colors; a store rounds, dithers or
// widens them.
#include "engine/blend.h"
#include "engine/blend_color.h"
#include "engine/dither.h"
#include "engine/render_kernels.h"
#include "engine/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanta {

namespace {

using detail::Bend;
using detail::DiagonalFrame;
using detail::Shaping;

// The column terms of a mode whose position depends on the column: kept per thread for the next
// band of the same raster (orvanta-render's workers render band after band).
struct ColumnTerms
{
    int width = 0; // none computed yet
    int height = 0;
    GradationDirection direction = Vertical;
    Shaping shaping = Shaping::Identity();
    std::vector<double> values;
};

class Positions
{
public:
    Positions(int width, int height, GradationDirection direction, const Shaping& shaping)
        : W(width)
        , H(height)
        , direction_(direction)
        , shaping_(shaping)
        , frame_(width, height)
    {
        thread_local ColumnTerms cache;
        if (cache.width != W || cache.height != H || cache.direction != direction
            || !(cache.shaping == shaping)) {
            std::vector<double> values;
            switch (direction) {
            case Horizontal:
            case SineX:
            case SineXY:
                values.resize(static_cast<std::size_t>(W));
                for (int x = 0; x < W; ++x) {
                    const double p = shaping.Apply(static_cast<double>(x) / W);
                    values[static_cast<std::size_t>(x)] = direction == Horizontal ? p : Bend(p);
                }
                break;
            case Radial:
                values.resize(static_cast<std::size_t>(W));
                for (int x = 0; x < W; ++x) {
                    const double dx = x - W / 2;
                    values[static_cast<std::size_t>(x)] = dx * dx;
                }
                break;
            default:
                break;
            }
            cache = { W, H, direction, shaping, std::move(values) };
        }
        columns_ = &cache.values;
    }

    void Row(int y, float* out) const
    {
        const double* column = columns_->data();
        const auto fill = [&](double p) { std::fill_n(out, W, static_cast<float>(p)); };
        switch (direction_) {
        case Vertical:
            fill(shaping_.Apply(static_cast<double>(y) / H));
            return;
        case SineY:
            fill(Bend(shaping_.Apply(static_cast<double>(y) / H)));
            return;
        case Horizontal:
        case SineX:
            for (int x = 0; x < W; ++x)
                out[x] = static_cast<float>(column[x]);
            return;
        case SineXY: {
            const double a = Bend(shaping_.Apply(static_cast<double>(y) / H));
            for (int x = 0; x < W; ++x)
                out[x] = static_cast<float>((a + column[x]) * 0.5);
            return;
        }
        case Radial: {
            const double dy = y - H / 2;
            const double dy2 = dy * dy;
            const double halfDiag =
                std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H) * 0.5;
            for (int x = 0; x < W; ++x)
                out[x] = static_cast<float>(shaping_.Apply(std::sqrt(column[x] + dy2) / halfDiag));
            return;
        }
        case DiagonalDownRight:
        case DiagonalDownLeft: {
            const bool downLeft = direction_ == DiagonalDownLeft;
            const double Y = y;
            for (int x = 0; x < W; ++x) {
                const double X = downLeft ? static_cast<double>(W - x) : x;
                out[x] = static_cast<float>(shaping_.Apply(frame_.Position(Y - frame_.m2 * X)));
            }
            return;
        }
        }
        // A mode outside the list takes no position from the pixel: base position 0 everywhere.
        fill(shaping_.Apply(0.0));
    }

private:
    const int W;
    const int H;
    const GradationDirection direction_;
    const Shaping shaping_;
    const DiagonalFrame frame_;
    const std::vector<double>* columns_;
};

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
    const Positions positions(width, height, direction, Shaping(cycle, reverse, offset));
    RowWork work(width, srgb);
    for (int y = first; y < last; ++y) {
        positions.Row(y, work.positions.data());
        put(static_cast<std::size_t>(y - y0), y, work);
    }
}

} // namespace

void detail::StyledPositions(float* out, int width, int height, int y, GradationDirection direction,
    float cycle, bool reverse, float offset)
{
    Positions(width, height, direction, Shaping(cycle, reverse, offset)).Row(y, out);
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
    // Every pixel is computed: large rasters split into bands of rows, one per thread.
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    const int parts = count < 100'000 ? 1 : std::clamp(detail::PoolThreads(), 1, height);
    detail::RunParts(parts, [&](int part) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(height) * part / parts);
        const int y1 = static_cast<int>(static_cast<std::int64_t>(height) * (part + 1) / parts);
        RenderStyledRows(pixels + static_cast<std::size_t>(y0) * width, width, height, y0, y1,
            colors, colorCount, direction, cycle, reverse, offset, style);
    });
}

} // namespace orvanta
