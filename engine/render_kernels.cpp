#include "engine/render_kernels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#define ORVANTA_X86_64 1
#define ORVANTA_AVX2 __attribute__((target("avx2")))
#define ORVANTA_AVX512 __attribute__((target("avx2,avx512f")))
#endif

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
    const int n = colorCount - 1;
    for (int i = 0; i <= n; ++i)
        bounds[i] = static_cast<float>(static_cast<double>(i) / n);
    for (int i = 0; i < n; ++i) {
        widths[i] = bounds[i + 1] - bounds[i];
        starts[i] = colors[i];
        const auto channel = [&](int index, int shift) {
            return static_cast<std::int32_t>((colors[index] >> shift) & 0xFF);
        };
        // end - start is exact in single precision; (-d) * t is -(d * t) exactly and truncation
        // is symmetric, so a signed step equals the subtracted unsigned one.
        red[i] = static_cast<float>(channel(i + 1, 0) - channel(i, 0));
        green[i] = static_cast<float>(channel(i + 1, 8) - channel(i, 8));
        blue[i] = static_cast<float>(channel(i + 1, 16) - channel(i, 16));
    }
    segments_ = n;
}

TColor Palette::At(float position) const
{
    if (solid_)
        return solidColor_;
    if (segments_ == 0)
        return GetColorAt(colors_, colorCount_ - 1, position);
    if (position > 1.0f)
        position = 1.0f;
    else if (!(position >= 0.0f))
        position = 0.0f;
    // The segment is the first whose upper bound is not below the position. position * n is
    // within one segment of it: the rounding of the bounds and of the product moves it by far less
    // than one unit, so one step down or up settles it, ties going to the segment below.
    const int n = segments_;
    int k = std::min(static_cast<int>(position * static_cast<float>(n)), n - 1);
    if (k > 0 && position <= bounds[k])
        --k;
    else if (position > bounds[k + 1])
        ++k;
    const float t = (position - bounds[k]) / widths[k];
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

TColor DiagonalRow::ExactColor(int i, const Shaping& shaping, const Palette& palette) const
{
    const double X = X0 + i * dX;
    const double p = frame.Position(Y - frame.m2 * X);
    return palette.At(static_cast<float>(shaping.Apply(p)));
}

namespace {

std::atomic<std::uint64_t> g_exactFallbacks { 0 };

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
//   Xc^2 + Yc^2 = Xc^2 (1 + a^2)(1 + l), |l| <= 6u  (m1's u, the product's, two squares', the
//   sum's) p = Xc sqrt(1 + a^2) / sqrt(D) (1 + k)(1 + l / 2)(1 + 3u) = p* (1 + w), |w| <= 15u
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
// blocks at a time.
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

} // namespace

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

std::uint64_t ExactFallbacks()
{
    return g_exactFallbacks.load(std::memory_order_relaxed);
}

void CountExactFallbacks(std::uint64_t pixels)
{
    if (pixels != 0)
        g_exactFallbacks.fetch_add(pixels, std::memory_order_relaxed);
}

SimdLevel SupportedSimdLevel()
{
#ifdef ORVANTA_X86_64
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? SimdLevel::Avx512
            : __builtin_cpu_supports("avx2")     ? SimdLevel::Avx2
                                                 : SimdLevel::Baseline;
    }();
    return level;
#else
    return SimdLevel::Baseline;
#endif
}

namespace {

// ---- Baseline: scalar, with SSE2 pairs for the position arithmetic on x86-64. These serve every
// palette, with tables or without.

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

// Pixels first <= i < last of a diagonal row, one at a time, a block of them on one branch at a
// time where they are (see DiagonalRowAvx512).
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

#ifdef ORVANTA_X86_64

// ---- AVX2: four doubles or eight floats at a time.

// Fills and copies in whole 32-byte stores, aligned after the row's first few pixels.
ORVANTA_AVX2 void FillRowAvx2(TColor* out, int n, TColor value)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 31) != 0; ++i)
        out[i] = value;
    for (; i + 8 <= n; i += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), v);
    for (; i < n; ++i)
        out[i] = value;
}

ORVANTA_AVX2 void CopyRowAvx2(TColor* out, const TColor* in, int n)
{
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 31) != 0; ++i)
        out[i] = in[i];
    for (; i + 8 <= n; i += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + i),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)));
    for (; i < n; ++i)
        out[i] = in[i];
}

ORVANTA_AVX2 void RadialRowAvx2(double* out, const double* dx2, double dy2, double halfDiag, int n)
{
    const __m256d vdy2 = _mm256_set1_pd(dy2);
    const __m256d vhalf = _mm256_set1_pd(halfDiag);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d s = _mm256_add_pd(_mm256_loadu_pd(dx2 + i), vdy2);
        _mm256_storeu_pd(out + i, _mm256_div_pd(_mm256_sqrt_pd(s), vhalf));
    }
    for (; i < n; ++i)
        out[i] = std::sqrt(dx2[i] + dy2) / halfDiag;
}

ORVANTA_AVX2 inline __m256d TruncAvx2(__m256d p)
{
    return _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// Shaping::Apply on four positions, with its wraps: every wrap is a select between the plain and
// the wrapped value, with the same comparisons.
ORVANTA_AVX2 inline __m256d ShapeAvx2(
    __m256d p, const Shaping& s, __m256d* repeatWrap = nullptr, __m256d* offsetWrap = nullptr)
{
    const __m256d one = _mm256_set1_pd(1.0);
    if (s.repeat) {
        p = _mm256_mul_pd(_mm256_set1_pd(s.cycle), p);
        const __m256d over = _mm256_cmp_pd(p, one, _CMP_GT_OQ);
        const __m256d whole = TruncAvx2(p);
        if (repeatWrap != nullptr)
            *repeatWrap = _mm256_and_pd(whole, over);
        p = _mm256_blendv_pd(p, _mm256_sub_pd(p, whole), over);
    }
    if (s.reverse)
        p = _mm256_sub_pd(one, p);
    if (s.shift) {
        p = _mm256_add_pd(_mm256_set1_pd(s.offset), p);
        const __m256d under = _mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_LT_OQ);
        const __m256d over = _mm256_cmp_pd(p, one, _CMP_GT_OQ);
        const __m256d whole = TruncAvx2(p);
        if (offsetWrap != nullptr)
            *offsetWrap = _mm256_blendv_pd(_mm256_and_pd(whole, over), _mm256_set1_pd(-1.0), under);
        const __m256d wrapped = _mm256_blendv_pd(p, _mm256_sub_pd(p, whole), over);
        p = _mm256_blendv_pd(wrapped, _mm256_add_pd(one, p), under);
    }
    return p;
}

