#include "engine/engine.h"
#include "engine/render_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanta {

namespace {

using detail::Bend;
using detail::DiagonalFrame;
using detail::Palette;
using detail::Shaping;

// Rows y0 <= y < y1 of a W x H raster, row by row, into a buffer that holds just those rows.
// Every pixel is computed with the same arithmetic as in a whole-raster render, so a band equals
// the same rows of the whole raster. Work buffers hold one row, one column or one table of
// diagonal colors (a few rows' length) at most.
class Raster
{
public:
    Raster(TColor* pixels, int width, int height, int y0, int y1, const Palette& palette,
        const Shaping& shaping)
        : pixels_(pixels)
        , W(width)
        , H(height)
        , y0_(y0)
        , y1_(y1)
        , palette_(palette)
        , shaping_(shaping)
    { }

    void Render(GradationDirection direction);

private:
    TColor* Row(int y) const { return pixels_ + static_cast<std::size_t>(y - y0_) * W; }
    void CopyRow(int from, int to) const { detail::CopyRow(Row(to), Row(from), W); }
    TColor ColorOf(double p) const { return palette_.At(static_cast<float>(p)); }

    void Rows(bool bend);
    void Columns(bool bend);
    void SineSum();
    void Distance();
    void Diagonal(bool downLeft);
    bool DiagonalByIntercept(const DiagonalFrame& frame, bool downLeft);
    void Uniform(double p);

