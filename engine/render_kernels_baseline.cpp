// The step-by-step arithmetic (Shaping, Bend, Palette, the diagonals' frame and rows, FastSine)
// and the baseline row kernels built on it, which every processor runs: scalar, with SSE2 pairs for
// the position arithmetic on x86-64. They serve every palette, with tables or without, and finish
// the rows of the wider kernels (render_kernels_avx2.cpp, render_kernels_avx512.cpp). The
// arithmetic and these kernels share a file so that the kernels take it inline, pixel by pixel.
#include "engine/geometry.h"
#include "engine/render_kernels_shared.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace orvanta::detail {

namespace {

// The remainder of p divided by 1.0 for p > 1. A double's fractional part is representable, so
// p - trunc(p) is exact and equals fmod(p, 1.0) bit for bit (both give NaN for infinity).
inline double Fraction(double p)
{
    return p - std::trunc(p);
}

} // namespace

Shaping::Shaping(float cycle_, bool reverse_, float offset_)
    : cycle(cycle_)
    , offset(offset_)
    , repeat(cycle_ != 1.0f)
    , reverse(reverse_)
    , shift(offset_ != 0.0f)
{ }

double Shaping::Apply(double p, Wraps* wraps) const
{
    Wraps taken;
    if (repeat) {
        p = cycle * p;
        if (p > 1.0) {
            taken.repeat = std::trunc(p);
            p = Fraction(p);
        }
    }
    if (reverse)
        p = 1.0 - p;
    if (shift) {
        p = offset + p;
        if (p < 0.0) {
            taken.offset = -1.0;
            p = 1.0 + p;
        } else if (p > 1.0) {
            taken.offset = std::trunc(p);
            p = Fraction(p);
        }
    }
    if (wraps != nullptr)
        *wraps = taken;
    return p;
}

double Bend(double p)
{
    return 1.0 - (std::sin(p * 2.0 * kPi) * 0.5 + 0.5);
}

Palette::Palette(const TColor* colors, int colorCount)
    : colors_(colors)
    , colorCount_(colorCount)
{
    if (colors == nullptr || colorCount <= 0) {
        solid_ = true;
        return;
    }
    if (colorCount == 1) {
        solid_ = true;
        solidColor_ = colors[0];
        return;
    }
    if (colorCount > kMaxColors)
        return;
    walker_ = SegmentWalker(colors, colorCount);
    const int n = walker_.Count();
    std::copy_n(walker_.Bounds(), n + 1, bounds.begin());
    std::copy_n(walker_.Widths(), n, widths.begin());
    std::copy_n(walker_.Starts(), n, starts.begin());
    for (int i = 0; i < n; ++i) {
        const auto channel = [&](TColor c, int shift) {
            return static_cast<std::int32_t>((c >> shift) & 0xFF);
        };
        // end - start is exact in single precision; (-d) * t is -(d * t) exactly and truncation
        // is symmetric, so a signed step equals the subtracted unsigned one.
        const TColor s = walker_.Start(i), e = walker_.End(i);
        red[i] = static_cast<float>(channel(e, 0) - channel(s, 0));
        green[i] = static_cast<float>(channel(e, 8) - channel(s, 8));
        blue[i] = static_cast<float>(channel(e, 16) - channel(s, 16));
    }
    segments_ = n;
}

TColor Palette::At(float position) const
{
    if (solid_)
        return solidColor_;
    if (segments_ == 0)
        return GetColorAt(colors_, colorCount_ - 1, position);
    int k = 0;
    float t = 0.0f;
    walker_.Locate(position, k, t);
    return starts[k] + static_cast<TColor>(static_cast<std::int32_t>(red[k] * t))
        + (static_cast<TColor>(static_cast<std::int32_t>(green[k] * t)) << 8)
        + (static_cast<TColor>(static_cast<std::int32_t>(blue[k] * t)) << 16);
}