// table[k] for a table of Chunks x 8 entries. permutevar8x32 reads only the low three bits of each
// index, so every chunk is read with k itself (k = 13 picks entry 5 of the second chunk) and the
// blends keep the chunk that k lies in.
template<int Chunks>
ORVANTA_AVX2 inline __m256 Table(const float* table, __m256i k)
{
    __m256 r = _mm256_permutevar8x32_ps(_mm256_load_ps(table), k);
    if constexpr (Chunks > 1) {
        const __m256 hi = _mm256_permutevar8x32_ps(_mm256_load_ps(table + 8), k);
        r = _mm256_blendv_ps(
            r, hi, _mm256_castsi256_ps(_mm256_cmpgt_epi32(k, _mm256_set1_epi32(7))));
    }
    if constexpr (Chunks > 2) {
        const __m256 hi = _mm256_permutevar8x32_ps(_mm256_load_ps(table + 16), k);
        r = _mm256_blendv_ps(
            r, hi, _mm256_castsi256_ps(_mm256_cmpgt_epi32(k, _mm256_set1_epi32(15))));
    }
    return r;
}

// Palette::At on eight positions.
template<int Chunks>
ORVANTA_AVX2 inline __m256i LookupAvx2(__m256 f, const Palette& pal)
{
    // max(f, 0) gives 0 for NaN and negatives (maxps returns its second operand unless the first
    // is greater), and +0 for -0, whose color is the same.
    f = _mm256_min_ps(_mm256_max_ps(f, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const int n = pal.Segments();
    __m256i k = _mm256_cvttps_epi32(_mm256_mul_ps(f, _mm256_set1_ps(static_cast<float>(n))));
    k = _mm256_min_epi32(k, _mm256_set1_epi32(n - 1));
    const float* bounds = pal.bounds.data();
    const __m256 lower0 = Table<Chunks>(bounds, k);
    const __m256 upper0 = Table<Chunks>(bounds, _mm256_add_epi32(k, _mm256_set1_epi32(1)));
    // Masks are all ones (-1): adding one steps down, subtracting one steps up.
    k = _mm256_add_epi32(k, _mm256_castps_si256(_mm256_cmp_ps(f, lower0, _CMP_LE_OQ)));
    k = _mm256_sub_epi32(k, _mm256_castps_si256(_mm256_cmp_ps(f, upper0, _CMP_GT_OQ)));
    k = _mm256_max_epi32(k, _mm256_setzero_si256());

    const __m256 lower = Table<Chunks>(bounds, k);
    const __m256 t = _mm256_div_ps(_mm256_sub_ps(f, lower), Table<Chunks>(pal.widths.data(), k));
    const __m256i start =
        _mm256_castps_si256(Table<Chunks>(reinterpret_cast<const float*>(pal.starts.data()), k));
    const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(Table<Chunks>(pal.red.data(), k), t));
    const __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(Table<Chunks>(pal.green.data(), k), t));
    const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(Table<Chunks>(pal.blue.data(), k), t));
    return _mm256_add_epi32(_mm256_add_epi32(start, r),
        _mm256_add_epi32(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
}

// Eight doubles narrowed to floats. cvtpd_ps rounds by the current rounding mode: it equals
// static_cast<float> under the default, round to nearest, which nothing in the program changes.
ORVANTA_AVX2 inline __m256 NarrowAvx2(__m256d lo, __m256d hi)
{
    return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
}

template<int Chunks>
ORVANTA_AVX2 void ShadeRowAvx2(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette)
{
    const bool identity = shaping.IsIdentity();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256d lo = _mm256_loadu_pd(p + i);
        __m256d hi = _mm256_loadu_pd(p + i + 4);
        if (!identity) {
            lo = ShapeAvx2(lo, shaping);
            hi = ShapeAvx2(hi, shaping);
        }
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i), LookupAvx2<Chunks>(NarrowAvx2(lo, hi), palette));
    }
    ShadeRowBaseline(out + i, p + i, n - i, shaping, palette);
}

template<int Chunks>
ORVANTA_AVX2 void MeanRowAvx2(TColor* out, double a, const double* b, int n, const Palette& palette)
{
    const __m256d va = _mm256_set1_pd(a);
    const __m256d half = _mm256_set1_pd(0.5);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256d lo = _mm256_mul_pd(_mm256_add_pd(va, _mm256_loadu_pd(b + i)), half);
        const __m256d hi = _mm256_mul_pd(_mm256_add_pd(va, _mm256_loadu_pd(b + i + 4)), half);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i), LookupAvx2<Chunks>(NarrowAvx2(lo, hi), palette));
    }
    MeanRowBaseline(out + i, a, b + i, n - i, palette);
}

// FastSine on four values, the same operations in the same order.
ORVANTA_AVX2 inline __m256d FastSineAvx2(__m256d v)
{
    const __m256d j = _mm256_round_pd(_mm256_mul_pd(v, _mm256_set1_pd(kTwoOverPi)),
        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(v, _mm256_mul_pd(j, _mm256_set1_pd(kHalfPiHead))),
        _mm256_mul_pd(j, _mm256_set1_pd(kHalfPiTail)));
    const __m256d z = _mm256_mul_pd(r, r);
    __m256d s = _mm256_set1_pd(kSineTerms[0]);
    for (std::size_t k = 1; k < kSineTerms.size(); ++k)
        s = _mm256_add_pd(_mm256_set1_pd(kSineTerms[k]), _mm256_mul_pd(z, s));
    const __m256d sine = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), s));
    __m256d c = _mm256_set1_pd(kCosineTerms[0]);
    for (std::size_t k = 1; k < kCosineTerms.size(); ++k)
        c = _mm256_add_pd(_mm256_set1_pd(kCosineTerms[k]), _mm256_mul_pd(z, c));
    const __m256i quadrant = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(j));
    const __m256i oddBit = _mm256_and_si256(quadrant, _mm256_set1_epi64x(1));
    const __m256d odd = _mm256_castsi256_pd(_mm256_cmpeq_epi64(oddBit, _mm256_set1_epi64x(1)));
    const __m256d sign = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_and_si256(quadrant, _mm256_set1_epi64x(2)), 62));
    const __m256d value = _mm256_xor_pd(_mm256_blendv_pd(sine, c, odd), sign);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
    const __m256d inRange = _mm256_cmp_pd(magnitude, _mm256_set1_pd(kSineLimit), _CMP_LE_OQ);
    return _mm256_blendv_pd(
        _mm256_set1_pd(std::numeric_limits<double>::quiet_NaN()), value, inRange);
}

