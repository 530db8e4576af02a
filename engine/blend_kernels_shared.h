// The pieces the blends' and stores' row kernels of every instruction level share, private to the
// blend files: the per-pixel arithmetic in single precision (the sRGB encoding, OKLab to linear
// light, the hue's sine and cosine), the stores' rounding and dithering of one value, the plain
// row loops, and each level's table of kernels.
//
// The files, one per instruction level: blend_kernels_baseline.cpp holds the kernels every
// processor runs, the plain loops compiled for the baseline; blend_kernels_avx2.cpp the same plain
// loops compiled for AVX2 and the kernels written with AVX2 intrinsics (register tables instead of
// gathers), each giving its baseline twin's values bit for bit. As for the render kernels (see
// render_kernels_shared.h), the AVX2 kernels carry their level in a target attribute and no file
// is compiled with an instruction-set flag, so whatever inline code the linker keeps runs on every
// processor. ActiveBlendKernels() picks the table of the level in force (simd_level.h).
#pragma once

#include "engine/engine.h"
#include "engine/segment_walker.h"
#include "engine/simd_level.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace orvanta::detail {

// ---- Color conversions: CSS Color 4's linear-light sRGB to CIE XYZ (D65) and back, XYZ to the
// cone responses LMS and back, and the cube-rooted LMS to OKLab and back.
using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix kLinearToXyz = { { { 506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218 },
    { 87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545 },
    { 7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270 } } };
constexpr Matrix kXyzToLinear = { { { 12831.0 / 3959, -329.0 / 214, -1974.0 / 3959 },
    { -851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810 },
    { 705.0 / 12673, -2585.0 / 12673, 705.0 / 667 } } };
constexpr Matrix kXyzToLms = { { { 0.8190224379967030, 0.3619062600528904, -0.1288737815209879 },
    { 0.0329836539323885, 0.9292868615863434, 0.0361446663506424 },
    { 0.0481771893596242, 0.2642395317527308, 0.6335478284694309 } } };
constexpr Matrix kLmsToXyz = { { { 1.2268798758459243, -0.5578149944602171, 0.2813910456659647 },
    { -0.0405757452148008, 1.1122868032803170, -0.0717110580655164 },
    { -0.0763729366746601, -0.4214933324022432, 1.5869240198367816 } } };
constexpr Matrix kLmsToOklab = { { { 0.2104542683093140, 0.7936177747023054, -0.0040720430116193 },
    { 1.9779985324311684, -2.4285922420485799, 0.4505937096174110 },
    { 0.0259040424655478, 0.7827717124575296, -0.8086757549230774 } } };
constexpr Matrix kOklabToLms = { { { 1.0000000000000000, 0.3963377773761749, 0.2158037573099136 },
    { 1.0000000000000000, -0.1055613458156586, -0.0638541728258133 },
    { 1.0000000000000000, -0.0894841775298119, -1.2914855480194092 } } };

