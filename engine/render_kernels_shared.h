// The pieces the row kernels of every instruction level share, private to the render_kernels
// files: the certificate (the error bounds that let a kernel settle a pixel's color from cheaper
// arithmetic, derived here once for every level), the affine shaping of diagonal rows, FastSine's
// constants, the baseline kernels the wider ones finish their rows with, and each level's table
// of kernels.
//
// The files, one per instruction level: render_kernels.cpp gives the table of the level in force
// (simd_level.h); render_kernels_baseline.cpp holds the step-by-step arithmetic (Shaping,
// Palette, the diagonals' frame, FastSine) and the kernels every processor runs;
// render_kernels_avx2.cpp and render_kernels_avx512.cpp the AVX2 and AVX-512 kernels, each the
// same shape as its twin in the other file. The wider kernels carry their level in a target
// attribute (ORVANTA_AVX2, ORVANTA_AVX512) and no file is compiled with an instruction-set flag:
// every inline function and template these files share (std::'s included) is then compiled for
// the baseline wherever the linker takes its copy from, and runs on every processor.
#pragma once

#include "engine/render_kernels.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#ifdef ORVANTA_X86_64
#include <immintrin.h>
#endif

namespace orvanta::detail {

// ---- The certificate.
//
// A pixel's color is a function of one float: the position after shaping (and bending), narrowed
// to single precision. The certified kernels compute the position cheaply, with a proven bound R
// on its distance from the step-by-step arithmetic's double; both ends of [fast - R, fast + R] go
// through the rest of the step-by-step arithmetic. Every step from there to the float is one
// correctly rounded operation, monotone in its operand (a product by a constant, a sum, a
// difference, the narrowing), apart from the wraps of the shaping, which the kernels compare at
// both ends (Shaping::Wraps). So when both ends give the same float and the same wraps, the
// step-by-step position, which lies between them, gives that float too, and its color is that
// float's color, bit for bit. Otherwise the pixel takes the step-by-step arithmetic; the reach is
// far below a float's spacing, so that happens to few pixels (ExactFallbacks counts them).

// Diagonal modes. Let u = 2^-53, the relative rounding error of one double operation, and p* the
// exact position (X * W + Y * H) / D with D = W^2 + H^2. The fast position is m * fl(1 / D) with
// m = X * W + Y * H a whole number below 2^53 (sides up to 2^24), so it is p* (1 + z), |z| <= 2u.
// The step-by-step steps, m1 = H / W, m2 = -(1 / m1), n2 = Y - m2 X, Xc = -n2 / (m2 - m1),
// Yc = m1 Xc, sqrt(Xc^2 + Yc^2) / diag, each round once; with a = H / W and R = W / H:
//   1 / m1 = R (1 + r),             |r| <= 2u
//   n2 = (Y + R X)(1 + e),          |e| <= 4u  (a sum of two non-negative terms, 3u and u)
//   m1 - m2 = (a + R)(1 + g),       |g| <= 2u  (again non-negative terms)
//   Xc = (Y + R X) / (a + R) (1 + k), |k| <= 8u  (e, g and the division and its sign)
//   Xc^2 + Yc^2 = Xc^2 (1 + a^2)(1 + l), |l| <= 6u  (m1's u, the product's, two squares',
//                                                      the sum's)
//   p = Xc sqrt(1 + a^2) / sqrt(D) (1 + k)(1 + l / 2)(1 + 3u) = p* (1 + w), |w| <= 15u
// since (Y + R X) sqrt(1 + a^2) / ((a + R) sqrt(D)) = (X W + Y H) / D exactly, and W^2 + H^2 is
// exact. With p* < 1 the two differ by at most 17u < 2^-48.9; the reach is 30 times that.
constexpr double kDiagonalReach = 0x1p-44;

// Sine modes. The bent position is 1 - (s * 0.5 + 0.5) with s = sin(v), v = p * 2 * pi. The fast
// sine (FastSine) is within 17u of sin(v) for |v| <= 2^20; the library's sin, which the
// step-by-step arithmetic calls, is within a few units in the last place (a unit is at most 2u
// below 1), which we allow up to 8 of: together at most 33u < 2^-47.9 apart. The reach is 2^-42, 60
// times that.
constexpr double kSineReach = 0x1p-42;

// Shaped diagonal positions on one branch. Where every position of a run of pixels takes the same
// wraps (w1 from the repeat, w2 from the offset, as Shaping::Wraps gives them), the shaping is,
// in exact arithmetic, the affine map S(p) = K + g p with g = -c when reversed, else c (c the
// cycle, or 1 without repeat), and K = (reversed ? 1 + w1 : -w1) + offset + (w2 < 0 ? 1 : -w2).
// With p = m / D this is K + (g / D) m, which the kernels compute as fl(K + fl(fl(g fl(1/D)) m)).
// Its distance from the step-by-step arithmetic's shaped double, with c and o the magnitudes of the
// cycle and the offset (each step-by-step step's operand is at most c + o + 2 in size):
//   the step-by-step shaping's own roundings, c p, 1 - v, offset + v and 1 + v: u (4c + 2o + 4)
//   the step-by-step position's distance from p* (the certificate above), scaled by c: 15 c u
//   the fast form's roundings: 1 / D, g / D and the product with m, 3.01 c u; K (of size at
//   most c + 2o + 3), 2u |K|; the final sum, u |S| with |S| <= 2c + 2o + 3
// in all at most u (26.01 c + 8 o + 17). The reach 2^-45 (c + o + 1) is ten times that; for an
// unshaped row (c = 1, o = 0) it is the diagonal reach itself.
struct AffineShaping
{
    AffineShaping(const Shaping& s, double inverseD)
    {
        const double c = s.repeat ? s.cycle : 1.0;
        gain = (s.reverse ? -c : c) * inverseD;
        reach = 0x1p-45 * (std::fabs(c) + (s.shift ? std::fabs(s.offset) : 0.0) + 1.0);
    }
    // K of the branch of the given wraps, in two rounded sums.
    static double Base(const Shaping& s, const Shaping::Wraps& w)
    {
        const double repeat = s.reverse ? 1.0 + w.repeat : 0.0 - w.repeat;
        return repeat + (s.shift ? s.offset : 0.0) + (w.offset < 0.0 ? 1.0 : 0.0 - w.offset);
    }

