#include "engine/blend_color.h"
#include "engine/render_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvanta::detail {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// CSS Color 4's conversions: linear-light sRGB to CIE XYZ (D65) and back, XYZ to the cone
// responses LMS and back, and the cube-rooted LMS to OKLab and back.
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

constexpr Rgb Apply(const Matrix& m, const Rgb& v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// Cone responses straight to linear light: the per-pixel way back, rounded to single precision.
constexpr Matrix kLmsToLinear = Product(kXyzToLinear, kLmsToXyz);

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

constexpr FloatMatrix kLmsToLinearF = Narrow(kLmsToLinear);
constexpr FloatMatrix kOklabToLmsF = Narrow(kOklabToLms);

int Channel(TColor c, int index)
{
    return static_cast<int>(c >> (8 * index) & 0xFF);
}

Rgb LinearOf(TColor c)
{
    return { LinearOfCode(Channel(c, 0)), LinearOfCode(Channel(c, 1)),
        LinearOfCode(Channel(c, 2)) };
}

struct Lch
{
    double L, C, h; // h in radians
};

Lch LchOf(const Lab& lab)
{
    return { lab.L, std::hypot(lab.a, lab.b), std::atan2(lab.b, lab.a) };
}

// The hue difference from h0 to h1 along the shorter arc, in (-pi, pi]; a color without hue
// takes the other end's, so that only the other end's hue shows (none when both have none).
void HueEnds(Lch& a, Lch& b)
{
    const bool aGray = a.C < kNoHueChroma, bGray = b.C < kNoHueChroma;
    if (aGray && bGray)
        a.h = b.h = 0.0;
    else if (aGray)
        a.h = b.h;
    else if (bGray)
        b.h = a.h;
}

double ShorterArc(double h0, double h1)
{
    constexpr double kPi = 3.141592653589793;
    double d = h1 - h0;
    if (d > kPi)
        d -= 2 * kPi;
    else if (d < -kPi)
        d += 2 * kPi;
    return d;
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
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

inline float Clamp01f(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// 2^(5e/12) for the octaves e = -9 .. 0, rounded to single precision.
alignas(64) constexpr float kOctave[10] = { 0.07432544468767006f, 0.09921256574801246f,
    0.1324328867949119f, 0.1767766952966369f, 0.23596857817042335f, 0.3149802624737183f,
    0.42044820762685725f, 0.5612310241546865f, 0.7491535384383408f, 1.0f };

// EncodeSrgb's arithmetic; EncodeRowAvx2 does the very same operations eight at a time.
inline float Encode(float linear)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(linear);
    const int e = static_cast<int>(bits >> 23) - 127;
    const float octave = kOctave[std::clamp(e + 9, 0, 9)];
    // m in [1, 2), u = 2m - 3 in [-1, 1): m^(5/12) fitted at the Chebyshev points of degree 7.
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    const float u = 2.0f * m - 3.0f;
    const float p = 1.184053659439087f
        + u
            * (0.16445188224315643f
                + u
                    * (-0.015989169478416443f
                        + u
                            * (0.002812993712723255f
                                + u
                                    * (-0.0006016229745000601f
                                        + u
                                            * (0.00014355152961798012f
                                                + u
                                                    * (-4.286558032617904e-05f
                                                        + u * 1.1494003047118895e-05f))))));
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

} // namespace

double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

double LinearOfCode(int code)
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = SrgbToLinear(i / 255.0);
        return t;
    }();
    return table[static_cast<std::size_t>(std::clamp(code, 0, 255))];
}

Lab LinearToOklab(const Rgb& linear)
{
    const Rgb lms = Apply(kXyzToLms, Apply(kLinearToXyz, linear));
    const Rgb lab = Apply(kLmsToOklab, { std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]) });
    return { lab[0], lab[1], lab[2] };
}

Rgb OklabToLinear(const Lab& lab)
{
    const Rgb root = Apply(kOklabToLms, { lab.L, lab.a, lab.b });
    const Rgb lms = { root[0] * root[0] * root[0], root[1] * root[1] * root[1],
        root[2] * root[2] * root[2] };
    return Apply(kXyzToLinear, Apply(kLmsToXyz, lms));
}

