#include "engine/render_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

double Shaping::Apply(double p) const
{
    if (repeat) {
        p = cycle * p;
        if (p > 1.0)
            p = Fraction(p);
    }
    if (reverse)
        p = 1.0 - p;
    if (shift) {
        p = offset + p;
        if (p < 0.0)
            p = 1.0 + p;
        else if (p > 1.0)
            p = Fraction(p);
    }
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

// ---- Baseline: scalar, with SSE2 pairs for the position arithmetic on x86-64.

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

void DiagonalRowBaseline(
    double* out, const double* m2X, double Y, const DiagonalFrame& frame, int n)
{
    int i = 0;
#ifdef ORVANTA_X86_64
    const __m128d vY = _mm_set1_pd(Y);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d gap = _mm_set1_pd(frame.slopeGap);
    const __m128d m1 = _mm_set1_pd(frame.m1);
    const __m128d diag = _mm_set1_pd(frame.diag);
    for (; i + 2 <= n; i += 2) {
        const __m128d n2 = _mm_sub_pd(vY, _mm_loadu_pd(m2X + i));
        const __m128d xc = _mm_div_pd(_mm_xor_pd(n2, sign), gap);
        const __m128d yc = _mm_mul_pd(m1, xc);
        const __m128d s = _mm_add_pd(_mm_mul_pd(xc, xc), _mm_mul_pd(yc, yc));
        _mm_storeu_pd(out + i, _mm_div_pd(_mm_sqrt_pd(s), diag));
    }
#endif
    for (; i < n; ++i)
        out[i] = frame.Position(Y - m2X[i]);
}

void MeanRowBaseline(double* out, double a, const double* b, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = (a + b[i]) * 0.5;
}

void ShadeRowBaseline(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& palette)
{
    for (int i = 0; i < n; ++i)
        out[i] = palette.At(static_cast<float>(shaping.Apply(p[i])));
}

#ifdef ORVANTA_X86_64

// ---- AVX2: four doubles or eight floats at a time.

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

ORVANTA_AVX2 void DiagonalRowAvx2(
    double* out, const double* m2X, double Y, const DiagonalFrame& frame, int n)
{
    const __m256d vY = _mm256_set1_pd(Y);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d gap = _mm256_set1_pd(frame.slopeGap);
    const __m256d m1 = _mm256_set1_pd(frame.m1);
    const __m256d diag = _mm256_set1_pd(frame.diag);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d n2 = _mm256_sub_pd(vY, _mm256_loadu_pd(m2X + i));
        const __m256d xc = _mm256_div_pd(_mm256_xor_pd(n2, sign), gap);
        const __m256d yc = _mm256_mul_pd(m1, xc);
        const __m256d s = _mm256_add_pd(_mm256_mul_pd(xc, xc), _mm256_mul_pd(yc, yc));
        _mm256_storeu_pd(out + i, _mm256_div_pd(_mm256_sqrt_pd(s), diag));
    }
    for (; i < n; ++i)
        out[i] = frame.Position(Y - m2X[i]);
}

ORVANTA_AVX2 void MeanRowAvx2(double* out, double a, const double* b, int n)
{
    const __m256d va = _mm256_set1_pd(a);
    const __m256d half = _mm256_set1_pd(0.5);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(out + i, _mm256_mul_pd(_mm256_add_pd(va, _mm256_loadu_pd(b + i)), half));
    for (; i < n; ++i)
        out[i] = (a + b[i]) * 0.5;
}

ORVANTA_AVX2 inline __m256d FractionAvx2(__m256d p)
{
    return _mm256_sub_pd(p, _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// Shaping::Apply on four positions: every wrap is a select between the plain and the wrapped
// value, with the same comparisons.
ORVANTA_AVX2 inline __m256d ShapeAvx2(__m256d p, const Shaping& s)
{
    const __m256d one = _mm256_set1_pd(1.0);
    if (s.repeat) {
        p = _mm256_mul_pd(_mm256_set1_pd(s.cycle), p);
        p = _mm256_blendv_pd(p, FractionAvx2(p), _mm256_cmp_pd(p, one, _CMP_GT_OQ));
    }
    if (s.reverse)
        p = _mm256_sub_pd(one, p);
    if (s.shift) {
        p = _mm256_add_pd(_mm256_set1_pd(s.offset), p);
        const __m256d under = _mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_LT_OQ);
        const __m256d over = _mm256_cmp_pd(p, one, _CMP_GT_OQ);
        const __m256d wrapped = _mm256_blendv_pd(p, FractionAvx2(p), over);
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
    const __m256 one = _mm256_set1_ps(1.0f);
    f = _mm256_blendv_ps(f, one, _mm256_cmp_ps(f, one, _CMP_GT_OQ));
    f = _mm256_and_ps(f, _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_GE_OQ)); // NaN, < 0 -> 0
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
        // cvtpd_ps rounds by the current rounding mode: it equals static_cast<float> under the
        // default, round to nearest, which nothing in the program changes.
        const __m256 f = _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), LookupAvx2<Chunks>(f, palette));
    }
    ShadeRowBaseline(out + i, p + i, n - i, shaping, palette);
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
    return static_cast<__mmask16>((1u << count) - 1);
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