// BendOfSine on four values.
ORVANTA_AVX2 inline __m256d BendOfSineAvx2(__m256d s)
{
    return _mm256_sub_pd(_mm256_set1_pd(1.0),
        _mm256_add_pd(_mm256_mul_pd(s, _mm256_set1_pd(0.5)), _mm256_set1_pd(0.5)));
}

template<int Chunks>
ORVANTA_AVX2 int BendRowAvx2(TColor* out, const double* p, int n, const Palette& palette)
{
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d pi = _mm256_set1_pd(kPi);
    const __m256d reach = _mm256_set1_pd(kSineReach);
    int exact = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256d s0 =
            FastSineAvx2(_mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(p + i), two), pi));
        const __m256d s1 =
            FastSineAvx2(_mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(p + i + 4), two), pi));
        const __m256 low = NarrowAvx2(
            BendOfSineAvx2(_mm256_add_pd(s0, reach)), BendOfSineAvx2(_mm256_add_pd(s1, reach)));
        const __m256 high = NarrowAvx2(
            BendOfSineAvx2(_mm256_sub_pd(s0, reach)), BendOfSineAvx2(_mm256_sub_pd(s1, reach)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), LookupAvx2<Chunks>(low, palette));
        const auto unsettled =
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(low, high, _CMP_NEQ_UQ)));
        if (unsettled != 0)
            exact += Resettle(out + i, i, unsettled,
                [&](int k) { return palette.At(static_cast<float>(Bend(p[k]))); });
    }
    return exact + BendRowBaseline(out + i, p + i, n - i, palette);
}

// Shapes both ends of four intervals; returns the lanes whose ends took different wraps.
ORVANTA_AVX2 inline unsigned ShapeEndsAvx2(__m256d& low, __m256d& high, const Shaping& shaping)
{
    __m256d lowRepeat = _mm256_setzero_pd(), lowOffset = _mm256_setzero_pd();
    __m256d highRepeat = _mm256_setzero_pd(), highOffset = _mm256_setzero_pd();
    low = ShapeAvx2(low, shaping, &lowRepeat, &lowOffset);
    high = ShapeAvx2(high, shaping, &highRepeat, &highOffset);
    return static_cast<unsigned>(
        _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(lowRepeat, highRepeat, _CMP_NEQ_UQ),
            _mm256_cmp_pd(lowOffset, highOffset, _CMP_NEQ_UQ))));
}

// For blocks b = 0 .. blocks - 1 of sixteen pixels from pixel `first`, four at a time: whether
// the lowest and the highest end of the block's intervals take the same wraps, and so every
// position between them (see BlockWraps512), and the branch's K into bases[b].
ORVANTA_AVX2 std::uint64_t BlockWrapsAvx2(
    const DiagonalRow& row, int first, int blocks, int n, const Shaping& shaping, double* bases)
{
    const __m256d reach = _mm256_set1_pd(kDiagonalReach);
    const __m256d lanes = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    const __m256d m0 = _mm256_set1_pd(row.m0);
    const __m256d dm = _mm256_set1_pd(row.dm);
    const __m256d invD = _mm256_set1_pd(row.invD);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d offset = _mm256_set1_pd(shaping.shift ? shaping.offset : 0.0);
    std::uint64_t uniform = 0;
    for (int b = 0; b < blocks; b += 4) {
        const __m256d start = _mm256_add_pd(_mm256_set1_pd(first + 16.0 * b),
            _mm256_mul_pd(lanes, _mm256_set1_pd(static_cast<double>(kBlock))));
        const __m256d end = _mm256_min_pd(
            _mm256_add_pd(start, _mm256_set1_pd(kBlock - 1.0)), _mm256_set1_pd(n - 1.0));
        const __m256d pa = _mm256_mul_pd(_mm256_add_pd(m0, _mm256_mul_pd(start, dm)), invD);
        const __m256d pb = _mm256_mul_pd(_mm256_add_pd(m0, _mm256_mul_pd(end, dm)), invD);
        __m256d lowRepeat = zero, lowOffset = zero, highRepeat = zero, highOffset = zero;
        ShapeAvx2(_mm256_sub_pd(_mm256_min_pd(pa, pb), reach), shaping, &lowRepeat, &lowOffset);
        ShapeAvx2(_mm256_add_pd(_mm256_max_pd(pa, pb), reach), shaping, &highRepeat, &highOffset);
        const unsigned differ = static_cast<unsigned>(
            _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(lowRepeat, highRepeat, _CMP_NEQ_UQ),
                _mm256_cmp_pd(lowOffset, highOffset, _CMP_NEQ_UQ))));
        // K = (reversed ? 1 + w1 : 0 - w1) + offset + (w2 < 0 ? 1 : 0 - w2), as
        // AffineShaping::Base.
        const __m256d repeat =
            shaping.reverse ? _mm256_add_pd(one, lowRepeat) : _mm256_sub_pd(zero, lowRepeat);
        const __m256d wrap = _mm256_blendv_pd(
            _mm256_sub_pd(zero, lowOffset), one, _mm256_cmp_pd(lowOffset, zero, _CMP_LT_OQ));
        _mm256_storeu_pd(bases + b, _mm256_add_pd(_mm256_add_pd(repeat, offset), wrap));
        uniform |= static_cast<std::uint64_t>(~differ & 0xFu) << b;
    }
    return blocks >= 64 ? uniform : uniform & ((std::uint64_t { 1 } << blocks) - 1);
}