DiagonalFrame::DiagonalFrame(int width, int height)
    : m1(static_cast<double>(height) / width)
    , m2(-(1.0 / m1))
    , slopeGap(m2 - m1)
    , diag(std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height))
{ }

double DiagonalFrame::Position(double n2) const
{
    const double Xc = -n2 / slopeGap;
    const double Yc = m1 * Xc;
    return std::sqrt(Xc * Xc + Yc * Yc) / diag;
}

DiagonalRow::DiagonalRow(const DiagonalFrame& frame_, int width, int height, int y, bool downLeft)
    : frame(frame_)
    , Y(y)
    , X0(downLeft ? width : 0)
    , dX(downLeft ? -1.0 : 1.0)
    , m0(X0 * width + Y * height)
    , dm(dX * width)
    , invD(1.0 / (static_cast<double>(width) * width + static_cast<double>(height) * height))
{ }

// Kept out of line: the kernels call it only for the few pixels the certificate leaves open, and
// inlined it would crowd their loops.
[[gnu::noinline]] TColor DiagonalRow::ExactColor(
    int i, const Shaping& shaping, const Palette& palette) const
{
    return palette.At(static_cast<float>(DiagonalPosition(frame, shaping, X0 + i * dX, Y)));
}

// sin(v) for |v| <= 2^20, NaN beyond. v is brought to r = v - j pi/2 with j = round(v 2/pi), in
// two steps of a split pi/2 (kHalfPiHead has 33 significant bits, so j kHalfPiHead is exact for
// |j| <= 2^20, and the first difference is exact by Sterbenz's lemma): r is within 2u of the true
// remainder, |r| <= pi/4 + 2^-30. Then sin(r) or cos(r), with the sign, by the quadrant j mod 4,
// from their Taylor polynomials to degree 17 and 16: the remainder terms are below 2^-59, the
// rounding of the coefficients 1.2u, Horner's rule at most 10u for these small terms, and r's
// error at most 2u more: within 14u of sin(v) in all, which the certificate's 17u covers.
double FastSine(double v)
{
    if (!(std::fabs(v) <= kSineLimit))
        return std::numeric_limits<double>::quiet_NaN();
    const double j = std::nearbyint(v * kTwoOverPi);
    const double r = (v - j * kHalfPiHead) - j * kHalfPiTail;
    const double z = r * r;
    double s = kSineTerms[0];
    for (std::size_t k = 1; k < kSineTerms.size(); ++k)
        s = kSineTerms[k] + z * s;
    const double sine = r + r * z * s;
    double c = kCosineTerms[0];
    for (std::size_t k = 1; k < kCosineTerms.size(); ++k)
        c = kCosineTerms[k] + z * c;
    const auto quadrant = static_cast<std::int64_t>(j) & 3;
    const double value = (quadrant & 1) != 0 ? c : sine;
    return (quadrant & 2) != 0 ? -value : value;
}

// ---- The baseline kernels.

