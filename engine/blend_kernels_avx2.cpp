// The blends' and stores' AVX2 row kernels, each the twin of its baseline kernel in
// blend_kernels_baseline.cpp with the very same values: the plain loops of blend_kernels_shared.h
// compiled for AVX2, and, where the compiler would gather from memory, kernels written with
// intrinsics that hold their tables in registers. Each carries its level in its own target
// attribute and the file is compiled for the baseline (see blend_kernels_shared.h).
#include "engine/blend_kernels_shared.h"

#include <cstddef>
#include <cstring>

#ifdef ORVANTA_X86_64

#include <immintrin.h>

#define ORVANTA_AVX2 __attribute__((target("avx2")))

namespace orvanta::detail {

namespace {

// Up to 24 values of a table held in three registers, looked up by index eight at a time
// (instead of gathering them from memory, which is slow).
struct RegisterTable
{
    __m256i part[3];
    int parts; // 1 to 3 registers in use

    // `size` (1 to 24) 32-bit values (floats or integers) from `values`; every index looked up
    // lies below `size`.
    ORVANTA_AVX2 RegisterTable(const void* values, int size)
        : parts(std::clamp((size + 7) / 8, 1, 3))
    {
        alignas(32) std::uint32_t padded[24] = {};
        std::memcpy(
            padded, values, sizeof(std::uint32_t) * static_cast<std::size_t>(std::min(size, 24)));
        for (int p = 0; p < 3; ++p)
            part[p] = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded + 8 * p));
    }
    ORVANTA_AVX2 __m256i operator()(__m256i index) const
    {
        __m256i value = _mm256_permutevar8x32_epi32(part[0], index);
        if (parts == 1)
            return value;
        const __m256i group = _mm256_srli_epi32(index, 3);
        value = _mm256_blendv_epi8(value, _mm256_permutevar8x32_epi32(part[1], index),
            _mm256_cmpeq_epi32(group, _mm256_set1_epi32(1)));
        if (parts == 2)
            return value;
        return _mm256_blendv_epi8(value, _mm256_permutevar8x32_epi32(part[2], index),
            _mm256_cmpeq_epi32(group, _mm256_set1_epi32(2)));
    }
    ORVANTA_AVX2 __m256 floats(__m256i index) const { return _mm256_castsi256_ps((*this)(index)); }
};

// SegmentWalker::Locate eight positions at a time, for 1 to 23 segments at even bounds: the same
// single-precision operations and comparisons in the same order, so the same segments and
// fractions bit for bit. Others, and the row's last few positions, take the plain loop.
ORVANTA_AVX2 void LocateRowAvx2(const SegmentWalker& walker, const float* positions, int n,
    int* segments, float* ts, std::uint32_t* top)
{
    const int count = walker.Count();
    int i = 0;
    if (walker.EvenBounds() && count > 0 && count < 24) {
        const RegisterTable boundTable(walker.Bounds(), count + 1);
        const RegisterTable widthTable(walker.Widths(), count);
        const RegisterTable startTable(walker.Starts(), count);
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
        const __m256 segmentCount = _mm256_set1_ps(static_cast<float>(count));
        const __m256i last = _mm256_set1_epi32(count - 1), unit = _mm256_set1_epi32(1);
        const __m256i topByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 8 <= n; i += 8) {
            __m256 p = _mm256_loadu_ps(positions + i);
            // Above 1 gives 1; below 0, and a NaN, give 0.
            p = _mm256_blendv_ps(p, one, _mm256_cmp_ps(p, one, _CMP_GT_OQ));
            p = _mm256_blendv_ps(zero, p, _mm256_cmp_ps(p, zero, _CMP_GE_OQ));
            __m256i k = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(p, segmentCount)), last);
            const __m256i next = _mm256_add_epi32(k, unit);
            const __m256 below = boundTable.floats(k);
            const __m256 above = boundTable.floats(next);
            const __m256i down = _mm256_and_si256(_mm256_cmpgt_epi32(k, _mm256_setzero_si256()),
                _mm256_castps_si256(_mm256_cmp_ps(p, below, _CMP_LE_OQ)));
            const __m256i up =
                _mm256_andnot_si256(down, _mm256_castps_si256(_mm256_cmp_ps(p, above, _CMP_GT_OQ)));
            // A true comparison is -1: adding down subtracts one, subtracting up adds one.
            k = _mm256_sub_epi32(_mm256_add_epi32(k, down), up);
            const __m256 start = boundTable.floats(k);
            const __m256 end = boundTable.floats(_mm256_add_epi32(k, unit));
            const __m256 t = _mm256_div_ps(_mm256_sub_ps(p, start), widthTable.floats(k));
            _mm256_storeu_ps(
                ts + i, _mm256_blendv_ps(t, zero, _mm256_cmp_ps(start, end, _CMP_EQ_OQ)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(segments + i), k);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(top + i), _mm256_and_si256(startTable(k), topByte));
        }
    }
    LocateLoop(walker, positions + i, n - i, segments + i, ts + i, top + i);
}