// DiagonalRowAvx512 on eight pixels at a time, two to a block.
template<int Chunks>
ORVANTA_AVX2 int DiagonalRowAvx2(
    TColor* out, int n, const DiagonalRow& row, const Shaping& shaping, const Palette& palette)
{
    const bool identity = shaping.IsIdentity();
    const AffineShaping affine(shaping, row.invD);
    const __m256d gain = _mm256_set1_pd(affine.gain);
    const __m256d affineReach = _mm256_set1_pd(affine.reach);
    const __m256d reach = _mm256_set1_pd(kDiagonalReach);
    const __m256d invD = _mm256_set1_pd(row.invD);
    const __m256d step = _mm256_set1_pd(4.0 * row.dm);
    const __m256d lanes = _mm256_mul_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), _mm256_set1_pd(row.dm));
    double bases[kWrapBlocks + 4];
    std::uint8_t unsettled[2 * kWrapBlocks];
    int exact = 0;
    const int whole = n / 8 * 8; // the vector loop's pixels; the rest go one at a time
    for (int first = 0; first < whole; first += kBlock * kWrapBlocks) {
        const int groups = std::min(2 * kWrapBlocks, (whole - first) / 8);
        const int blocks = (groups + 1) / 2;
        const std::uint64_t uniform =
            identity ? ~std::uint64_t { 0 } : BlockWrapsAvx2(row, first, blocks, n, shaping, bases);
        if (identity)
            std::fill_n(bases, blocks, 0.0);
        __m256d m = _mm256_add_pd(_mm256_set1_pd(row.m0 + first * row.dm), lanes);
        for (int g = 0; g < groups; ++g) {
            const __m256d m0 = m;
            const __m256d m1 = _mm256_add_pd(m, step);
            m = _mm256_add_pd(m1, step);
            __m256d low0, low1, high0, high1;
            unsigned differ = 0;
            if ((uniform >> (g / 2) & 1) != 0) {
                const __m256d base = _mm256_set1_pd(bases[g / 2]);
                const __m256d s0 = _mm256_add_pd(base, _mm256_mul_pd(gain, m0));
                const __m256d s1 = _mm256_add_pd(base, _mm256_mul_pd(gain, m1));
                low0 = _mm256_sub_pd(s0, affineReach);
                high0 = _mm256_add_pd(s0, affineReach);
                low1 = _mm256_sub_pd(s1, affineReach);
                high1 = _mm256_add_pd(s1, affineReach);
            } else {
                const __m256d p0 = _mm256_mul_pd(m0, invD);
                const __m256d p1 = _mm256_mul_pd(m1, invD);
                low0 = _mm256_sub_pd(p0, reach);
                high0 = _mm256_add_pd(p0, reach);
                low1 = _mm256_sub_pd(p1, reach);
                high1 = _mm256_add_pd(p1, reach);
                differ =
                    ShapeEndsAvx2(low0, high0, shaping) | ShapeEndsAvx2(low1, high1, shaping) << 4;
            }
            const __m256 low = NarrowAvx2(low0, low1);
            const __m256 high = NarrowAvx2(high0, high1);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + first + 8 * g), LookupAvx2<Chunks>(low, palette));
            unsettled[g] = static_cast<std::uint8_t>(
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(low, high, _CMP_NEQ_UQ)))
                | differ);
        }
        for (int g = 0; g < groups; ++g) {
            if (unsettled[g] != 0)
                exact += Resettle(out + first + 8 * g, first + 8 * g, unsettled[g],
                    [&](int k) { return row.ExactColor(k, shaping, palette); });
        }
    }
    return exact + DiagonalPixels(out, whole, n, row, shaping, palette);
}

// GCC 12's AVX-512 intrinsics leave their undefined-value placeholders uninitialised on purpose,
// which its -Wmaybe-uninitialized reports wherever they are inlined. clang has no such warning
// (and rejects the unknown option under -Werror), so the pragma is GCC's alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// ---- AVX-512: eight doubles or sixteen floats at a time; a table of up to 32 entries is one
// two-register permute.

// Lanes of a row before its first 64-byte boundary: the stores after them are whole cache lines,
// where one that straddles two lines would cost two.
inline int LanesToLine(const TColor* row, int n)
{
    const auto bytes = static_cast<int>(-reinterpret_cast<std::uintptr_t>(row) & 63);
    return std::min(n, bytes / static_cast<int>(sizeof(TColor)));
}

inline __mmask16 FirstLanes(int count)
{
    return static_cast<__mmask16>(count >= 16 ? 0xFFFF : (1u << count) - 1);
}

ORVANTA_AVX512 void FillRowAvx512(TColor* out, int n, TColor value)
{
    const __m512i v = _mm512_set1_epi32(static_cast<int>(value));
    int i = LanesToLine(out, n);
    _mm512_mask_storeu_epi32(out, FirstLanes(i), v);
    for (; i + 16 <= n; i += 16)
        _mm512_store_si512(out + i, v);
    _mm512_mask_storeu_epi32(out + i, FirstLanes(n - i), v);
}

ORVANTA_AVX512 void CopyRowAvx512(TColor* out, const TColor* in, int n)
{
    int i = LanesToLine(out, n);
    _mm512_mask_storeu_epi32(out, FirstLanes(i), _mm512_maskz_loadu_epi32(FirstLanes(i), in));
    for (; i + 16 <= n; i += 16)
        _mm512_store_si512(out + i, _mm512_loadu_si512(in + i));
    const __mmask16 tail = FirstLanes(n - i);
    _mm512_mask_storeu_epi32(out + i, tail, _mm512_maskz_loadu_epi32(tail, in + i));
}

ORVANTA_AVX512 void RadialRowAvx512(
    double* out, const double* dx2, double dy2, double halfDiag, int n)
{
    const __m512d vdy2 = _mm512_set1_pd(dy2);
    const __m512d vhalf = _mm512_set1_pd(halfDiag);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d s = _mm512_add_pd(_mm512_loadu_pd(dx2 + i), vdy2);
        _mm512_storeu_pd(out + i, _mm512_div_pd(_mm512_sqrt_pd(s), vhalf));
    }
    for (; i < n; ++i)
        out[i] = std::sqrt(dx2[i] + dy2) / halfDiag;
}

