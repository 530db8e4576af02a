#include "engine/dither.h"
#include "engine/render_kernels.h"

#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvanta::detail {

namespace {

// Bayer's 8 x 8 matrix: every 2 x 2, 4 x 4 and 8 x 8 block spreads its ranks evenly.
constexpr int kBayer[8][8] = { { 0, 32, 8, 40, 2, 34, 10, 42 }, { 48, 16, 56, 24, 50, 18, 58, 26 },
    { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
    { 3, 35, 11, 43, 1, 33, 9, 41 }, { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 } };

inline std::uint32_t Nearest(float v)
{
    const float x = v * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(x < 0.0f ? 0.0f : x > 255.0f ? 255.0f : x);
}

// A code value within 2^-10 of a whole number is taken as that number: the single-precision
// conversions leave an end color a few millionths off its code value, and a solid color must stay
// itself. 2^-10 is far below the matrix's step of 1/64.
inline std::uint32_t Dithered(float v, float threshold)
{
    float x = v * 255.0f;
    const float whole = std::nearbyint(x);
    if (std::fabs(x - whole) < 0x1p-10f)
        x = whole;
    const float d = std::floor(x + threshold);
    return static_cast<std::uint32_t>(d < 0.0f ? 0.0f : d > 255.0f ? 255.0f : d);
}

// In double precision: v x 65535 in single precision would round to 1/256 of a code value.
inline std::uint16_t Deep(float v)
{
    const double x = static_cast<double>(v) * 65535.0 + 0.5;
    return static_cast<std::uint16_t>(x < 0.0 ? 0.0 : x > 65535.0 ? 65535.0 : x);
}

} // namespace

int DitherRank(int x, int y)
{
    return kBayer[y & 7][x & 7];
}

__attribute__((target_clones("avx2", "default"))) void StoreNearest(
    TColor* out, const float* r, const float* g, const float* b, const std::uint32_t* top, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = top[i] | Nearest(r[i]) | Nearest(g[i]) << 8 | Nearest(b[i]) << 16;
}

#if defined(__x86_64__)
namespace {

// Dithered() of eight values with their eight thresholds: the same single-precision operations,
// so the same codes.
__attribute__((target("avx2"))) inline __m256i DitheredCodes(__m256 v, __m256 thresholds)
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

// StoreOrdered eight pixels at a time; returns how many it did (a multiple of eight).
__attribute__((target("avx2"))) int StoreOrderedAvx2(TColor* out, const float* r, const float* g,
    const float* b, const std::uint32_t* top, int n, const float* thresholds)
{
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
    return i;
}

} // namespace
#endif

void StoreOrdered(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, int y)
{
    float thresholds[8];
    for (int i = 0; i < 8; ++i)
        thresholds[i] = (static_cast<float>(DitherRank(i, y)) + 0.5f) / 64.0f;
    int i = 0;
#if defined(__x86_64__)
    const bool avx2 = SupportedSimdLevel() >= SimdLevel::Avx2;
    if (avx2)
        i = StoreOrderedAvx2(out, r, g, b, top, n, thresholds);
#endif
    for (; i < n; ++i) {
        const float th = thresholds[i & 7];
        out[i] = top[i] | Dithered(r[i], th) | Dithered(g[i], th) << 8 | Dithered(b[i], th) << 16;
    }
}

__attribute__((target_clones("avx2", "default"))) void StoreOrderedCodes(
    TColor* out, const double* rgb, const std::uint32_t* top, int n, int y)
{
    for (int i = 0; i < n; ++i) {
        const double th = (DitherRank(i, y) + 0.5) / 64.0;
        TColor c = top[i];
        for (int k = 0; k < 3; ++k)
            c |= static_cast<TColor>(std::floor(rgb[3 * i + k] + th)) << (8 * k);
        out[i] = c;
    }
}

__attribute__((target_clones("avx2", "default"))) void Store16(
    std::uint16_t* out, const float* r, const float* g, const float* b, int n)
{
    for (int i = 0; i < n; ++i) {
        out[3 * i] = Deep(r[i]);
        out[3 * i + 1] = Deep(g[i]);
        out[3 * i + 2] = Deep(b[i]);
    }
}

__attribute__((target_clones("avx2", "default"))) void Store16Codes(
    std::uint16_t* out, const double* rgb, int n)
{
    for (int i = 0; i < 3 * n; ++i)
        out[i] = static_cast<std::uint16_t>(std::floor(rgb[i] * 257.0 + 0.5));
}

} // namespace orvanta::detail