// MixStraightLoop eight pixels at a time for a table of up to 24 segments, its coefficients held
// in registers: the same multiplications and additions, so the same values.
ORVANTA_AVX2 void MixStraightAvx2(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, int entries, float* __restrict r,
    float* __restrict g, float* __restrict b, int n)
{
    int i = 0;
    if (entries <= 24) {
        float column[6][24] = {};
        for (int s = 0; s < entries; ++s)
            for (int j = 0; j < 6; ++j)
                column[j][s] = mix[s][static_cast<std::size_t>(j)];
        const RegisterTable start[3] = { { column[0], entries }, { column[1], entries },
            { column[2], entries } };
        const RegisterTable step[3] = { { column[3], entries }, { column[4], entries },
            { column[5], entries } };
        float* const out[3] = { r, g, b };
        for (; i + 8 <= n; i += 8) {
            const __m256i segment = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + i));
            const __m256 u = _mm256_loadu_ps(t + i);
            for (int c = 0; c < 3; ++c) {
                _mm256_storeu_ps(out[c] + i,
                    _mm256_add_ps(
                        start[c].floats(segment), _mm256_mul_ps(step[c].floats(segment), u)));
            }
        }
    }
    MixStraightLoop(k + i, t + i, mix, r + i, g + i, b + i, n - i);
}

ORVANTA_AVX2 void MixPolarAvx2(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, float* __restrict r, float* __restrict g,
    float* __restrict b, int n)
{
    MixPolarLoop(k, t, mix, r, g, b, n);
}

ORVANTA_AVX2 void OklabToLinearAvx2(
    float* __restrict r, float* __restrict g, float* __restrict b, int n)
{
    OklabLoop(r, g, b, n);
}

// EncodeSrgbValue(Clamp01f(v)) eight at a time: the same single-precision operations in the same
// order (no fused multiply-add), so the same results bit for bit.
ORVANTA_AVX2 void EncodeSrgbAvx2(float* v, int n)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256i mantissa = _mm256_set1_epi32(0x007FFFFF),
                  exponentOne = _mm256_set1_epi32(0x3F800000);
    const RegisterTable octaves(kOctave, 10);
    const __m256i bias = _mm256_set1_epi32(127 - 9), lastOctave = _mm256_set1_epi32(9);
    __m256 c[8];
    for (int k = 0; k < 8; ++k)
        c[k] = _mm256_set1_ps(kRootTerms[k]);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 x = _mm256_loadu_ps(v + i);
        // Clamp01f: below 0 gives 0, above 1 gives 1 (x stays first: a NaN stays).
        x = _mm256_blendv_ps(x, zero, _mm256_cmp_ps(x, zero, _CMP_LT_OQ));
        x = _mm256_blendv_ps(x, one, _mm256_cmp_ps(x, one, _CMP_GT_OQ));
        const __m256i bits = _mm256_castps_si256(x);
        __m256i octave = _mm256_sub_epi32(_mm256_srli_epi32(bits, 23), bias);
        octave = _mm256_min_epi32(_mm256_max_epi32(octave, _mm256_setzero_si256()), lastOctave);
        const __m256 scale = octaves.floats(octave);
        const __m256 m =
            _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, mantissa), exponentOne));
        const __m256 u =
            _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), m), _mm256_set1_ps(3.0f));
        __m256 p = c[7];
        for (int k = 6; k >= 0; --k)
            p = _mm256_add_ps(c[k], _mm256_mul_ps(u, p));
        const __m256 curve = _mm256_sub_ps(
            _mm256_mul_ps(_mm256_set1_ps(1.055f), _mm256_mul_ps(p, scale)), _mm256_set1_ps(0.055f));
        const __m256 straight = _mm256_mul_ps(x, _mm256_set1_ps(12.92f));
        _mm256_storeu_ps(v + i,
            _mm256_blendv_ps(
                curve, straight, _mm256_cmp_ps(x, _mm256_set1_ps(0.0031308f), _CMP_LE_OQ)));
    }
    EncodeLoop(v + i, n - i);
}

