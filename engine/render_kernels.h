// The renderer's inner pieces, shared by the renderer and its tests.
//
// A render works row by row. Where the step-by-step arithmetic is cheap, a row kernel fills a
// buffer with base positions (double) and a shading kernel shapes them by repeat, reverse and
// offset, narrows them to single precision and looks their colors up in a Palette. Where it is
// costly (the diagonals' divisions and root, the sine), a certified kernel computes each position a
// cheaper way, with a proven bound on its distance from the step-by-step result, and takes the
// step-by-step arithmetic only for the pixels whose color that bound leaves open (see
// render_kernels_shared.h). Every piece gives bit for bit what the per-pixel arithmetic gives,
// which each mode's position rule (geometry.h) writes once and the certified kernels fall back
// on; the kernels run on wider vector instructions when the processor has them, through the table
// of kernels of the level in force (simd_level.h, render_kernels.cpp), one file of kernels per
// instruction level.
#pragma once

#include "engine/engine.h"
#include "engine/segment_walker.h"
#include "engine/simd_level.h"

#include <array>
#include <cstdint>
#include <functional>

namespace orvanta::detail {

constexpr double kPi = 3.141592653589793;

// Repeat, reverse and offset of one render, applied to a base position.
struct Shaping
{
    Shaping(float cycle, bool reverse, float offset);
    // Leaves every position as it is (positions that were shaped already).
    static Shaping Identity() { return Shaping(1.0f, false, 0.0f); }

    // The wraps Apply took: the whole part the repeat removed (0 when it removed none) and the
    // offset's wrap (-1 below 0, the whole part removed above 1, else 0). Each is a monotone step
    // function of the position, and between two positions with equal wraps Apply is monotone: each
    // of its steps is one correctly rounded operation, monotone in its operand.
    struct Wraps
    {
        double repeat = 0.0, offset = 0.0;
        bool operator==(const Wraps&) const = default;
    };

    double Apply(double p) const { return Apply(p, nullptr); }
    double Apply(double p, Wraps* wraps) const;
    bool IsIdentity() const { return !repeat && !reverse && !shift; }
    bool operator==(const Shaping&) const = default;

    double cycle;
    double offset;
    bool repeat;
    bool reverse;
    bool shift;
};

// The sine bending of the sine modes: 0.5 at 0, 0 at 0.25, 1 at 0.75. The sine modes' rules
// (geometry.h) bend with it, and the certified sine kernels fall back on it.
double Bend(double p);

// A color set prepared for a million lookups. At(position) equals
// GetColorAt(colors, colorCount - 1, position) for every float, NaN included. Sets of 2 to
// kMaxColors colors locate a position through their SegmentWalker and get tables for the vector
// kernels: the walker's bounds, widths and start colors padded to two vectors of sixteen, and per
// segment its signed channel differences.
class Palette
{
public:
    Palette(const TColor* colors, int colorCount);

    TColor At(float position) const;
    // A set of one color, or none at all (black), paints every pixel the same.
    bool IsSolid() const { return solid_; }
    TColor SolidColor() const { return solidColor_; }
    bool HasTables() const { return segments_ > 0; }
    int Segments() const { return segments_; }

    // Tables for the vector kernels, which settle a position in one step from its first guess
    // (the walker's bounds are even).
    static constexpr int kTableSize = 32;
    alignas(64) std::array<float, kTableSize> bounds {}; // the walker's bounds, then 0
    alignas(64) std::array<float, kTableSize> widths {}; // bounds[i + 1] - bounds[i]
    alignas(64) std::array<std::uint32_t, kTableSize> starts {};
    alignas(64) std::array<float, kTableSize> red {}, green {}, blue {}; // end - start, signed

private:
    const TColor* colors_;
    int colorCount_;
    SegmentWalker walker_;
    int segments_ = 0; // 0: no tables, At() asks GetColorAt
    bool solid_ = false;
    TColor solidColor_ = 0;
};

// Diagonal projection constants of one W x H raster.
struct DiagonalFrame
{
    DiagonalFrame(int width, int height);
    // Position of the foot of the perpendicular through a point whose intercept is n2.
    double Position(double n2) const;

