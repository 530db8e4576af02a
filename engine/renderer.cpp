#include "engine/engine.h"
#include "engine/geometry.h"
#include "engine/render_kernels.h"
#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvanta {

namespace {

using detail::DiagonalFrame;
using detail::Geometry;
using detail::Palette;
using detail::Shaping;

// Entries of the table of colors by intercept n2 = Y + |m2| * X of a diagonal (0 to the largest
// n2), or 0 when m2 is not a whole number or the table would be longer than a few rows.
int InterceptTableSize(const DiagonalFrame& frame, int W, int H, bool downLeft)
{
    const double k = -frame.m2;
    const double lastX = downLeft ? W : W - 1;
    const double count = (H - 1) + k * lastX + 1;
    if (k != std::trunc(k) || count > 4.0 * (static_cast<double>(W) + H))
        return 0;
    return static_cast<int>(count);
}

// Rows y0 <= y < y1 of a W x H raster, row by row, into a buffer that holds just those rows.
// Every pixel is computed with the same arithmetic as in a whole-raster render, so a band equals
// the same rows of the whole raster. Work buffers hold one row, one column or one table of
// diagonal colors (a few rows' length) at most, and the column terms of the mode (Geometry).
class Raster
{
public:
    Raster(TColor* pixels, int width, int height, int y0, int y1, const Palette& palette,
        GradationDirection direction, const Shaping& shaping)
        : pixels_(pixels)
        , W(width)
        , H(height)
        , y0_(y0)
        , y1_(y1)
        , palette_(palette)
        , shaping_(shaping)
        , geometry_(width, height, direction, shaping)
        , kernels_(detail::ActiveKernels())
        , shade_(kernels_.For(palette))
    { }

    // Renders the rows; returns how many pixels took the step-by-step arithmetic where a certified
    // kernel could not settle their colors.
    std::uint64_t Render();

private:
    TColor* Row(int y) const { return pixels_ + static_cast<std::size_t>(y - y0_) * W; }
    void CopyRow(int from, int to) const { kernels_.copyRow(Row(to), Row(from), W); }
    // The colors of the positions i / n for i = first .. first + count - 1, shaped, and bent in
    // the sine modes; returns how many took the step-by-step arithmetic.
    int LineColors(TColor* out, int first, int count, int n, bool bend) const;

    void Rows(bool bend);
    void Columns(bool bend);
    void SineSum();
    void Distance();
    void Diagonal(bool downLeft);
    bool DiagonalByIntercept(const DiagonalFrame& frame, bool downLeft);
    void ByPosition();