Rgb ReferenceBlend(TColor start, TColor end, float t, Blend blend)
{
    const double u = t;
    Rgb out {};
    switch (blend) {
    case Blend::Srgb:
        for (int c = 0; c < 3; ++c) {
            const float d = static_cast<float>(Channel(end, c) - Channel(start, c));
            out[static_cast<std::size_t>(c)] =
                (Channel(start, c) + static_cast<double>(d * t)) / 255;
        }
        return out;
    case Blend::Linear: {
        const Rgb a = LinearOf(start), b = LinearOf(end);
        for (std::size_t c = 0; c < 3; ++c)
            out[c] = LinearToSrgb(Clamp01(a[c] + (b[c] - a[c]) * u));
        return out;
    }
    case Blend::Oklab:
    case Blend::Oklch: {
        const Lab a = LinearToOklab(LinearOf(start)), b = LinearToOklab(LinearOf(end));
        Lab mixed {};
        if (blend == Blend::Oklab) {
            mixed = { a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u };
        } else {
            Lch p = LchOf(a), q = LchOf(b);
            HueEnds(p, q);
            const double C = p.C + (q.C - p.C) * u;
            const double h = p.h + ShorterArc(p.h, q.h) * u;
            mixed = { p.L + (q.L - p.L) * u, C * std::cos(h), C * std::sin(h) };
        }
        const Rgb linear = OklabToLinear(mixed);
        for (std::size_t c = 0; c < 3; ++c)
            out[c] = LinearToSrgb(Clamp01(linear[c]));
        return out;
    }
    }
    return out;
}

float EncodeSrgb(float linear)
{
    return Encode(linear);
}

BlendTable::BlendTable(const TColor* colors, int colorCount, Blend blend)
    : blend_(blend)
{
    if (colors == nullptr || colorCount <= 0) {
        // No colors: black, as GetColorAt gives.
        static const TColor kBlack = 0;
        colors = &kBlack;
        colorCount = 1;
    }
    const int n = colorCount - 1;
    segments_ = n;
    const int entries = std::max(n, 1);
    bounds_.resize(static_cast<std::size_t>(n + 1));
    for (int i = 0; i <= n; ++i)
        bounds_[static_cast<std::size_t>(i)] =
            n == 0 ? 0.0f : static_cast<float>(static_cast<double>(i) / n);
    widths_.assign(static_cast<std::size_t>(entries), 0.0f);
    starts_.resize(static_cast<std::size_t>(entries));
    mix_.assign(static_cast<std::size_t>(entries), {});
    srgbStart_.assign(static_cast<std::size_t>(entries), {});
    for (int i = 0; i < entries; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const TColor s = colors[i];
        const TColor e = n == 0 ? colors[0] : colors[i + 1];
        if (n > 0)
            widths_[k] = bounds_[k + 1] - bounds_[k];
        starts_[k] = s;
        auto& m = mix_[k];
        for (int c = 0; c < 3; ++c) {
            srgbStart_[k][static_cast<std::size_t>(c)] = Channel(s, c);
            m[static_cast<std::size_t>(3 + c)] = static_cast<float>(Channel(e, c) - Channel(s, c));
        }
        switch (blend) {
        case Blend::Srgb:
            break;
        case Blend::Linear: {
            const Rgb a = LinearOf(s), b = LinearOf(e);
            for (std::size_t c = 0; c < 3; ++c) {
                m[c] = static_cast<float>(a[c]);
                m[3 + c] = static_cast<float>(b[c] - a[c]);
            }
            break;
        }
        case Blend::Oklab: {
            const Lab a = LinearToOklab(LinearOf(s)), b = LinearToOklab(LinearOf(e));
            m = { static_cast<float>(a.L), static_cast<float>(a.a), static_cast<float>(a.b),
                static_cast<float>(b.L - a.L), static_cast<float>(b.a - a.a),
                static_cast<float>(b.b - a.b), 0.0f, 0.0f };
            break;
        }
        case Blend::Oklch: {
            Lch a = LchOf(LinearToOklab(LinearOf(s))), b = LchOf(LinearToOklab(LinearOf(e)));
            HueEnds(a, b);
            m = { static_cast<float>(a.L), static_cast<float>(b.L - a.L), static_cast<float>(a.C),
                static_cast<float>(b.C - a.C), static_cast<float>(std::cos(a.h)),
                static_cast<float>(std::sin(a.h)), static_cast<float>(ShorterArc(a.h, b.h)), 0.0f };
            break;
        }
        }
    }
}

namespace {

// The row loops, each plain arithmetic over arrays that the compiler vectorises (AVX2 where the
// processor has it: the same operations, so the same results).
void EncodeRowBaseline(float* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = Encode(Clamp01f(v[i]));
}

#if defined(__x86_64__)
// Up to 24 values of a table held in three registers, looked up by index eight at a time
// (instead of gathering them from memory, which is slow).
struct RegisterTable
{
    __m256i part[3];
    int parts; // 1 to 3 registers in use