    double m1, m2, slopeGap, diag; // slopeGap = m2 - m1
};

// One row of a diagonal mode: pixel i of the row lies at X = X0 + i * dX, Y. In exact arithmetic
// its position is (X * W + Y * H) / (W^2 + H^2), and m = X * W + Y * H is a whole number that the
// kernels step along the row; the diagonal rule (DiagonalPosition, geometry.h) gives the color.
struct DiagonalRow
{
    // Rows of rasters up to this size each way: every whole number the kernels form is then
    // below 2^53 and exact in a double.
    static constexpr int kMaxSide = 1 << 24;

    DiagonalRow(const DiagonalFrame& frame, int width, int height, int y, bool downLeft);
    // The color of pixel i by the diagonal rule, step by step.
    TColor ExactColor(int i, const Shaping& shaping, const Palette& palette) const;

    const DiagonalFrame& frame;
    double Y, X0, dX;
    double m0, dm; // m of pixel 0, and its step from pixel to pixel (+W or -W)
    double invD; // 1 / (W^2 + H^2), rounded
};

// The row kernels that look colors up: each instruction level has one set per size of palette
// table, so the tables stay in registers.
struct ShadeKernels
{
    // out[i] = palette.At(float(shaping.Apply(p[i])))
    void (*shadeRow)(
        TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette);
    // out[i] = palette.At(float((a + b[i]) * 0.5)): the sine of both axes
    void (*meanRow)(TColor* out, double a, const double* b, int n, const Palette& palette);
    // out[i] = palette.At(float(Bend(p[i]))), p already shaped: the sine of one axis. Returns how
    // many of the n colors took the step-by-step arithmetic (ExactFallbacks).
    int (*bendRow)(TColor* out, const double* p, int n, const Palette& palette);
    // out[i] = row.ExactColor(i, shaping, palette) for the n pixels of the row. Returns how many
    // took the step-by-step arithmetic.
    int (*diagonalRow)(
        TColor* out, int n, const DiagonalRow& row, const Shaping& shaping, const Palette& palette);
};

// The row kernels of one instruction level: a table taken once per band, so that a row costs one
// indirect call and no level test.
struct Kernels
{
    // out[i] = value
    void (*fillRow)(TColor* out, int n, TColor value);
    // out[i] = in[i]; the two rows do not overlap
    void (*copyRow)(TColor* out, const TColor* in, int n);
    // out[i] = sqrt(dx2[i] + dy2) / halfDiag
    void (*radialRow)(double* out, const double* dx2, double dy2, double halfDiag, int n);
    // The lookups for this palette's tables: bySize[0] for up to 8 bounds, [1] up to 16, [2] up
    // to 32; a palette without tables takes the scalar ones.
    const ShadeKernels& For(const Palette& palette) const;
    ShadeKernels bySize[3];
    ShadeKernels scalar;
};

// The kernels of the level in force (ActiveSimdLevel).
const Kernels& ActiveKernels();

// sin(v) to within 2^-48 for |v| <= 2^20, NaN beyond; see its comment. Exposed for its test.
double FastSine(double v);

// Colors the certified kernels could not settle from their fast arithmetic and took from the
// step-by-step arithmetic instead, counted as pixels since the program started (a sine row's or
// column's color counts once per pixel it paints). Costs nothing where no pixel falls back: the
// renderer adds a band's count once. For the benchmark and the tests.
std::uint64_t ExactFallbacks();
void CountExactFallbacks(std::uint64_t pixels);

// What the rows of a render spend their time on, which decides how RunBands splits it.
enum class BandWork {
    Rows, // fills and copies of a few computed rows: bound by memory writes
    EveryPixel, // arithmetic for every pixel
    Mirrored // every pixel from the centre row down; a row above it copies its mirror when one band
             // holds both (the designed Radial)
};

// The one rule for splitting a render across the worker pool, for every renderer: calls
// band(y0, y1) for bands of rows that cover 0 <= y < height once each, all of it on the calling
// thread below the size where splitting pays, else in one part of about equal work per pool
// thread (at most one per row), each part's bands on one thread.
void RunBands(
    int width, int height, BandWork work, const std::function<void(int y0, int y1)>& band);

// Threads RunBands splits a large raster across: the machine's cores, unless a test forced a
// count. A test hook: 0 lifts the force. Not to be called while a render runs.
void ForceThreadCount(int count);

} // namespace orvanta::detail