ORVANTA_AVX512 void DiagonalRowAvx512(
    double* out, const double* m2X, double Y, const DiagonalFrame& frame, int n)
{
    const __m512d vY = _mm512_set1_pd(Y);
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    const __m512d gap = _mm512_set1_pd(frame.slopeGap);
    const __m512d m1 = _mm512_set1_pd(frame.m1);
    const __m512d diag = _mm512_set1_pd(frame.diag);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d n2 = _mm512_sub_pd(vY, _mm512_loadu_pd(m2X + i));
        // The sign flips with an integer xor: _mm512_xor_pd needs AVX512DQ, beyond the AVX512F
        // this kernel asks for. Flipping the sign bit is exactly -n2.
        const __m512d minusN2 =
            _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(n2), sign));
        const __m512d xc = _mm512_div_pd(minusN2, gap);
        const __m512d yc = _mm512_mul_pd(m1, xc);
        const __m512d s = _mm512_add_pd(_mm512_mul_pd(xc, xc), _mm512_mul_pd(yc, yc));
        _mm512_storeu_pd(out + i, _mm512_div_pd(_mm512_sqrt_pd(s), diag));
    }
    for (; i < n; ++i)
        out[i] = frame.Position(Y - m2X[i]);
}

ORVANTA_AVX512 void MeanRowAvx512(double* out, double a, const double* b, int n)
{
    const __m512d va = _mm512_set1_pd(a);
    const __m512d half = _mm512_set1_pd(0.5);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(out + i, _mm512_mul_pd(_mm512_add_pd(va, _mm512_loadu_pd(b + i)), half));
    for (; i < n; ++i)
        out[i] = (a + b[i]) * 0.5;
}

ORVANTA_AVX512 inline __m512d TruncAvx512(__m512d p)
{
    return _mm512_roundscale_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
}

ORVANTA_AVX512 inline __m512d ShapeAvx512(__m512d p, const Shaping& s)
{
    const __m512d one = _mm512_set1_pd(1.0);
    if (s.repeat) {
        p = _mm512_mul_pd(_mm512_set1_pd(s.cycle), p);
        p = _mm512_mask_sub_pd(p, _mm512_cmp_pd_mask(p, one, _CMP_GT_OQ), p, TruncAvx512(p));
    }
    if (s.reverse)
        p = _mm512_sub_pd(one, p);
    if (s.shift) {
        p = _mm512_add_pd(_mm512_set1_pd(s.offset), p);
        const __mmask8 under = _mm512_cmp_pd_mask(p, _mm512_setzero_pd(), _CMP_LT_OQ);
        const __mmask8 over = _mm512_cmp_pd_mask(p, one, _CMP_GT_OQ);
        const __m512d wrapped = _mm512_mask_sub_pd(p, over, p, TruncAvx512(p));
        p = _mm512_mask_add_pd(wrapped, under, one, p);
    }
    return p;
}

struct Tables512
{
    __m512 lo, hi;
};

ORVANTA_AVX512 inline Tables512 LoadTable(const float* table)
{
    return { _mm512_load_ps(table), _mm512_load_ps(table + 16) };
}

ORVANTA_AVX512 inline __m512 Pick(const Tables512& t, __m512i k)
{
    return _mm512_permutex2var_ps(t.lo, k, t.hi);
}

