// The AVX2 row kernels: four doubles or eight floats at a time, each the twin of its AVX-512
// kernel in render_kernels_avx512.cpp. Each carries its level in its own target attribute and the
// file is compiled for the baseline (see render_kernels_shared.h), so the level in force
// (simd_level.h) decides alone whether any of it runs.
#include "engine/render_kernels_shared.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#ifdef ORVANTA_X86_64

#define ORVANTA_AVX2 __attribute__((target("avx2")))

namespace orvanta::detail {

namespace {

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
// position between them (kBlock), and the branch's K into bases[b].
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

// A row of a diagonal, eight pixels at a time, two to a block (kBlock); the pixels after the
// last whole eight go one at a time.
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

template<int Chunks>
constexpr ShadeKernels kAvx2Shading = { ShadeRowAvx2<Chunks>, MeanRowAvx2<Chunks>,
    BendRowAvx2<Chunks>, DiagonalRowAvx2<Chunks> };

} // namespace

constinit const Kernels kAvx2Kernels = { FillRowAvx2, CopyRowAvx2, RadialRowAvx2,
    { kAvx2Shading<1>, kAvx2Shading<2>, kAvx2Shading<3> }, kScalarShading };

} // namespace orvanta::detail

#endif // ORVANTA_X86_64