    TColor* pixels_;
    const int W;
    const int H;
    const int y0_;
    const int y1_;
    const Palette& palette_;
    const Shaping& shaping_;
    const Geometry geometry_;
    const detail::Kernels& kernels_;
    const detail::ShadeKernels& shade_;
    std::uint64_t exact_ = 0;
};

// The designed modes' fused schemes; any other mode takes its positions from its rule.
std::uint64_t Raster::Render()
{
    switch (geometry_.direction) {
    case Vertical:
        Rows(false);
        break;
    case SineY:
        Rows(true);
        break;
    case Horizontal:
        Columns(false);
        break;
    case SineX:
        Columns(true);
        break;
    case SineXY:
        SineSum();
        break;
    case Radial:
        Distance();
        break;
    case DiagonalDownRight:
        Diagonal(false);
        break;
    case DiagonalDownLeft:
        Diagonal(true);
        break;
    default:
        ByPosition();
    }
    return exact_;
}

int Raster::LineColors(TColor* out, int first, int count, int n, bool bend) const
{
    std::vector<double> p(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<double>(first + i) / n;
    if (!bend) {
        shade_.shadeRow(out, p.data(), count, shaping_, palette_);
        return 0;
    }
    for (double& q : p)
        q = shaping_.Apply(q);
    return shade_.bendRow(out, p.data(), count, palette_);
}

// Vertical and SineY: one color per row, all of the band's colors first, then the fills.
void Raster::Rows(bool bend)
{
    const int rows = y1_ - y0_;
    std::vector<TColor> colors(static_cast<std::size_t>(rows));
    exact_ += static_cast<std::uint64_t>(LineColors(colors.data(), y0_, rows, H, bend))
        * static_cast<std::uint64_t>(W);
    for (int y = y0_; y < y1_; ++y)
        kernels_.fillRow(Row(y), W, colors[static_cast<std::size_t>(y - y0_)]);
}

// Horizontal and SineX: every row equals the first.
void Raster::Columns(bool bend)
{
    exact_ += static_cast<std::uint64_t>(LineColors(Row(y0_), 0, W, W, bend))
        * static_cast<std::uint64_t>(y1_ - y0_);
    for (int y = y0_ + 1; y < y1_; ++y)
        CopyRow(y0_, y);
}

// The bent row term a(y) and column term b(x) are computed once each (Geometry, which keeps the
// column terms for the thread's next band of the raster); a pixel only adds them.
void Raster::SineSum()
{
    const double* column = geometry_.ColumnTerms();
    for (int y = y0_; y < y1_; ++y)
        shade_.meanRow(Row(y), geometry_.RowTerm(y), column, W, palette_);
}

// The position depends on (x - cx)^2 and (y - cy)^2 only, so column cx - d mirrors column cx + d
// and row cy - d mirrors row cy + d: a quarter of the raster is computed, the rest copied.
void Raster::Distance()
{
    const int cx = W / 2;
    const int cy = H / 2;
    const double halfDiag = geometry_.HalfDiagonal();
    // (x - cx)^2, the column terms of the radial rule, copied beside the row's positions: read
    // where the thread keeps them, they made this render 2 to 4 % slower (measured), from how the
    // two buffers then lie in memory.
    const double* terms = geometry_.ColumnTerms();
    const std::vector<double> dx2(terms, terms + W);
    // Columns [0, lone) have no mirror inside the raster (column 0 when W is even).
    const int lone = std::max(0, 2 * cx - W + 1);
    std::vector<double> p(W);
    const auto computeRow = [&](int y) {
        const double dy2 = geometry_.RowTerm(y);
        TColor* row = Row(y);
        kernels_.radialRow(p.data() + cx, dx2.data() + cx, dy2, halfDiag, W - cx);
        shade_.shadeRow(row + cx, p.data() + cx, W - cx, shaping_, palette_);
        kernels_.radialRow(p.data(), dx2.data(), dy2, halfDiag, lone);
        shade_.shadeRow(row, p.data(), lone, shaping_, palette_);
        for (int x = lone; x < cx; ++x)
            row[x] = row[2 * cx - x];
    };
    // Rows from the centre down are computed; a row above the centre copies its mirror when the
    // band holds it.
    for (int y = std::max(y0_, cy); y < y1_; ++y)
        computeRow(y);
    for (int y = y0_; y < std::min(y1_, cy); ++y) {
        if (2 * cy - y < y1_)
            CopyRow(2 * cy - y, y);
        else
            computeRow(y);
    }
}

// Each pixel's color is that of the diagonal rule's projection, step by step (DiagonalPosition).
// The row kernel gets there from the shortcut (X * W + Y * H) / (W^2 + H^2) and a proven bound on
// its distance from those steps (the certificate in render_kernels_shared.h), and takes the steps
// themselves for the few pixels the bound leaves open.
void Raster::Diagonal(bool downLeft)
{
    const DiagonalFrame frame(W, H);
    if (DiagonalByIntercept(frame, downLeft))
        return;
    const bool certified = W <= detail::DiagonalRow::kMaxSide && H <= detail::DiagonalRow::kMaxSide;
    for (int y = y0_; y < y1_; ++y) {
        const detail::DiagonalRow row(frame, W, H, y, downLeft);
        if (certified) {
            exact_ +=
                static_cast<std::uint64_t>(shade_.diagonalRow(Row(y), W, row, shaping_, palette_));
        } else {
            for (int x = 0; x < W; ++x)
                Row(y)[x] = row.ExactColor(x, shaping_, palette_);
        }
    }
}

// When m2 is a whole number (a square raster gives m2 = -1), m2 * X and Y - m2 * X are exact
// integers, so the color is a function of the integer n2 = Y + |m2| * X: one color per n2 value,
// then every pixel is a table read.
bool Raster::DiagonalByIntercept(const DiagonalFrame& frame, bool downLeft)
{
    const int n = InterceptTableSize(frame, W, H, downLeft);
    if (n == 0)
        return false;
    const int step = static_cast<int>(-frame.m2);
    // Down-left reads n2 = Y + k * (W - x), falling along the row: the table is stored from the
    // highest n2 down so that every row reads it forwards.
    std::vector<double> p(n);
    for (int v = 0; v < n; ++v)
        p[v] = frame.Position(downLeft ? n - 1 - v : v);
    std::vector<TColor> colors(n);
    shade_.shadeRow(colors.data(), p.data(), n, shaping_, palette_);
    for (int y = y0_; y < y1_; ++y) {
        const TColor* base = colors.data() + (downLeft ? n - 1 - (y + step * W) : y);
        TColor* row = Row(y);
        if (step == 1) {
            kernels_.copyRow(row, base, W);
        } else {
            for (int x = 0; x < W; ++x)
                row[x] = base[step * x];
        }
    }
    return true;
}

// A mode without a fused scheme: each row's positions from the mode's rule, then their colors;
// a mode whose positions do not change down the raster computes one row and copies it.
void Raster::ByPosition()
{
    const int computed = Geometry::VariesDown(geometry_.direction) ? y1_ : y0_ + 1;
    std::vector<double> p(static_cast<std::size_t>(W));
    for (int y = y0_; y < computed; ++y) {
        geometry_.Row(y, p.data());
        shade_.shadeRow(Row(y), p.data(), W, Shaping::Identity(), palette_);
    }
    for (int y = computed; y < y1_; ++y)
        CopyRow(y0_, y);
}

} // namespace

void RenderGradationRows(TColor* pixels, int width, int height, int y0, int y1,
    const TColor* colors, int colorCount, GradationDirection direction, float cycle, bool reverse,
    float offset)
{
    if (pixels == nullptr || width <= 0)
        return;
    // Rows outside the raster are left as they are; the others keep their places in the buffer.
    const int first = std::max(y0, 0);
    y1 = std::min(y1, height);
    if (first >= y1)
        return;
    pixels += static_cast<std::size_t>(first - static_cast<std::int64_t>(y0)) * width;
    y0 = first;
    const Palette palette(colors, colorCount);
    if (palette.IsSolid()) {
        std::fill_n(pixels, static_cast<std::size_t>(width) * (y1 - y0), palette.SolidColor());
        return;
    }
    const Shaping shaping(cycle, reverse, offset);
    detail::CountExactFallbacks(
        Raster(pixels, width, height, y0, y1, palette, direction, shaping).Render());
}

bool RowsRepeat(GradationDirection direction, const TColor* colors, int colorCount)
{
    return !Geometry::VariesDown(direction) || Palette(colors, colorCount).IsSolid();
}

namespace {

// What a designed render's rows spend their time on.
detail::BandWork WorkOf(GradationDirection direction, int width, int height)
{
    using detail::BandWork;
    switch (direction) {
    case Vertical:
    case Horizontal:
    case SineX:
    case SineY:
        return BandWork::Rows;
    case SineXY:
        return BandWork::EveryPixel;
    case Radial:
        return BandWork::Mirrored;
    case DiagonalDownRight:
    case DiagonalDownLeft:
        return InterceptTableSize(
                   DiagonalFrame(width, height), width, height, direction == DiagonalDownLeft)
                == 0
            ? BandWork::EveryPixel
            : BandWork::Rows;
    default: // Raster::ByPosition
        return Geometry::VariesDown(direction) ? BandWork::EveryPixel : BandWork::Rows;
    }
}

// Splitting a raster costs waking the pool's workers: a few microseconds, less while they still
// watch after the last render. Rasters that compute every pixel (0.3 ns a pixel and more on one
// core) split from 100,000 pixels; those made of fills and copies of one computed row, bound by
// memory writes that two cores make about 1.7 times as fast as one, from 250,000 pixels (about
// 12 microseconds on one core). The engine benchmark's Split runs measure both.
constexpr std::int64_t kSplitComputed = 100'000;
constexpr std::int64_t kSplitRows = 250'000;

std::atomic<int> g_forcedThreads { 0 };

int PartCount(detail::BandWork work, int width, int height)
{
    int parts = g_forcedThreads.load(std::memory_order_relaxed);
    if (parts <= 0) {
        const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
        if (pixels < (work == detail::BandWork::Rows ? kSplitRows : kSplitComputed))
            return 1;
        parts = detail::PoolThreads();
    }
    return std::clamp(parts, 1, height);
}

struct Band
{
    int y0, y1;
};

// Deals the rows of the given ranges, in order, into `parts` lists of about equal row counts.
void Deal(std::initializer_list<Band> ranges, int parts, std::vector<std::vector<Band>>& plan)
{
    int total = 0;
    for (const Band& r : ranges)
        total += r.y1 - r.y0;
    int dealt = 0;
    auto range = ranges.begin();
    int y = range == ranges.end() ? 0 : range->y0;
    for (int part = 0; part < parts; ++part) {
        std::vector<Band> bands;
        int rows = static_cast<int>(total * static_cast<std::int64_t>(part + 1) / parts) - dealt;
        dealt += rows;
        while (rows > 0) {
            if (y == range->y1) {
                ++range;
                y = range->y0;
                continue;
            }
            const int take = std::min(rows, range->y1 - y);
            bands.push_back({ y, y + take });
            y += take;
            rows -= take;
        }
        plan.push_back(std::move(bands));
    }
}

// The bands each thread renders, about equal work each. A mirrored render computes a row below
// the centre and copies it to its mirror above when one band holds both: one thread takes the
// middle band [cy - d, cy + d] (d + 1 rows computed, d copied), the others share the outer rows,
// all computed; d = height / (threads + 1) balances the two.
std::vector<std::vector<Band>> Plan(detail::BandWork work, int height, int threads)
{
    std::vector<std::vector<Band>> plan;
    if (work != detail::BandWork::Mirrored) {
        Deal({ { 0, height } }, threads, plan);
        return plan;
    }
    const int cy = height / 2;
    const int d = height / (threads + 1);
    const Band middle { cy - d, std::min(height, cy + d + 1) };
    plan.push_back({ middle });
    Deal({ { 0, middle.y0 }, { middle.y1, height } }, threads - 1, plan);
    return plan;
}

} // namespace

void detail::RunBands(
    int width, int height, BandWork work, const std::function<void(int y0, int y1)>& band)
{
    const int parts = PartCount(work, width, height);
    if (parts <= 1) {
        band(0, height);
        return;
    }
    const std::vector<std::vector<Band>> plan = Plan(work, height, parts);
    RunParts(static_cast<int>(plan.size()), [&](int part) {
        for (const Band& b : plan[static_cast<std::size_t>(part)])
            band(b.y0, b.y1);
    });
}

void RenderGradation(TColor* pixels, int width, int height, const TColor* colors, int colorCount,
    GradationDirection direction, float cycle, bool reverse, float offset)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    detail::RunBands(width, height, WorkOf(direction, width, height), [&](int y0, int y1) {
        RenderGradationRows(pixels + static_cast<std::size_t>(y0) * width, width, height, y0, y1,
            colors, colorCount, direction, cycle, reverse, offset);
    });
}

void detail::ForceThreadCount(int count)
{
    g_forcedThreads.store(count, std::memory_order_relaxed);
}

} // namespace orvanta