// Palette::At on sixteen positions.
ORVANTA_AVX512 void ShadeRowAvx512(
    TColor* out, const double* p, int n, const Shaping& shaping, const Palette& pal)
{
    const bool identity = shaping.IsIdentity();
    const Tables512 bounds = LoadTable(pal.bounds.data());
    const Tables512 widths = LoadTable(pal.widths.data());
    const Tables512 starts = LoadTable(reinterpret_cast<const float*>(pal.starts.data()));
    const Tables512 red = LoadTable(pal.red.data());
    const Tables512 green = LoadTable(pal.green.data());
    const Tables512 blue = LoadTable(pal.blue.data());
    const __m512 one = _mm512_set1_ps(1.0f);
    const __m512 segments = _mm512_set1_ps(static_cast<float>(pal.Segments()));
    const __m512i last = _mm512_set1_epi32(pal.Segments() - 1);
    const __m512i step = _mm512_set1_epi32(1);
    // The last, partial vector runs masked: its missing lanes compute a harmless 0.
    for (int i = 0; i < n; i += 16) {
        const int left = n - i;
        const auto lanes = static_cast<__mmask16>(left >= 16 ? 0xFFFF : (1u << left) - 1);
        __m512d lo = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes), p + i);
        __m512d hi = _mm512_maskz_loadu_pd(static_cast<__mmask8>(lanes >> 8), p + i + 8);
        if (!identity) {
            lo = ShapeAvx512(lo, shaping);
            hi = ShapeAvx512(hi, shaping);
        }
        // As in the AVX2 kernel, cvtpd_ps equals static_cast<float> under the default rounding.
        __m512 f = _mm512_castpd_ps(
            _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo))),
                _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1));
        f = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(f, one, _CMP_GT_OQ), f, one);
        f = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(f, _mm512_setzero_ps(), _CMP_GE_OQ), f);
        __m512i k = _mm512_min_epi32(_mm512_cvttps_epi32(_mm512_mul_ps(f, segments)), last);
        const __mmask16 down = _mm512_cmp_ps_mask(f, Pick(bounds, k), _CMP_LE_OQ)
            & _mm512_cmpgt_epi32_mask(k, _mm512_setzero_si512());
        const __mmask16 up =
            _mm512_cmp_ps_mask(f, Pick(bounds, _mm512_add_epi32(k, step)), _CMP_GT_OQ);
        k = _mm512_mask_sub_epi32(k, down, k, step);
        k = _mm512_mask_add_epi32(k, up, k, step);

        const __m512 t = _mm512_div_ps(_mm512_sub_ps(f, Pick(bounds, k)), Pick(widths, k));
        const __m512i r = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(red, k), t));
        const __m512i g = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(green, k), t));
        const __m512i b = _mm512_cvttps_epi32(_mm512_mul_ps(Pick(blue, k), t));
        const __m512i color =
            _mm512_add_epi32(_mm512_add_epi32(_mm512_castps_si512(Pick(starts, k)), r),
                _mm512_add_epi32(_mm512_slli_epi32(g, 8), _mm512_slli_epi32(b, 16)));
        _mm512_mask_storeu_epi32(out + i, lanes, color);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif // ORVANTA_X86_64

} // namespace

namespace {

void FillRowBaseline(TColor* out, int n, TColor value)
{
    std::fill_n(out, n, value);
}

void CopyRowBaseline(TColor* out, const TColor* in, int n)
{
    std::memcpy(out, in, sizeof(TColor) * static_cast<std::size_t>(n));
}

constexpr Kernels kBaseline = { FillRowBaseline, CopyRowBaseline, RadialRowBaseline,
    DiagonalRowBaseline, MeanRowBaseline, { ShadeRowBaseline, ShadeRowBaseline, ShadeRowBaseline },
    ShadeRowBaseline };

#ifdef ORVANTA_X86_64
// AVX2 has no masked stores of its own: plain fills and copies stay with the library's.
constexpr Kernels kAvx2 = { FillRowBaseline, CopyRowBaseline, RadialRowAvx2, DiagonalRowAvx2,
    MeanRowAvx2, { ShadeRowAvx2<1>, ShadeRowAvx2<2>, ShadeRowAvx2<3> }, ShadeRowBaseline };
constexpr Kernels kAvx512 = { FillRowAvx512, CopyRowAvx512, RadialRowAvx512, DiagonalRowAvx512,
    MeanRowAvx512, { ShadeRowAvx512, ShadeRowAvx512, ShadeRowAvx512 }, ShadeRowBaseline };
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

ShadeRowKernel Kernels::ShadeRowFor(const Palette& palette) const
{
    if (!palette.HasTables())
        return shadeRowScalar;
    // bounds has Segments() + 1 entries.
    const int entries = palette.Segments() + 1;
    return shadeRow[entries <= 8 ? 0 : entries <= 16 ? 1 : 2];
}

} // namespace orvanta::detail