ORVANTA_AVX512 inline __m512d TruncAvx512(__m512d p)
{
    return _mm512_roundscale_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

// Shaping::Apply on eight positions, with its wraps.
ORVANTA_AVX512 inline __m512d ShapeAvx512(
    __m512d p, const Shaping& s, __m512d* repeatWrap = nullptr, __m512d* offsetWrap = nullptr)
{
    const __m512d one = _mm512_set1_pd(1.0);
    if (s.repeat) {
        p = _mm512_mul_pd(_mm512_set1_pd(s.cycle), p);
        const __mmask8 over = _mm512_cmp_pd_mask(p, one, _CMP_GT_OQ);
        const __m512d whole = TruncAvx512(p);
        if (repeatWrap != nullptr)
            *repeatWrap = _mm512_maskz_mov_pd(over, whole);
        p = _mm512_mask_sub_pd(p, over, p, whole);
    }
    if (s.reverse)
        p = _mm512_sub_pd(one, p);
    if (s.shift) {
        p = _mm512_add_pd(_mm512_set1_pd(s.offset), p);
        const __mmask8 under = _mm512_cmp_pd_mask(p, _mm512_setzero_pd(), _CMP_LT_OQ);
        const __mmask8 over = _mm512_cmp_pd_mask(p, one, _CMP_GT_OQ);
        const __m512d whole = TruncAvx512(p);
        if (offsetWrap != nullptr)
            *offsetWrap =
                _mm512_mask_mov_pd(_mm512_maskz_mov_pd(over, whole), under, _mm512_set1_pd(-1.0));
        const __m512d wrapped = _mm512_mask_sub_pd(p, over, p, whole);
        p = _mm512_mask_add_pd(wrapped, under, one, p);
    }
    return p;
}

// Sixteen doubles, two vectors of eight, narrowed to floats; as in the AVX2 kernels, cvtpd_ps
// equals static_cast<float> under the default rounding.
ORVANTA_AVX512 inline __m512 Narrow512(__m512d lo, __m512d hi)
{
    return _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo))),
            _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
}

struct Table512
{
    __m512 lo, hi;
};

ORVANTA_AVX512 inline Table512 LoadTable(const float* table)
{
    return { _mm512_load_ps(table), _mm512_load_ps(table + 16) };
}

ORVANTA_AVX512 inline __m512 Pick(const Table512& t, __m512i k)
{
    return _mm512_permutex2var_ps(t.lo, k, t.hi);
}

// A palette's tables in registers, for Palette::At on sixteen positions at a time.
struct Lookup512
{
    ORVANTA_AVX512 explicit Lookup512(const Palette& pal)
        : bounds(LoadTable(pal.bounds.data()))
        , widths(LoadTable(pal.widths.data()))
        , starts(LoadTable(reinterpret_cast<const float*>(pal.starts.data())))
        , red(LoadTable(pal.red.data()))
        , green(LoadTable(pal.green.data()))
        , blue(LoadTable(pal.blue.data()))
        , segments(_mm512_set1_ps(static_cast<float>(pal.Segments())))
        , last(_mm512_set1_epi32(pal.Segments() - 1))
    {
        const __m512i next =
            _mm512_set_epi32(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
        uppers = { Pick(bounds, next),
            Pick(bounds, _mm512_add_epi32(next, _mm512_set1_epi32(16))) };
    }

    ORVANTA_AVX512 __m512i operator()(__m512 f) const
    {
        const __m512i step = _mm512_set1_epi32(1);
        // max(f, 0) gives 0 for NaN and negatives (maxps returns its second operand unless the
        // first is greater), and +0 for -0, whose color is the same.
        f = _mm512_min_ps(_mm512_max_ps(f, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
        __m512i k = _mm512_min_epi32(_mm512_cvttps_epi32(_mm512_mul_ps(f, segments)), last);
        const __mmask16 down = _mm512_cmp_ps_mask(f, Pick(bounds, k), _CMP_LE_OQ);
        const __mmask16 up = _mm512_cmp_ps_mask(f, Pick(uppers, k), _CMP_GT_OQ);
        k = _mm512_mask_sub_epi32(k, down, k, step);
        k = _mm512_max_epi32(_mm512_mask_add_epi32(k, up, k, step), _mm512_setzero_si512());

        const __m512 t = _mm512_div_ps(_mm512_sub_ps(f, Pick(bounds, k)), Pick(widths, k));
        const __m512i r = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(red, k), t));
        const __m512i g = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(green, k), t));
        const __m512i b = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(blue, k), t));
        return _mm512_add_epi32(_mm512_add_epi32(_mm512_castps_si512(Pick(starts, k)), r),
            _mm512_add_epi32(_mm512_slli_epi32(g, 8), _mm512_slli_epi32(b, 16)));
    }

    Table512 bounds, widths, starts, red, green, blue;
    Table512 uppers; // uppers[k] = bounds[k + 1]
    __m512 segments;
    __m512i last;
};

// Palette::At(float(shaping.Apply(p))) on sixteen positions. The last, partial vector of a row
// runs masked: its missing lanes compute a harmless 0.
ORVANTA_AVX512 void ShadeRowAvx512(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& pal)
{
    const bool identity = shaping.IsIdentity();
    const Lookup512 lookup(pal);
    for (int i = 0; i < n; i += 16) {
        const __mmask16 lanes = FirstLanes(n - i);
        __m512d lo = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes), p + i);
        __m512d hi = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes >> 8), p + i + 8);
        if (!identity) {
            lo = ShapeAvx512(lo, shaping);
            hi = ShapeAvx512(hi, shaping);
        }
        _mm512_mask_storeu_epi32(out + i, lanes, lookup(Narrow512(lo, hi)));
    }
}