    TColor* pixels_;
    const int W;
    const int H;
    const int y0_;
    const int y1_;
    const Palette& palette_;
    const Shaping& shaping_;
};

void Raster::Render(GradationDirection direction)
{
    switch (direction) {
    case Vertical:
        return Rows(false);
    case SineY:
        return Rows(true);
    case Horizontal:
        return Columns(false);
    case SineX:
        return Columns(true);
    case SineXY:
        return SineSum();
    case Radial:
        return Distance();
    case DiagonalDownRight:
        return Diagonal(false);
    case DiagonalDownLeft:
        return Diagonal(true);
    }
    // A mode outside the list takes no position from the pixel: base position 0 everywhere.
    Uniform(0.0);
}

// Vertical and SineY: one color per row.
void Raster::Rows(bool bend)
{
    for (int y = y0_; y < y1_; ++y) {
        double p = shaping_.Apply(static_cast<double>(y) / H);
        if (bend)
            p = Bend(p);
        detail::FillRow(Row(y), W, ColorOf(p));
    }
}

// Horizontal and SineX: every row equals the first.
void Raster::Columns(bool bend)
{
    TColor* first = Row(y0_);
    for (int x = 0; x < W; ++x) {
        double p = shaping_.Apply(static_cast<double>(x) / W);
        if (bend)
            p = Bend(p);
        first[x] = ColorOf(p);
    }
    for (int y = y0_ + 1; y < y1_; ++y)
        CopyRow(y0_, y);
}

// The bent row term a(y) and column term b(x) are computed once each; a pixel only adds them.
void Raster::SineSum()
{
    std::vector<double> b(W);
    for (int x = 0; x < W; ++x)
        b[x] = Bend(shaping_.Apply(static_cast<double>(x) / W));
    std::vector<double> p(W);
    const Shaping shaped = Shaping::Identity();
    for (int y = y0_; y < y1_; ++y) {
        const double a = Bend(shaping_.Apply(static_cast<double>(y) / H));
        detail::MeanRow(p.data(), a, b.data(), W);
        detail::ShadeRow(Row(y), p.data(), W, shaped, palette_);
    }
}

// The position depends on (x - cx)^2 and (y - cy)^2 only, so column cx - d mirrors column cx + d
// and row cy - d mirrors row cy + d: a quarter of the raster is computed, the rest copied.
void Raster::Distance()
{
    const int cx = W / 2;
    const int cy = H / 2;
    const double diag = std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H);
    const double halfDiag = diag * 0.5;
    std::vector<double> dx2(W);
    for (int x = 0; x < W; ++x) {
        const double dx = x - cx;
        dx2[x] = dx * dx;
    }
    // Columns [0, lone) have no mirror inside the raster (column 0 when W is even).
    const int lone = std::max(0, 2 * cx - W + 1);
    std::vector<double> p(W);
    const auto computeRow = [&](int y) {
        const double dy = y - cy;
        const double dy2 = dy * dy;
        TColor* row = Row(y);
        detail::RadialRow(p.data() + cx, dx2.data() + cx, dy2, halfDiag, W - cx);
        detail::ShadeRow(row + cx, p.data() + cx, W - cx, shaping_, palette_);
        detail::RadialRow(p.data(), dx2.data(), dy2, halfDiag, lone);
        detail::ShadeRow(row, p.data(), lone, shaping_, palette_);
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

// Diagonal projection: m1 = H / W is the slope of the diagonal, m2 = -(1 / m1) that of the
// perpendicular; through (X, Y) the perpendicular's intercept is n2 = Y - m2 * X, and its foot
// on the diagonal is Xc = -n2 / (m2 - m1), Yc = m1 * Xc. The position, |(Xc, Yc)| / diag, is
// (X * W + Y * H) / (W^2 + H^2) in exact arithmetic, but that shortcut rounds differently and
// moves colors at the wrap points, so every step is computed as written. Only m2 * X, which
// depends on the column alone, is computed once per column.
void Raster::Diagonal(bool downLeft)
{
    const DiagonalFrame frame(W, H);
    if (DiagonalByIntercept(frame, downLeft))
        return;
    std::vector<double> m2X(W);
    for (int x = 0; x < W; ++x)
        m2X[x] = frame.m2 * (downLeft ? W - x : x);
    std::vector<double> p(W);
    for (int y = y0_; y < y1_; ++y) {
        detail::DiagonalRow(p.data(), m2X.data(), y, frame, W);
        detail::ShadeRow(Row(y), p.data(), W, shaping_, palette_);
    }
}

// When m2 is a whole number (a square raster gives m2 = -1), m2 * X and Y - m2 * X are exact
// integers, so the color is a function of the integer n2 = Y + |m2| * X: one color per n2 value,
// then every pixel is a table read. Used when the table stays within a few rows' length.
bool Raster::DiagonalByIntercept(const DiagonalFrame& frame, bool downLeft)
{
    const double k = -frame.m2;
    const double lastX = downLeft ? W : W - 1;
    const double count = (H - 1) + k * lastX + 1;
    if (k != std::trunc(k) || count > 4.0 * (static_cast<double>(W) + H))
        return false;
    const int step = static_cast<int>(k);
    const int n = static_cast<int>(count);
    // Down-left reads n2 = Y + k * (W - x), falling along the row: the table is stored from the
    // highest n2 down so that every row reads it forwards.
    std::vector<double> p(n);
    for (int v = 0; v < n; ++v)
        p[v] = frame.Position(downLeft ? n - 1 - v : v);
    std::vector<TColor> colors(n);
    detail::ShadeRow(colors.data(), p.data(), n, shaping_, palette_);
    for (int y = y0_; y < y1_; ++y) {
        const TColor* base = colors.data() + (downLeft ? n - 1 - (y + step * W) : y);
        TColor* row = Row(y);
        if (step == 1) {
            detail::CopyRow(row, base, W);
        } else {
            for (int x = 0; x < W; ++x)
                row[x] = base[step * x];
        }
    }
    return true;
}

void Raster::Uniform(double p)
{
    std::fill_n(pixels_, static_cast<std::size_t>(W) * (y1_ - y0_), ColorOf(shaping_.Apply(p)));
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
    Raster(pixels, width, height, y0, y1, palette, shaping).Render(direction);
}

void RenderGradation(TColor* pixels, int width, int height, const TColor* colors, int colorCount,
    GradationDirection direction, float cycle, bool reverse, float offset)
{
    RenderGradationRows(
        pixels, width, height, 0, height, colors, colorCount, direction, cycle, reverse, offset);
}

} // namespace orvanta
