// The position rule of every direction mode (geometry.h): one rule per mode, each a row term, a
// column term and the position from the two, and the one dispatch from a mode to its rule.
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace orvanta::detail {

// Diagonal projection: m1 = H / W is the slope of the diagonal, m2 = -(1 / m1) that of the
// perpendicular; through (X, Y) the perpendicular's intercept is n2 = Y - m2 * X, and its foot
// on the diagonal is Xc = -n2 / (m2 - m1), Yc = m1 * Xc. The position, |(Xc, Yc)| / diag, is
// (X * W + Y * H) / (W^2 + H^2) in exact arithmetic, but that shortcut rounds differently and
// moves colors at the wrap points, so the position is that of the steps above, in that order,
// each rounded to double: n2, Xc, Yc, the sum of squares, its root and the division by diag
// (DiagonalFrame::Position).
double DiagonalPosition(const DiagonalFrame& frame, const Shaping& shaping, double X, double Y)
{
    return shaping.Apply(frame.Position(Y - frame.m2 * X));
}

namespace {

// ---- The rules. Each gives RowTerm(g, y), ColumnTerm(g, x) and Combine(g, row, column), the
// position; kDown and kAcross say whether the position depends on y and on x at all.

struct NoRowTerm
{
    static constexpr bool kDown = false;
    static double RowTerm(const Geometry&, int) { return 0.0; }
};

struct NoColumnTerm
{
    static constexpr bool kAcross = false;
    static double ColumnTerm(const Geometry&, int) { return 0.0; }
};

// The fraction of the height above row y, and of the width left of column x, shaped.
double ShapedDown(const Geometry& g, int y)
{
    return g.shaping.Apply(static_cast<double>(y) / g.H);
}

double ShapedAcross(const Geometry& g, int x)
{
    return g.shaping.Apply(static_cast<double>(x) / g.W);
}

struct VerticalRule : NoColumnTerm
{
    static constexpr bool kDown = true;
    static double RowTerm(const Geometry& g, int y) { return ShapedDown(g, y); }
    static double Combine(const Geometry&, double row, double) { return row; }
};

struct HorizontalRule : NoRowTerm
{
    static constexpr bool kAcross = true;
    static double ColumnTerm(const Geometry& g, int x) { return ShapedAcross(g, x); }
    static double Combine(const Geometry&, double, double column) { return column; }
};

// X runs from the corner the diagonal starts at: the left edge down-right, the right edge
// down-left (X = W - x).
template<bool downLeft>
struct DiagonalRule
{
    static constexpr bool kDown = true;
    static constexpr bool kAcross = true;
    static double RowTerm(const Geometry&, int y) { return y; }
    static double ColumnTerm(const Geometry& g, int x)
    {
        return downLeft ? static_cast<double>(g.W - x) : static_cast<double>(x);
    }
    static double Combine(const Geometry& g, double row, double column)
    {
        return DiagonalPosition(g.frame, g.shaping, column, row);
    }
};

// The distance from the centre (W / 2, H / 2, whole pixels) over half the diagonal, shaped: the
// squares of the two offsets are the terms.
struct RadialRule
{
    static constexpr bool kDown = true;
    static constexpr bool kAcross = true;
    static double RowTerm(const Geometry& g, int y)
    {
        const double dy = y - g.H / 2;
        return dy * dy;
    }
    static double ColumnTerm(const Geometry& g, int x)
    {
        const double dx = x - g.W / 2;
        return dx * dx;
    }
    static double Combine(const Geometry& g, double row, double column)
    {
        return g.shaping.Apply(std::sqrt(column + row) / g.HalfDiagonal());
    }
};

// The sine modes bend the shaped position; SineXY takes the mean of both axes' bent positions.
struct SineXRule : NoRowTerm
{
    static constexpr bool kAcross = true;
    static double ColumnTerm(const Geometry& g, int x) { return Bend(ShapedAcross(g, x)); }
    static double Combine(const Geometry&, double, double column) { return column; }
};

struct SineYRule : NoColumnTerm
{
    static constexpr bool kDown = true;
    static double RowTerm(const Geometry& g, int y) { return Bend(ShapedDown(g, y)); }
    static double Combine(const Geometry&, double row, double) { return row; }
};

struct SineXYRule
{
    static constexpr bool kDown = true;
    static constexpr bool kAcross = true;
    static double RowTerm(const Geometry& g, int y) { return Bend(ShapedDown(g, y)); }
    static double ColumnTerm(const Geometry& g, int x) { return Bend(ShapedAcross(g, x)); }
    static double Combine(const Geometry&, double row, double column)
    {
        return (row + column) * 0.5;
    }
};

// A mode outside the list takes no position from the pixel: base position 0 everywhere.
struct OutsideRule : NoRowTerm, NoColumnTerm
{
    static double Combine(const Geometry& g, double, double) { return g.shaping.Apply(0.0); }
};

// Calls visit(Rule {}) with the rule of the mode.
template<class Visit>
decltype(auto) WithRule(GradationDirection direction, Visit&& visit)
{
    switch (direction) {
    case Vertical:
        return visit(VerticalRule {});
    case Horizontal:
        return visit(HorizontalRule {});
    case DiagonalDownRight:
        return visit(DiagonalRule<false> {});
    case DiagonalDownLeft:
        return visit(DiagonalRule<true> {});
    case Radial:
        return visit(RadialRule {});
    case SineX:
        return visit(SineXRule {});
    case SineY:
        return visit(SineYRule {});
    case SineXY:
        return visit(SineXYRule {});
    }
    return visit(OutsideRule {});
}

template<class Rule, typename T>
void RowOf(const Geometry& g, int y, T* out)
{
    const double row = Rule::RowTerm(g, y);
    if constexpr (Rule::kAcross) {
        const double* column = g.ColumnTerms();
        for (int x = 0; x < g.W; ++x)
            out[x] = static_cast<T>(Rule::Combine(g, row, column[x]));
    } else {
        std::fill_n(out, g.W, static_cast<T>(Rule::Combine(g, row, 0.0)));
    }
}

// The column terms of the last raster a thread asked for: a thread that renders one raster band
// after band (orvanta-render's workers: a 16384-pixel row's SineXY terms are 16384 sines, a band
// 16 rows) computes them once.
struct ColumnCache
{
    int width = 0;
    int height = 0;
    GradationDirection direction = Vertical;
    Shaping shaping = Shaping::Identity();
    std::shared_ptr<const std::vector<double>> values;
};

} // namespace

Geometry::Geometry(int width, int height, GradationDirection direction_, const Shaping& shaping_)
    : W(width)
    , H(height)
    , direction(direction_)
    , shaping(shaping_)
    , frame(width, height)
    , halfDiag_(frame.diag * 0.5)
{ }

bool Geometry::VariesDown(GradationDirection direction)
{
    return WithRule(direction, [](auto rule) { return decltype(rule)::kDown; });
}

bool Geometry::VariesAcross(GradationDirection direction)
{
    return WithRule(direction, [](auto rule) { return decltype(rule)::kAcross; });
}

double Geometry::Position(int x, int y) const
{
    return WithRule(direction, [&](auto rule) {
        using Rule = decltype(rule);
        return Rule::Combine(*this, Rule::RowTerm(*this, y), Rule::ColumnTerm(*this, x));
    });
}

void Geometry::Row(int y, float* out) const
{
    WithRule(direction, [&](auto rule) { RowOf<decltype(rule)>(*this, y, out); });
}

void Geometry::Row(int y, double* out) const
{
    WithRule(direction, [&](auto rule) { RowOf<decltype(rule)>(*this, y, out); });
}

double Geometry::RowTerm(int y) const
{
    return WithRule(direction, [&](auto rule) { return decltype(rule)::RowTerm(*this, y); });
}

const double* Geometry::ColumnTerms() const
{
    if (columns_ == nullptr) {
        thread_local ColumnCache cache;
        if (cache.values == nullptr || cache.width != W || cache.height != H
            || cache.direction != direction || !(cache.shaping == shaping)) {
            auto values = std::make_shared<std::vector<double>>(static_cast<std::size_t>(W));
            WithRule(direction, [&](auto rule) {
                for (int x = 0; x < W; ++x)
                    (*values)[static_cast<std::size_t>(x)] = decltype(rule)::ColumnTerm(*this, x);
            });
            cache = { W, H, direction, shaping, std::move(values) };
        }
        columns_ = cache.values;
    }
    return columns_->data();
}

} // namespace orvanta::detail