ORVANTA_AVX512 void MeanRowAvx512(TColor* out, double a, const double* b, int n, const Palette& pal)
{
    const Lookup512 lookup(pal);
    const __m512d va = _mm512_set1_pd(a);
    const __m512d half = _mm512_set1_pd(0.5);
    for (int i = 0; i < n; i += 16) {
        const __mmask16 lanes = FirstLanes(n - i);
        const __m512d lo = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes), b + i);
        const __m512d hi = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes >> 8), b + i + 8);
        const __m512 f = Narrow512(
            _mm512_mul_pd(_mm512_add_pd(va, lo), half), _mm512_mul_pd(_mm512_add_pd(va, hi), half));
        _mm512_mask_storeu_epi32(out + i, lanes, lookup(f));
    }
}

// FastSine on eight values, the same operations in the same order.
ORVANTA_AVX512 inline __m512d FastSine512(__m512d v)
{
    const __m512d j = _mm512_roundscale_pd(_mm512_mul_pd(v, _mm512_set1_pd(kTwoOverPi)),
        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d r = _mm512_sub_pd(_mm512_sub_pd(v, _mm512_mul_pd(j, _mm512_set1_pd(kHalfPiHead))),
        _mm512_mul_pd(j, _mm512_set1_pd(kHalfPiTail)));
    const __m512d z = _mm512_mul_pd(r, r);
    __m512d s = _mm512_set1_pd(kSineTerms[0]);
    for (std::size_t k = 1; k < kSineTerms.size(); ++k)
        s = _mm512_add_pd(_mm512_set1_pd(kSineTerms[k]), _mm512_mul_pd(z, s));
    const __m512d sine = _mm512_add_pd(r, _mm512_mul_pd(_mm512_mul_pd(r, z), s));
    __m512d c = _mm512_set1_pd(kCosineTerms[0]);
    for (std::size_t k = 1; k < kCosineTerms.size(); ++k)
        c = _mm512_add_pd(_mm512_set1_pd(kCosineTerms[k]), _mm512_mul_pd(z, c));
    const __m512i quadrant = _mm512_cvtepi32_epi64(_mm512_cvtpd_epi32(j));
    const __mmask8 odd = _mm512_test_epi64_mask(quadrant, _mm512_set1_epi64(1));
    const __m512i sign = _mm512_slli_epi64(_mm512_and_si512(quadrant, _mm512_set1_epi64(2)), 62);
    const __m512d value = _mm512_castsi512_pd(
        _mm512_xor_si512(_mm512_castpd_si512(_mm512_mask_mov_pd(sine, odd, c)), sign));
    const __mmask8 inRange =
        _mm512_cmp_pd_mask(_mm512_abs_pd(v), _mm512_set1_pd(kSineLimit), _CMP_LE_OQ);
    return _mm512_mask_mov_pd(
        _mm512_set1_pd(std::numeric_limits<double>::quiet_NaN()), inRange, value);
}

ORVANTA_AVX512 inline __m512d BendOfSine512(__m512d s)
{
    return _mm512_sub_pd(_mm512_set1_pd(1.0),
        _mm512_add_pd(_mm512_mul_pd(s, _mm512_set1_pd(0.5)), _mm512_set1_pd(0.5)));
}

ORVANTA_AVX512 int BendRowAvx512(TColor* out, const double* p, int n, const Palette& pal)
{
    const Lookup512 lookup(pal);
    const __m512d two = _mm512_set1_pd(2.0);
    const __m512d pi = _mm512_set1_pd(kPi);
    const __m512d reach = _mm512_set1_pd(kSineReach);
    int exact = 0;
    for (int i = 0; i < n; i += 16) {
        const __mmask16 lanes = FirstLanes(n - i);
        const __m512d p0 = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes), p + i);
        const __m512d p1 = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes >> 8), p + i + 8);
        const __m512d s0 = FastSine512(_mm512_mul_pd(_mm512_mul_pd(p0, two), pi));
        const __m512d s1 = FastSine512(_mm512_mul_pd(_mm512_mul_pd(p1, two), pi));
        const __m512 low = Narrow512(
            BendOfSine512(_mm512_add_pd(s0, reach)), BendOfSine512(_mm512_add_pd(s1, reach)));
        const __m512 high = Narrow512(
            BendOfSine512(_mm512_sub_pd(s0, reach)), BendOfSine512(_mm512_sub_pd(s1, reach)));
        _mm512_mask_storeu_epi32(out + i, lanes, lookup(low));
        const unsigned unsettled = _mm512_cmp_ps_mask(low, high, _CMP_NEQ_UQ) & lanes;
        if (unsettled != 0)
            exact += Resettle(out + i, i, unsettled,
                [&](int k) { return pal.At(static_cast<float>(Bend(p[k]))); });
    }
    return exact;
}

// Shapes both ends of eight intervals; returns the lanes whose ends took different wraps.
ORVANTA_AVX512 inline unsigned ShapeEnds512(__m512d& low, __m512d& high, const Shaping& shaping)
{
    __m512d lowRepeat = _mm512_setzero_pd(), lowOffset = _mm512_setzero_pd();
    __m512d highRepeat = _mm512_setzero_pd(), highOffset = _mm512_setzero_pd();
    low = ShapeAvx512(low, shaping, &lowRepeat, &lowOffset);
    high = ShapeAvx512(high, shaping, &highRepeat, &highOffset);
    return static_cast<unsigned>(_mm512_cmp_pd_mask(lowRepeat, highRepeat, _CMP_NEQ_UQ)
        | _mm512_cmp_pd_mask(lowOffset, highOffset, _CMP_NEQ_UQ));
}

// Narrows the shaped ends of sixteen intervals and stores the colors of their lower ends; returns
// the lanes whose ends narrow to different floats or took different wraps (`differ`).
ORVANTA_AVX512 inline unsigned SettleDiagonal512(TColor* out, __mmask16 lanes, __m512d low0,
    __m512d low1, __m512d high0, __m512d high1, unsigned differ, const Lookup512& lookup)
{
    const __m512 low = Narrow512(low0, low1);
    const __m512 high = Narrow512(high0, high1);
    _mm512_mask_storeu_epi32(out, lanes, lookup(low));
    return (_mm512_cmp_ps_mask(low, high, _CMP_NEQ_UQ) | differ) & lanes;
}

