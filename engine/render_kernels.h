// The renderer's inner pieces, shared by the renderer and its tests.
//
// A render works row by row: a row kernel fills a buffer with base positions (double), then a
// shading kernel shapes them by repeat, reverse and offset, narrows them to single precision and
// looks their colors up in a Palette. Every piece gives bit for bit what the per-pixel arithmetic
// gives; the kernels run on wider vector instructions when the processor has them, through a
// table of kernels bound once for the processor.
#pragma once

#include "engine/engine.h"

#include <array>
#include <cstdint>

namespace orvanta::detail {

constexpr double kPi = 3.141592653589793;

// Repeat, reverse and offset of one render, applied to a base position.
struct Shaping
{
    Shaping(float cycle, bool reverse, float offset);
    // Leaves every position as it is (positions that were shaped already).
    static Shaping Identity() { return Shaping(1.0f, false, 0.0f); }

    double Apply(double p) const;
    bool IsIdentity() const { return !repeat && !reverse && !shift; }

    double cycle;
    double offset;
    bool repeat;
    bool reverse;
    bool shift;
};

// The sine bending of the sine modes: 0.5 at 0, 0 at 0.25, 1 at 0.75.
double Bend(double p);

// A color set prepared for a million lookups. At(position) equals
// GetColorAt(colors, colorCount - 1, position) for every float, NaN included. Sets of 2 to
// kMaxColors colors get tables: the segment bounds exactly as GetColorAt rounds them, and per
// segment its width, start color and signed channel differences.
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

    // Tables for the vector kernels, padded to two vectors of sixteen.
    static constexpr int kTableSize = 32;
    alignas(64) std::array<float, kTableSize> bounds {}; // bounds[i] = i / segments, i <= segments
    alignas(64) std::array<float, kTableSize> widths {}; // bounds[i + 1] - bounds[i]
    alignas(64) std::array<std::uint32_t, kTableSize> starts {};
    alignas(64) std::array<float, kTableSize> red {}, green {}, blue {}; // end - start, signed

private:
    const TColor* colors_;
    int colorCount_;
    int segments_ = 0; // 0: no tables, At() asks GetColorAt
    bool solid_ = false;
    TColor solidColor_ = 0;
};

enum class SimdLevel { Baseline, Avx2, Avx512 };

// The widest level this processor runs.
SimdLevel SupportedSimdLevel();
// Binds the kernels of the given level, or of the supported one when that is lower. A test hook:
// without it the widest supported level is bound once, at the first render. Not to be called
// while a render runs.
void ForceSimdLevel(SimdLevel level);

// Diagonal projection constants of one W x H raster.
struct DiagonalFrame
{
    DiagonalFrame(int width, int height);
    // Position of the foot of the perpendicular through a point whose intercept is n2.
    double Position(double n2) const;

    double m1, m2, slopeGap, diag; // slopeGap = m2 - m1
};

// out[i] = palette.At(float(shaping.Apply(p[i])))
using ShadeRowKernel = void (*)(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette);

// The row kernels of one instruction level: a table bound once, so that a row costs one indirect
// call and no level test.
struct Kernels
{
    // out[i] = value
    void (*fillRow)(TColor* out, int n, TColor value);
    // out[i] = in[i]; the two rows do not overlap
    void (*copyRow)(TColor* out, const TColor* in, int n);
    // out[i] = sqrt(dx2[i] + dy2) / halfDiag
    void (*radialRow)(double* out, const double* dx2, double dy2, double halfDiag, int n);
    // out[i] = frame.Position(Y - m2X[i])
    void (*diagonalRow)(
        double* out, const double* m2X, double Y, const DiagonalFrame& frame, int n);
    // out[i] = (a + b[i]) * 0.5
    void (*meanRow)(double* out, double a, const double* b, int n);
    // The shading kernel for this palette's tables: shadeRow[0] for up to 8 bounds, [1] up to 16,
    // [2] up to 32; a palette without tables takes the scalar one.
    ShadeRowKernel ShadeRowFor(const Palette& palette) const;
    ShadeRowKernel shadeRow[3];
    ShadeRowKernel shadeRowScalar;
};

// The kernels bound now.
const Kernels& ActiveKernels();

// Threads RenderGradation splits a large raster across: the machine's cores, unless a test forced
// a count. A test hook: 0 lifts the force. Not to be called while a render runs.
void ForceThreadCount(int count);

} // namespace orvanta::detail