    // `size` (1 to 24) 32-bit values (floats or integers) from `values`; every index looked up
    // lies below `size`.
    __attribute__((target("avx2"))) RegisterTable(const void* values, int size)
        : parts(std::clamp((size + 7) / 8, 1, 3))
    {
        alignas(32) std::uint32_t padded[24] = {};
        std::memcpy(
            padded, values, sizeof(std::uint32_t) * static_cast<std::size_t>(std::min(size, 24)));
        for (int p = 0; p < 3; ++p)
            part[p] = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded + 8 * p));
    }
    __attribute__((target("avx2"))) __m256i operator()(__m256i index) const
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
    __attribute__((target("avx2"))) __m256 floats(__m256i index) const
    {
        return _mm256_castsi256_ps((*this)(index));
    }
};

// Encode(Clamp01f(v)) eight at a time: the same single-precision operations in the same order
// (no fused multiply-add), so the same results bit for bit.
__attribute__((target("avx2"))) void EncodeRowAvx2(float* v, int n)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256i mantissa = _mm256_set1_epi32(0x007FFFFF),
                  exponentOne = _mm256_set1_epi32(0x3F800000);
    const RegisterTable octaves(kOctave, 10);
    const __m256i bias = _mm256_set1_epi32(127 - 9), lastOctave = _mm256_set1_epi32(9);
    const __m256 c[8] = { _mm256_set1_ps(1.184053659439087f), _mm256_set1_ps(0.16445188224315643f),
        _mm256_set1_ps(-0.015989169478416443f), _mm256_set1_ps(0.002812993712723255f),
        _mm256_set1_ps(-0.0006016229745000601f), _mm256_set1_ps(0.00014355152961798012f),
        _mm256_set1_ps(-4.286558032617904e-05f), _mm256_set1_ps(1.1494003047118895e-05f) };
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
    EncodeRowBaseline(v + i, n - i);
}
#endif

void EncodeRow(float* r, float* g, float* b, int n)
{
    EncodeSrgbRow(r, n);
    EncodeSrgbRow(g, n);
    EncodeSrgbRow(b, n);
}

__attribute__((target_clones("avx2", "default"))) void OklabRow(
    float* __restrict r, float* __restrict g, float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i)
        OklabToLinearF(r[i], g[i], b[i], r[i], g[i], b[i]);
}

#if defined(__x86_64__)
// MixStraight eight pixels at a time for a table of up to 24 segments, its coefficients held in
// registers: the same multiplications and additions, so the same values. Returns how many
// pixels it did (a multiple of eight).
__attribute__((target("avx2"))) int MixStraightAvx2(const int* k, const float* t,
    const std::array<float, 8>* mix, int segments, float* r, float* g, float* b, int n)
{
    float column[6][24] = {};
    for (int s = 0; s < segments; ++s)
        for (int j = 0; j < 6; ++j)
            column[j][s] = mix[s][static_cast<std::size_t>(j)];
    const RegisterTable start[3] = { { column[0], segments }, { column[1], segments },
        { column[2], segments } };
    const RegisterTable step[3] = { { column[3], segments }, { column[4], segments },
        { column[5], segments } };
    float* const out[3] = { r, g, b };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i segment = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + i));
        const __m256 u = _mm256_loadu_ps(t + i);
        for (int c = 0; c < 3; ++c) {
            _mm256_storeu_ps(out[c] + i,
                _mm256_add_ps(start[c].floats(segment), _mm256_mul_ps(step[c].floats(segment), u)));
        }
    }
    return i;
}
#endif

// Per pixel: start + t x difference of each coordinate.
__attribute__((target_clones("avx2", "default"))) void MixStraight(const int* __restrict k,
    const float* __restrict t, const std::array<float, 8>* __restrict mix, float* __restrict r,
    float* __restrict g, float* __restrict b, int n)
{
    for (int i = 0; i < n; ++i) {
        const float* m = mix[k[i]].data();
        r[i] = m[0] + m[3] * t[i];
        g[i] = m[1] + m[4] * t[i];
        b[i] = m[2] + m[5] * t[i];
    }
}