constexpr Matrix Product(const Matrix& a, const Matrix& b)
{
    Matrix m {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
    return m;
}

struct FloatMatrix
{
    float m[3][3];
};

constexpr FloatMatrix Narrow(const Matrix& m)
{
    FloatMatrix f {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            f.m[i][j] = static_cast<float>(m[i][j]);
    }
    return f;
}

// Cone responses straight to linear light: the per-pixel way back, rounded to single precision.
constexpr FloatMatrix kLmsToLinearF = Narrow(Product(kXyzToLinear, kLmsToXyz));
constexpr FloatMatrix kOklabToLmsF = Narrow(kOklabToLms);

// ---- The per-pixel arithmetic.

inline float Clamp01f(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// sin and cos of x for |x| <= pi / 2 by their Taylor series to x^13 and x^14: the remainders
// are below 7e-10 and 7e-11, far inside single precision.
inline void SineCosine(float x, float& s, float& c)
{
    const float x2 = x * x;
    s = x
        * (1.0f
            + x2
                * (-1.0f / 6
                    + x2
                        * (1.0f / 120
                            + x2
                                * (-1.0f / 5040
                                    + x2
                                        * (1.0f / 362880
                                            + x2
                                                * (-1.0f / 39916800
                                                    + x2 * (1.0f / 6227020800)))))));
    c = 1.0f
        + x2
            * (-0.5f
                + x2
                    * (1.0f / 24
                        + x2
                            * (-1.0f / 720
                                + x2
                                    * (1.0f / 40320
                                        + x2
                                            * (-1.0f / 3628800
                                                + x2
                                                    * (1.0f / 479001600
                                                        + x2 * (-1.0f / 87178291200.0f)))))));
}

// 2^(5e/12) for the octaves e = -9 .. 0, rounded to single precision.
alignas(64) constexpr float kOctave[10] = { 0.07432544468767006f, 0.09921256574801246f,
    0.1324328867949119f, 0.1767766952966369f, 0.23596857817042335f, 0.3149802624737183f,
    0.42044820762685725f, 0.5612310241546865f, 0.7491535384383408f, 1.0f };

// The coefficients of m^(5/12) for m in [1, 2) as a polynomial of u = 2m - 3 in [-1, 1), fitted
// at the Chebyshev points of degree 7, lowest first.
constexpr float kRootTerms[8] = { 1.184053659439087f, 0.16445188224315643f, -0.015989169478416443f,
    0.002812993712723255f, -0.0006016229745000601f, 0.00014355152961798012f,
    -4.286558032617904e-05f, 1.1494003047118895e-05f };

// EncodeSrgb's arithmetic; the AVX2 kernel does the very same operations eight at a time.
inline float EncodeSrgbValue(float linear)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(linear);
    const int e = static_cast<int>(bits >> 23) - 127;
    const float octave = kOctave[std::clamp(e + 9, 0, 9)];
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    const float u = 2.0f * m - 3.0f;
    const float* c = kRootTerms;
    const float p = c[0]
        + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * (c[5] + u * (c[6] + u * c[7]))))));
    const float curve = 1.055f * (p * octave) - 0.055f;
    return linear <= 0.0031308f ? linear * 12.92f : curve;
}

// OKLab to linear light, clamped to [0, 1], in single precision: the cube of the cone responses
// is three multiplications, the rest matrices.
inline void OklabToLinearF(float L, float a, float b, float& r, float& g, float& bl)
{
    const auto& m = kOklabToLmsF.m;
    const float l1 = m[0][0] * L + m[0][1] * a + m[0][2] * b;
    const float m1 = m[1][0] * L + m[1][1] * a + m[1][2] * b;
    const float s1 = m[2][0] * L + m[2][1] * a + m[2][2] * b;
    const float l3 = l1 * l1 * l1, m3 = m1 * m1 * m1, s3 = s1 * s1 * s1;
    const auto& n = kLmsToLinearF.m;
    r = Clamp01f(n[0][0] * l3 + n[0][1] * m3 + n[0][2] * s3);
    g = Clamp01f(n[1][0] * l3 + n[1][1] * m3 + n[1][2] * s3);
    bl = Clamp01f(n[2][0] * l3 + n[2][1] * m3 + n[2][2] * s3);
}