    double gain; // g / D, rounded as the kernels round it
    double reach;
};

// The shaped diagonal kernels check wraps for blocks of this many pixels, up to kWrapBlocks
// blocks at a time. Each wrap is a monotone step function of the position (Shaping::Wraps) and
// the fast positions run monotonically along a row, so when the lowest and the highest end of a
// block's intervals take the same wraps, every position within reach of the block's pixels does.
// Such a block (every block of an unshaped row, and most of a shaped one: a wrap falls into a few
// blocks of a row) gets its shaped positions from the branch's affine map in one product and one
// sum per pixel (AffineShaping); the others shape both ends of every pixel's interval and compare
// their wraps. The vector kernels give the pixels left unsettled the step-by-step arithmetic after
// each group of blocks, outside the vector loop, whose tables then stay in registers.
constexpr int kBlock = 16;
constexpr int kWrapBlocks = 64;

// FastSine's constants: its range, 2 / pi, pi / 2 split in two, and the Taylor coefficients of
// sin(r) / r - 1 and of cos(r) in powers of r^2, highest first (each rounded to double).
constexpr double kSineLimit = 0x1p20;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kHalfPiHead = 0x1.921fb544p+0;
constexpr double kHalfPiTail = 0x1.0b4611a626331p-34;
constexpr std::array<double, 8> kSineTerms = { 1.0 / 355687428096000, -1.0 / 1307674368000,
    1.0 / 6227020800, -1.0 / 39916800, 1.0 / 362880, -1.0 / 5040, 1.0 / 120, -1.0 / 6 };
constexpr std::array<double, 9> kCosineTerms = { 1.0 / 20922789888000, -1.0 / 87178291200,
    1.0 / 479001600, -1.0 / 3628800, 1.0 / 40320, -1.0 / 720, 1.0 / 24, -1.0 / 2, 1.0 };

// Gives the lanes set in `unsettled` (lane b is element `first + b` of the row) the exact
// arithmetic's colors; returns how many.
template<class Exact>
inline int Resettle(TColor* out, int first, unsigned unsettled, const Exact& exact)
{
    const int count = std::popcount(unsettled);
    for (; unsettled != 0; unsettled &= unsettled - 1) {
        const int lane = std::countr_zero(unsettled);
        out[lane] = exact(first + lane);
    }
    return count;
}

// ---- The baseline kernels the wider ones share (render_kernels_baseline.cpp).

// out[i] = palette.At(float(shaping.Apply(p[i])))
void ShadeRowBaseline(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette);
// out[i] = palette.At(float((a + b[i]) * 0.5))
void MeanRowBaseline(TColor* out, double a, const double* b, int n, const Palette& palette);
// out[i] = palette.At(float(Bend(p[i]))); returns how many took the step-by-step arithmetic.
int BendRowBaseline(TColor* out, const double* p, int n, const Palette& palette);
// out[i] = row.ExactColor(i, shaping, palette) for pixels first <= i < last, a block of them on
// one branch at a time where they are; returns how many took the step-by-step arithmetic.
int DiagonalPixels(TColor* out, int first, int last, const DiagonalRow& row, const Shaping& shaping,
    const Palette& palette);
int DiagonalRowBaseline(
    TColor* out, int n, const DiagonalRow& row, const Shaping& shaping, const Palette& palette);

// The lookups for a palette without tables, at every level.
constexpr ShadeKernels kScalarShading = { ShadeRowBaseline, MeanRowBaseline, BendRowBaseline,
    DiagonalRowBaseline };

// ---- Each level's table, defined in its file.
extern const Kernels kBaselineKernels;
#ifdef ORVANTA_X86_64
extern const Kernels kAvx2Kernels;
extern const Kernels kAvx512Kernels;
#endif

} // namespace orvanta::detail