namespace {

// The float that every position within `reach` of p narrows to after shaping, when there is one.
bool Settled(double p, double reach, const Shaping& shaping, float& f)
{
    Shaping::Wraps low, high;
    f = static_cast<float>(shaping.Apply(p - reach, &low));
    return f == static_cast<float>(shaping.Apply(p + reach, &high)) && low == high;
}

// The bent position of a sine s, as Bend finishes it; monotone (falling) in s.
inline double BendOfSine(double s)
{
    return 1.0 - (s * 0.5 + 0.5);
}

// Whether every position within reach of pixels first .. last of a diagonal row takes the same
// wraps, and if so K of that branch (AffineShaping) into `base`. The fast positions run
// monotonically from the first pixel to the last, and each wrap is a monotone step function of
// the position (Shaping::Wraps), so the lowest and the highest end of the pixels' intervals taking
// the same wraps means every position between them does.
bool OneBranch(const DiagonalRow& row, int first, int last, const Shaping& shaping, double& base)
{
    const double a = (row.m0 + first * row.dm) * row.invD;
    const double b = (row.m0 + last * row.dm) * row.invD;
    Shaping::Wraps low, high;
    shaping.Apply(std::min(a, b) - kDiagonalReach, &low);
    shaping.Apply(std::max(a, b) + kDiagonalReach, &high);
    base = AffineShaping::Base(shaping, low);
    return low == high;
}

void RadialRowBaseline(double* out, const double* dx2, double dy2, double halfDiag, int n)
{
    int i = 0;
#ifdef ORVANTA_X86_64
    const __m128d vdy2 = _mm_set1_pd(dy2);
    const __m128d vhalf = _mm_set1_pd(halfDiag);
    for (; i + 2 <= n; i += 2) {
        const __m128d s = _mm_add_pd(_mm_loadu_pd(dx2 + i), vdy2);
        _mm_storeu_pd(out + i, _mm_div_pd(_mm_sqrt_pd(s), vhalf));
    }
#endif
    for (; i < n; ++i)
        out[i] = std::sqrt(dx2[i] + dy2) / halfDiag;
}

void FillRowBaseline(TColor* out, int n, TColor value)
{
    std::fill_n(out, n, value);
}

void CopyRowBaseline(TColor* out, const TColor* in, int n)
{
    std::memcpy(out, in, sizeof(TColor) * static_cast<std::size_t>(n));
}

} // namespace

void ShadeRowBaseline(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette)
{
    for (int i = 0; i < n; ++i)
        out[i] = palette.At(static_cast<float>(shaping.Apply(p[i])));
}

void MeanRowBaseline(TColor* out, double a, const double* b, int n, const Palette& palette)
{
    for (int i = 0; i < n; ++i)
        out[i] = palette.At(static_cast<float>((a + b[i]) * 0.5));
}

int BendRowBaseline(TColor* out, const double* p, int n, const Palette& palette)
{
    int exact = 0;
    for (int i = 0; i < n; ++i) {
        const double s = FastSine(p[i] * 2.0 * kPi);
        const float f = static_cast<float>(BendOfSine(s + kSineReach));
        if (f == static_cast<float>(BendOfSine(s - kSineReach))) {
            out[i] = palette.At(f);
        } else {
            out[i] = palette.At(static_cast<float>(Bend(p[i])));
            ++exact;
        }
    }
    return exact;
}

int DiagonalPixels(TColor* out, int first, int last, const DiagonalRow& row, const Shaping& shaping,
    const Palette& palette)
{
    const AffineShaping affine(shaping, row.invD);
    int exact = 0;
    for (int block = first; block < last; block += kBlock) {
        const int end = std::min(last, block + kBlock);
        double base = 0.0;
        const bool oneBranch = OneBranch(row, block, end - 1, shaping, base);
        for (int i = block; i < end; ++i) {
            const double m = row.m0 + i * row.dm;
            float f = 0.0f;
            bool settled = false;
            if (oneBranch) {
                const double shaped = base + affine.gain * m;
                f = static_cast<float>(shaped - affine.reach);
                settled = f == static_cast<float>(shaped + affine.reach);
            } else {
                settled = Settled(m * row.invD, kDiagonalReach, shaping, f);
            }
            if (settled) {
                out[i] = palette.At(f);
            } else {
                out[i] = row.ExactColor(i, shaping, palette);
                ++exact;
            }
        }
    }
    return exact;
}

int DiagonalRowBaseline(
    TColor* out, int n, const DiagonalRow& row, const Shaping& shaping, const Palette& palette)
{
    return DiagonalPixels(out, 0, n, row, shaping, palette);
}

constinit const Kernels kBaselineKernels = { FillRowBaseline, CopyRowBaseline, RadialRowBaseline,
    { kScalarShading, kScalarShading, kScalarShading }, kScalarShading };

} // namespace orvanta::detail