// Bayer's 8 x 8 matrix: every 2 x 2, 4 x 4 and 8 x 8 block spreads its ranks evenly.
constexpr int kBayer[8][8] = { { 0, 32, 8, 40, 2, 34, 10, 42 }, { 48, 16, 56, 24, 50, 18, 58, 26 },
    { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
    { 3, 35, 11, 43, 1, 33, 9, 41 }, { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 } };

inline std::uint32_t NearestCode(float v)
{
    const float x = v * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(x < 0.0f ? 0.0f : x > 255.0f ? 255.0f : x);
}

// A code value within 2^-10 of a whole number is taken as that number: the single-precision
// conversions leave an end color a few millionths off its code value, and a solid color must stay
// itself. 2^-10 is far below the matrix's step of 1/64.
inline std::uint32_t DitheredCode(float v, float threshold)
{
    float x = v * 255.0f;
    const float whole = std::nearbyint(x);
    if (std::fabs(x - whole) < 0x1p-10f)
        x = whole;
    const float d = std::floor(x + threshold);
    return static_cast<std::uint32_t>(d < 0.0f ? 0.0f : d > 255.0f ? 255.0f : d);
}

// In double precision: v x 65535 in single precision would round to 1/256 of a code value.
inline std::uint16_t Sample16(float v)
{
    const double x = static_cast<double>(v) * 65535.0 + 0.5;
    return static_cast<std::uint16_t>(x < 0.0 ? 0.0 : x > 65535.0 ? 65535.0 : x);
}

// The thresholds of row y for the columns x with x & 7 = 0 .. 7: (rank + 0.5) / 64.
inline void DitherThresholds(int y, float* thresholds)
{
    for (int x = 0; x < 8; ++x)
        thresholds[x] = (static_cast<float>(kBayer[y & 7][x]) + 0.5f) / 64.0f;
}

// ---- The plain row loops, compiled once per level (each level's file wraps them in a kernel of
// its level; always inlined, so that each copy is vectorised for that level).
#define ORVANTA_ROW_LOOP [[gnu::always_inline]] inline

// segments[i], ts[i] = walker.Locate(positions[i]); top[i] = its segment's start's top byte.
ORVANTA_ROW_LOOP void LocateLoop(const SegmentWalker& walker, const float* positions, int n,
    int* segments, float* ts, std::uint32_t* top)
{
    for (int i = 0; i < n; ++i) {
        walker.Locate(positions[i], segments[i], ts[i]);
        top[i] = walker.Start(segments[i]) & 0xFF000000u;
    }
}

// Per pixel: start + t x difference of each coordinate (mix: start in 0 .. 2, difference in
// 3 .. 5).
ORVANTA_ROW_LOOP void MixStraightLoop(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, float* __restrict r, float* __restrict g,
    float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i) {
        const float* m = mix[k[i]].data();
        r[i] = m[0] + m[3] * t[i];
        g[i] = m[1] + m[4] * t[i];
        b[i] = m[2] + m[5] * t[i];
    }
}

// Per pixel: lightness and chroma mixed, the hue turned by t x dh from h0; cos and sin of
// h0 + theta from those of h0 and of theta, |theta| <= pi, by the half angle (mix: L0, dL, C0,
// dC, cos h0, sin h0, dh).
ORVANTA_ROW_LOOP void MixPolarLoop(const int* __restrict k, const float* __restrict t,
    const std::array<float, 8>* __restrict mix, float* __restrict r, float* __restrict g,
    float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i) {
        const float* m = mix[k[i]].data();
        const float u = t[i];
        const float C = m[2] + m[3] * u;
        float s = 0.0f, c = 0.0f;
        SineCosine(0.5f * (m[6] * u), s, c);
        const float sinTheta = 2.0f * s * c, cosTheta = c * c - s * s;
        r[i] = m[0] + m[1] * u;
        g[i] = C * (m[4] * cosTheta - m[5] * sinTheta);
        b[i] = C * (m[5] * cosTheta + m[4] * sinTheta);
    }
}

ORVANTA_ROW_LOOP void OklabLoop(
    float* __restrict r, float* __restrict g, float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i)
        OklabToLinearF(r[i], g[i], b[i], r[i], g[i], b[i]);
}

ORVANTA_ROW_LOOP void EncodeLoop(float* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = EncodeSrgbValue(Clamp01f(v[i]));
}

ORVANTA_ROW_LOOP void StoreNearestLoop(TColor* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, const std::uint32_t* __restrict top,
    int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = top[i] | NearestCode(r[i]) | NearestCode(g[i]) << 8 | NearestCode(b[i]) << 16;
}