// K = (reversed ? 1 + w1 : 0 - w1) + offset + (w2 < 0 ? 1 : 0 - w2) of eight branches, in two
// rounded sums, as AffineShaping::Base.
ORVANTA_AVX512 inline __m512d Bases512(const Shaping& shaping, __m512d repeat, __m512d offset)
{
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d zero = _mm512_setzero_pd();
    const __m512d fromRepeat =
        shaping.reverse ? _mm512_add_pd(one, repeat) : _mm512_sub_pd(zero, repeat);
    const __m512d fromOffset = _mm512_mask_mov_pd(
        _mm512_sub_pd(zero, offset), _mm512_cmp_pd_mask(offset, zero, _CMP_LT_OQ), one);
    return _mm512_add_pd(
        _mm512_add_pd(fromRepeat, _mm512_set1_pd(shaping.shift ? shaping.offset : 0.0)),
        fromOffset);
}

// For blocks b = 0 .. blocks - 1 of sixteen pixels from pixel `first` (the last block may be
// shorter, ending at pixel n - 1): whether every position within reach of its pixels takes the
// same wraps, and for those blocks the branch's K (AffineShaping) into bases[b]. Each wrap is a
// monotone step function of the position (Shaping::Wraps), so two positions with the same wraps
// have them at every position between them. The fast positions run monotonically along the row,
// and where neighbouring pixels lie at least four reaches apart, the positions within reach of a
// block's pixels lie between q_b = p(first + 16 b) - reach and q_(b+1) (+ reach where the positions
// fall along the row): one look at the wraps of each q_b serves two blocks. Otherwise each block
// compares the lowest and the highest end of its pixels' intervals.
ORVANTA_AVX512 std::uint64_t BlockWraps512(
    const DiagonalRow& row, int first, int blocks, int n, const Shaping& shaping, double* bases)
{
    const __m512d reach = _mm512_set1_pd(kDiagonalReach);
    const __m512d lanes = _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0);
    const __m512d m0 = _mm512_set1_pd(row.m0);
    const __m512d dm = _mm512_set1_pd(row.dm);
    const __m512d invD = _mm512_set1_pd(row.invD);
    const __m512d zero = _mm512_setzero_pd();
    const auto position = [&](__m512d i) ORVANTA_AVX512 {
        return _mm512_mul_pd(_mm512_add_pd(m0, _mm512_mul_pd(i, dm)), invD);
    };
    const auto starts = [&](int b) ORVANTA_AVX512 {
        return _mm512_add_pd(
            _mm512_set1_pd(first + 16.0 * b), _mm512_mul_pd(lanes, _mm512_set1_pd(16.0)));
    };
    std::uint64_t uniform = 0;
    if (std::fabs(row.dm) * row.invD >= 4.0 * kDiagonalReach) {
        const __m512d outward = row.dm > 0.0 ? reach : _mm512_sub_pd(zero, reach);
        double repeatAt[kWrapBlocks + 16];
        double offsetAt[kWrapBlocks + 16];
        for (int b = 0; b < blocks + 8; b += 8) {
            __m512d repeat = zero, offset = zero;
            ShapeAvx512(_mm512_sub_pd(position(starts(b)), outward), shaping, &repeat, &offset);
            _mm512_storeu_pd(repeatAt + b, repeat);
            _mm512_storeu_pd(offsetAt + b, offset);
        }
        for (int b = 0; b < blocks; b += 8) {
            const __m512d repeat = _mm512_loadu_pd(repeatAt + b);
            const __m512d offset = _mm512_loadu_pd(offsetAt + b);
            const unsigned differ = static_cast<unsigned>(
                _mm512_cmp_pd_mask(repeat, _mm512_loadu_pd(repeatAt + b + 1), _CMP_NEQ_UQ)
                | _mm512_cmp_pd_mask(offset, _mm512_loadu_pd(offsetAt + b + 1), _CMP_NEQ_UQ));
            _mm512_storeu_pd(bases + b, Bases512(shaping, repeat, offset));
            uniform |= static_cast<std::uint64_t>(~differ & 0xFFu) << b;
        }
    } else {
        for (int b = 0; b < blocks; b += 8) {
            const __m512d start = starts(b);
            const __m512d end =
                _mm512_min_pd(_mm512_add_pd(start, _mm512_set1_pd(15.0)), _mm512_set1_pd(n - 1.0));
            const __m512d pa = position(start);
            const __m512d pb = position(end);
            __m512d lowRepeat = zero, lowOffset = zero, highRepeat = zero, highOffset = zero;
            ShapeAvx512(
                _mm512_sub_pd(_mm512_min_pd(pa, pb), reach), shaping, &lowRepeat, &lowOffset);
            ShapeAvx512(
                _mm512_add_pd(_mm512_max_pd(pa, pb), reach), shaping, &highRepeat, &highOffset);
            const unsigned differ =
                static_cast<unsigned>(_mm512_cmp_pd_mask(lowRepeat, highRepeat, _CMP_NEQ_UQ)
                    | _mm512_cmp_pd_mask(lowOffset, highOffset, _CMP_NEQ_UQ));
            _mm512_storeu_pd(bases + b, Bases512(shaping, lowRepeat, lowOffset));
            uniform |= static_cast<std::uint64_t>(~differ & 0xFFu) << b;
        }
    }
    return blocks >= 64 ? uniform : uniform & ((std::uint64_t { 1 } << blocks) - 1);
}