// Per pixel: lightness and chroma mixed, the hue turned by t x dh from h0; cos and sin of
// h0 + theta from those of h0 and of theta, |theta| <= pi, by the half angle.
__attribute__((target_clones("avx2", "default"))) void MixPolar(const int* __restrict k,
    const float* __restrict t, const std::array<float, 8>* __restrict mix, float* __restrict r,
    float* __restrict g, float* __restrict b, int n)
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

} // namespace

void EncodeSrgbRow(float* values, int n)
{
#if defined(__x86_64__)
    const bool avx2 = SupportedSimdLevel() >= SimdLevel::Avx2;
    if (avx2) {
        EncodeRowAvx2(values, n);
        return;
    }
#endif
    EncodeRowBaseline(values, n);
}

#if defined(__x86_64__)
namespace {

// BlendTable::Locate eight positions at a time, for a table of 1 to 23 segments: the same
// single-precision operations and comparisons in the same order, so the same segments and
// fractions bit for bit. Returns how many positions it did (a multiple of eight).
__attribute__((target("avx2"))) int LocateRowAvx2(const float* positions, int n, int count,
    const float* bounds, const float* widths, const TColor* starts, int* segments, float* ts,
    std::uint32_t* top)
{
    const RegisterTable boundTable(bounds, count + 1);
    const RegisterTable widthTable(widths, count);
    const RegisterTable startTable(starts, count);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 segmentCount = _mm256_set1_ps(static_cast<float>(count));
    const __m256i last = _mm256_set1_epi32(count - 1), unit = _mm256_set1_epi32(1);
    const __m256i topByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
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
        _mm256_storeu_ps(ts + i, _mm256_blendv_ps(t, zero, _mm256_cmp_ps(start, end, _CMP_EQ_OQ)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(segments + i), k);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(top + i), _mm256_and_si256(startTable(k), topByte));
    }
    return i;
}

} // namespace
#endif

void BlendTable::LocateRow(
    const float* positions, int n, int* segments, float* ts, std::uint32_t* top) const
{
    int i = 0;
#if defined(__x86_64__)
    const bool avx2 = SupportedSimdLevel() >= SimdLevel::Avx2;
    if (avx2 && segments_ > 0 && segments_ < 24) {
        i = LocateRowAvx2(positions, n, segments_, bounds_.data(), widths_.data(), starts_.data(),
            segments, ts, top);
    }
#endif
    for (; i < n; ++i) {
        Locate(positions[i], segments[i], ts[i]);
        top[i] = starts_[static_cast<std::size_t>(segments[i])] & 0xFF000000u;
    }
}

void BlendTable::MixStraightRow(
    const int* segments, const float* ts, float* r, float* g, float* b, int n) const
{
    int i = 0;
    const int entries = static_cast<int>(mix_.size());
#if defined(__x86_64__)
    const bool avx2 = SupportedSimdLevel() >= SimdLevel::Avx2;
    if (avx2 && entries <= 24)
        i = MixStraightAvx2(segments, ts, mix_.data(), entries, r, g, b, n);
#endif
    MixStraight(segments + i, ts + i, mix_.data(), r + i, g + i, b + i, n - i);
}

void BlendTable::MixRow(
    const float* positions, int n, float* r, float* g, float* b, std::uint32_t* top) const
{
    thread_local std::vector<int> segments;
    thread_local std::vector<float> ts;
    segments.resize(static_cast<std::size_t>(n));
    ts.resize(static_cast<std::size_t>(n));
    LocateRow(positions, n, segments.data(), ts.data(), top);
    if (blend_ == Blend::Oklch)
        MixPolar(segments.data(), ts.data(), mix_.data(), r, g, b, n);
    else
        MixStraightRow(segments.data(), ts.data(), r, g, b, n);
    if (blend_ != Blend::Linear)
        OklabRow(r, g, b, n);
    EncodeRow(r, g, b, n);
}

void BlendTable::MixRowSrgb(const float* positions, int n, double* rgb, std::uint32_t* top) const
{
    thread_local std::vector<int> segments;
    thread_local std::vector<float> ts;
    segments.resize(static_cast<std::size_t>(n));
    ts.resize(static_cast<std::size_t>(n));
    LocateRow(positions, n, segments.data(), ts.data(), top);
    for (int i = 0; i < n; ++i) {
        const auto& m = mix_[static_cast<std::size_t>(segments[i])];
        const auto& s = srgbStart_[static_cast<std::size_t>(segments[i])];
        // The designed product d x t in single precision; its sum with s is exact in double.
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = s[static_cast<std::size_t>(c)] + static_cast<double>(m[3 + c] * ts[i]);
    }
}

} // namespace orvanta::detail