ORVANTA_AVX2 void StoreNearestAvx2(TColor* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, const std::uint32_t* __restrict top,
    int n)
{
    StoreNearestLoop(out, r, g, b, top, n);
}

// DitheredCode of eight values with their eight thresholds: the same single-precision
// operations, so the same codes.
ORVANTA_AVX2 inline __m256i DitheredCodes(__m256 v, __m256 thresholds)
{
    const __m256 x = _mm256_mul_ps(v, _mm256_set1_ps(255.0f));
    const __m256 whole = _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 distance =
        _mm256_and_ps(_mm256_sub_ps(x, whole), _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
    const __m256 snapped =
        _mm256_blendv_ps(x, whole, _mm256_cmp_ps(distance, _mm256_set1_ps(0x1p-10f), _CMP_LT_OQ));
    __m256 d = _mm256_floor_ps(_mm256_add_ps(snapped, thresholds));
    d = _mm256_blendv_ps(d, _mm256_setzero_ps(), _mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_LT_OQ));
    d = _mm256_blendv_ps(
        d, _mm256_set1_ps(255.0f), _mm256_cmp_ps(d, _mm256_set1_ps(255.0f), _CMP_GT_OQ));
    return _mm256_cvttps_epi32(d);
}

// StoreOrderedLoop eight pixels at a time, one threshold a lane.
ORVANTA_AVX2 void StoreOrderedAvx2(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, int y)
{
    float thresholds[8];
    DitherThresholds(y, thresholds);
    const __m256 th = _mm256_loadu_ps(thresholds);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i red = DitheredCodes(_mm256_loadu_ps(r + i), th);
        const __m256i green = DitheredCodes(_mm256_loadu_ps(g + i), th);
        const __m256i blue = DitheredCodes(_mm256_loadu_ps(b + i), th);
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        c = _mm256_or_si256(c, red);
        c = _mm256_or_si256(c, _mm256_slli_epi32(green, 8));
        c = _mm256_or_si256(c, _mm256_slli_epi32(blue, 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), c);
    }
    // i is a multiple of 8: the rest of the row starts on column 0 of the matrix.
    StoreOrderedLoop(out + i, r + i, g + i, b + i, top + i, n - i, thresholds);
}

ORVANTA_AVX2 void StoreOrderedCodesAvx2(TColor* __restrict out, const double* __restrict rgb,
    const std::uint32_t* __restrict top, int n, int y)
{
    StoreOrderedCodesLoop(out, rgb, top, n, y);
}

ORVANTA_AVX2 void Store16Avx2(std::uint16_t* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, int n)
{
    Store16Loop(out, r, g, b, n);
}

ORVANTA_AVX2 void Store16CodesAvx2(
    std::uint16_t* __restrict out, const double* __restrict rgb, int n)
{
    Store16CodesLoop(out, rgb, n);
}

} // namespace

constinit const BlendKernels kBlendKernelsAvx2 = { LocateRowAvx2, MixStraightAvx2, MixPolarAvx2,
    OklabToLinearAvx2, EncodeSrgbAvx2, StoreNearestAvx2, StoreOrderedAvx2, StoreOrderedCodesAvx2,
    Store16Avx2, Store16CodesAvx2 };

} // namespace orvanta::detail

#endif // ORVANTA_X86_64