// A row of a diagonal, sixteen pixels at a time, in groups of blocks of sixteen. A block whose
// pixels all take the same wraps (every block of an unshaped row, and most of a shaped one: a wrap
// falls into a few blocks of a row) gets its shaped positions from the branch's affine map in one
// product and one sum per pixel (AffineShaping); the others shape both ends of every pixel's
// interval and compare their wraps. The pixels left unsettled take the step-by-step arithmetic
// after each group, outside the vector loop, whose tables then stay in registers.
ORVANTA_AVX512 int DiagonalRowAvx512(
    TColor* out, int n, const DiagonalRow& row, const Shaping& shaping, const Palette& pal)
{
    const Lookup512 lookup(pal);
    const bool identity = shaping.IsIdentity();
    const AffineShaping affine(shaping, row.invD);
    const __m512d gain = _mm512_set1_pd(affine.gain);
    const __m512d affineReach = _mm512_set1_pd(affine.reach);
    const __m512d reach = _mm512_set1_pd(kDiagonalReach);
    const __m512d invD = _mm512_set1_pd(row.invD);
    const __m512d step = _mm512_set1_pd(8.0 * row.dm);
    const __m512d lanes = _mm512_mul_pd(
        _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0), _mm512_set1_pd(row.dm));
    int exact = 0;
    if (identity) {
        __m512d m = _mm512_add_pd(_mm512_set1_pd(row.m0), lanes);
        for (int i = 0; i < n; i += 16) {
            const __m512d p0 = _mm512_mul_pd(m, invD);
            m = _mm512_add_pd(m, step);
            const __m512d p1 = _mm512_mul_pd(m, invD);
            m = _mm512_add_pd(m, step);
            const unsigned unsettled = SettleDiagonal512(out + i, FirstLanes(n - i),
                _mm512_sub_pd(p0, reach), _mm512_sub_pd(p1, reach), _mm512_add_pd(p0, reach),
                _mm512_add_pd(p1, reach), 0, lookup);
            if (unsettled != 0)
                exact += Resettle(
                    out + i, i, unsettled, [&](int k) { return row.ExactColor(k, shaping, pal); });
        }
        return exact;
    }
    double bases[kWrapBlocks + 8];
    std::uint16_t unsettled[kWrapBlocks];
    for (int first = 0; first < n; first += 16 * kWrapBlocks) {
        const int blocks = std::min(kWrapBlocks, (n - first + 15) / 16);
        const std::uint64_t uniform = BlockWraps512(row, first, blocks, n, shaping, bases);
        __m512d m = _mm512_add_pd(_mm512_set1_pd(row.m0 + first * row.dm), lanes);
        for (int b = 0; b < blocks; ++b) {
            const __m512d m0 = m;
            const __m512d m1 = _mm512_add_pd(m, step);
            m = _mm512_add_pd(m1, step);
            __m512d low0, low1, high0, high1;
            unsigned differ = 0;
            if ((uniform >> b & 1) != 0) {
                const __m512d base = _mm512_set1_pd(bases[b]);
                const __m512d s0 = _mm512_add_pd(base, _mm512_mul_pd(gain, m0));
                const __m512d s1 = _mm512_add_pd(base, _mm512_mul_pd(gain, m1));
                low0 = _mm512_sub_pd(s0, affineReach);
                high0 = _mm512_add_pd(s0, affineReach);
                low1 = _mm512_sub_pd(s1, affineReach);
                high1 = _mm512_add_pd(s1, affineReach);
            } else {
                const __m512d p0 = _mm512_mul_pd(m0, invD);
                const __m512d p1 = _mm512_mul_pd(m1, invD);
                low0 = _mm512_sub_pd(p0, reach);
                high0 = _mm512_add_pd(p0, reach);
                low1 = _mm512_sub_pd(p1, reach);
                high1 = _mm512_add_pd(p1, reach);
                differ =
                    ShapeEnds512(low0, high0, shaping) | ShapeEnds512(low1, high1, shaping) << 8;
            }
            const int i = first + 16 * b;
            unsettled[b] = static_cast<std::uint16_t>(SettleDiagonal512(
                out + i, FirstLanes(n - i), low0, low1, high0, high1, differ, lookup));
        }
        for (int b = 0; b < blocks; ++b) {
            if (unsettled[b] != 0)
                exact += Resettle(out + first + 16 * b, first + 16 * b, unsettled[b],
                    [&](int k) { return row.ExactColor(k, shaping, pal); });
        }
    }
    return exact;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif // ORVANTA_X86_64

void FillRowBaseline(TColor* out, int n, TColor value)
{
    std::fill_n(out, n, value);
}

void CopyRowBaseline(TColor* out, const TColor* in, int n)
{
    std::memcpy(out, in, sizeof(TColor) * static_cast<std::size_t>(n));
}

constexpr ShadeKernels kScalarShading = { ShadeRowBaseline, MeanRowBaseline, BendRowBaseline,
    DiagonalRowBaseline };

constexpr Kernels kBaseline = { FillRowBaseline, CopyRowBaseline, RadialRowBaseline,
    { kScalarShading, kScalarShading, kScalarShading }, kScalarShading };

#ifdef ORVANTA_X86_64
template<int Chunks>
constexpr ShadeKernels kAvx2Shading = { ShadeRowAvx2<Chunks>, MeanRowAvx2<Chunks>,
    BendRowAvx2<Chunks>, DiagonalRowAvx2<Chunks> };
constexpr Kernels kAvx2 = { FillRowAvx2, CopyRowAvx2, RadialRowAvx2,
    { kAvx2Shading<1>, kAvx2Shading<2>, kAvx2Shading<3> }, kScalarShading };
constexpr ShadeKernels kAvx512Shading = { ShadeRowAvx512, MeanRowAvx512, BendRowAvx512,
    DiagonalRowAvx512 };
constexpr Kernels kAvx512 = { FillRowAvx512, CopyRowAvx512, RadialRowAvx512,
    { kAvx512Shading, kAvx512Shading, kAvx512Shading }, kScalarShading };
#endif

const Kernels* KernelsOf(SimdLevel level)
{
    [[maybe_unused]] const SimdLevel bound = std::min(level, SupportedSimdLevel());
#ifdef ORVANTA_X86_64
    if (bound == SimdLevel::Avx512)
        return &kAvx512;
    if (bound == SimdLevel::Avx2)
        return &kAvx2;
#endif
    return &kBaseline;
}

// Bound at the first use; renders on worker threads only read it.
std::atomic<const Kernels*>& Bound()
{
    static std::atomic<const Kernels*> bound { KernelsOf(SupportedSimdLevel()) };
    return bound;
}

} // namespace

void ForceSimdLevel(SimdLevel level)
{
    Bound().store(KernelsOf(level), std::memory_order_relaxed);
}

const Kernels& ActiveKernels()
{
    return *Bound().load(std::memory_order_relaxed);
}

const ShadeKernels& Kernels::For(const Palette& palette) const
{
    if (!palette.HasTables())
        return scalar;
    // bounds has Segments() + 1 entries.
    const int entries = palette.Segments() + 1;
    return bySize[entries <= 8 ? 0 : entries <= 16 ? 1 : 2];
}

} // namespace orvanta::detail