// Columns x of the row are those with x & 7 = i & 7.
ORVANTA_ROW_LOOP void StoreOrderedLoop(TColor* out, const float* r, const float* g, const float* b,
    const std::uint32_t* top, int n, const float* thresholds)
{
    for (int i = 0; i < n; ++i) {
        const float th = thresholds[i & 7];
        out[i] = top[i] | DitheredCode(r[i], th) | DitheredCode(g[i], th) << 8
            | DitheredCode(b[i], th) << 16;
    }
}

ORVANTA_ROW_LOOP void StoreOrderedCodesLoop(TColor* __restrict out, const double* __restrict rgb,
    const std::uint32_t* __restrict top, int n, int y)
{
    for (int i = 0; i < n; ++i) {
        const double th = (kBayer[y & 7][i & 7] + 0.5) / 64.0;
        TColor c = top[i];
        for (int k = 0; k < 3; ++k)
            c |= static_cast<TColor>(std::floor(rgb[3 * i + k] + th)) << (8 * k);
        out[i] = c;
    }
}

ORVANTA_ROW_LOOP void Store16Loop(std::uint16_t* __restrict out, const float* __restrict r,
    const float* __restrict g, const float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i) {
        out[3 * i] = Sample16(r[i]);
        out[3 * i + 1] = Sample16(g[i]);
        out[3 * i + 2] = Sample16(b[i]);
    }
}

ORVANTA_ROW_LOOP void Store16CodesLoop(
    std::uint16_t* __restrict out, const double* __restrict rgb, int n)
{
    for (int i = 0; i < 3 * n; ++i)
        out[i] = static_cast<std::uint16_t>(std::floor(rgb[i] * 257.0 + 0.5));
}

#undef ORVANTA_ROW_LOOP

// ---- The row kernels of one instruction level: a table, so that a row costs one indirect call.
struct BlendKernels
{
    // segments[i] and ts[i] as walker.Locate(positions[i]) gives them, top[i] the top byte of the
    // segment's start color.
    void (*locateRow)(const SegmentWalker& walker, const float* positions, int n, int* segments,
        float* ts, std::uint32_t* top);
    // Per pixel i: r, g, b = mix[k[i]][0 .. 2] + mix[k[i]][3 .. 5] x t[i], for a table of
    // `entries` segments.
    void (*mixStraight)(const int* k, const float* t, const std::array<float, 8>* mix, int entries,
        float* r, float* g, float* b, int n);
    // MixPolarLoop.
    void (*mixPolar)(const int* k, const float* t, const std::array<float, 8>* mix, float* r,
        float* g, float* b, int n);
    // OKLab to linear light in place, each channel clamped to [0, 1].
    void (*oklabToLinear)(float* r, float* g, float* b, int n);
    // v[i] = EncodeSrgbValue(Clamp01f(v[i])).
    void (*encodeSrgb)(float* v, int n);
    // The stores of dither.h.
    void (*storeNearest)(TColor* out, const float* r, const float* g, const float* b,
        const std::uint32_t* top, int n);
    void (*storeOrdered)(TColor* out, const float* r, const float* g, const float* b,
        const std::uint32_t* top, int n, int y);
    void (*storeOrderedCodes)(
        TColor* out, const double* rgb, const std::uint32_t* top, int n, int y);
    void (*store16)(std::uint16_t* out, const float* r, const float* g, const float* b, int n);
    void (*store16Codes)(std::uint16_t* out, const double* rgb, int n);
};

extern const BlendKernels kBlendKernelsBaseline;
#ifdef ORVANTA_X86_64
extern const BlendKernels kBlendKernelsAvx2;
#endif

// The kernels of the level in force: AVX2's on a processor with AVX2 or more.
inline const BlendKernels& ActiveBlendKernels()
{
#ifdef ORVANTA_X86_64
    if (ActiveSimdLevel() >= SimdLevel::Avx2)
        return kBlendKernelsAvx2;
#endif
    return kBlendKernelsBaseline;
}

} // namespace orvanta::detail
