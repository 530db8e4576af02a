// The AVX-512 row kernels: eight doubles or sixteen floats at a time, each the twin of its AVX2
// kernel in render_kernels_avx2.cpp; a table of up to 32 entries is one two-register permute.
// Each carries its level in its own target attribute and the file is compiled for the baseline
// (see render_kernels_shared.h), so the level in force (simd_level.h) decides alone
// whether any of it runs.
#include "engine/render_kernels_shared.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#ifdef ORVANTA_X86_64

#define ORVANTA_AVX512 __attribute__((target("avx2,avx512f")))

// GCC 12's AVX-512 intrinsics leave their undefined-value placeholders uninitialised on purpose,
// which its -Wmaybe-uninitialized reports wherever they are inlined. clang has no such warning
// (and rejects the unknown option under -Werror), so the pragma is GCC's alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace orvanta::detail {

namespace {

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

// A row of a diagonal, sixteen pixels at a time, one block (kBlock) each, the last one masked.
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

constexpr ShadeKernels kAvx512Shading = { ShadeRowAvx512, MeanRowAvx512, BendRowAvx512,
    DiagonalRowAvx512 };

} // namespace

constinit const Kernels kAvx512Kernels = { FillRowAvx512, CopyRowAvx512, RadialRowAvx512,
    { kAvx512Shading, kAvx512Shading, kAvx512Shading }, kScalarShading };

} // namespace orvanta::detail

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif // ORVANTA_X86_64
