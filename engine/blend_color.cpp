// The color arithmetic per end color (sRGB, linear light, OKLab, OKLCH in double precision), the
// double-precision yardstick, and the blend table built on the segment walker; the row kernels
// it runs live one file per instruction level (blend_kernels_*.cpp).
#include "engine/blend_color.h"
#include "engine/blend_kernels_shared.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orvanta::detail {

namespace {

// Nested calls work from the inside out: Apply(A, Apply(B, v)) multiplies by B first, then by A.
constexpr Rgb Apply(const Matrix& m, const Rgb& v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// Index 0 is the lowest byte, red, then green and blue: 0x00FF8040 gives 64, 128 and 255. The mask
// drops the top byte for every index from 0 to 2.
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
    // atan2 gives a hue in [-pi, pi]. For a gray, a and b are little more than rounding noise and
    // so is their angle, which is why HueEnds has to run before the hue is used.
    return { lab.L, std::hypot(lab.a, lab.b), std::atan2(lab.b, lab.a) };
}

// The hue difference from h0 to h1 along the shorter arc, in (-pi, pi]; a color without hue
// takes the other end's, so that only the other end's hue shows (none when both have none).
void HueEnds(Lch& a, Lch& b)
{
    // Without this step a blend from gray to blue would start at a meaningless angle and sweep
    // through unrelated hues. With it both ends share one hue, the arc between them is zero and
    // only chroma and lightness change.
    const bool aGray = a.C < kNoHueChroma, bGray = b.C < kNoHueChroma;
    if (aGray && bGray)
        a.h = b.h = 0.0;
    else if (aGray)
        a.h = b.h;
    else if (bGray)
        b.h = a.h;
}

// Both hues come from atan2, so the raw difference is at most one full turn either way and a
// single correction is enough. From 3.0 to -3.0 the difference is -6.0, which becomes about 0.283:
// a short step across the seam at pi.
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

} // namespace

double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double v)
{
    // The limit is the other function's limit carried through its straight part, 0.04045 / 12.92 =
    // 0.0031308, so both directions change branch at the same color.
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

double LinearOfCode(int code)
{
    // Built once, on the first call; C++ makes that initialization safe when several threads
    // arrive together, and later calls only read. The clamp below keeps the index inside the
    // table.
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
    // Runs LinearToOklab backwards, cubing where it took cube roots. Cubing keeps the sign, so a
    // Lab value outside the sRGB gamut yields channels below 0 or above 1, and the caller has to
    // clamp them.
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
            // The product d * t is formed in single precision and only then widened, as in
            // MixRowSrgb; doing it in double would give slightly different values. From 10 to 20
            // at t = 0.25 the result is 12.5 / 255.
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
            // Must come before ShorterArc, which would otherwise measure the arc from a gray's
            // arbitrary hue.
            HueEnds(p, q);
            const double C = p.C + (q.C - p.C) * u;
            const double h = p.h + ShorterArc(p.h, q.h) * u;
            mixed = { p.L + (q.L - p.L) * u, C * std::cos(h), C * std::sin(h) };
        }
        const Rgb linear = OklabToLinear(mixed);
        // Two colors inside the gamut can have an OKLab or OKLCH mixture outside it, hence the
        // clamp before encoding.
        for (std::size_t c = 0; c < 3; ++c)
            out[c] = LinearToSrgb(Clamp01(linear[c]));
        return out;
    }
    }
    return out;
}

float EncodeSrgb(float linear)
{
    return EncodeSrgbValue(linear);
}

void EncodeSrgbRow(float* values, int n)
{
    ActiveBlendKernels().encodeSrgb(values, n);
}

BlendTable::BlendTable(const TColor* colors, int colorCount, Blend blend)
    : blend_(blend)
    , walker_(colors, colorCount)
{
    // At least one entry is made, so the tables are never empty even when the walker counts no
    // segments.
    const std::size_t entries = static_cast<std::size_t>(std::max(walker_.Count(), 1));
    mix_.assign(entries, {});
    srgbStart_.assign(entries, {});
    for (std::size_t k = 0; k < entries; ++k) {
        const TColor s = walker_.Start(static_cast<int>(k));
        const TColor e = walker_.End(static_cast<int>(k));
        auto& m = mix_[k];
        for (int c = 0; c < 3; ++c) {
            srgbStart_[k][static_cast<std::size_t>(c)] = Channel(s, c);
            // These differences stay in place only for srgb, whose start values are kept in
            // srgbStart_; the other blends overwrite them below. A channel going from 200 to 50
            // stores -150.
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
            // Start values in slots 0 to 2 and differences in 3 to 5, the same order as the linear
            // case, so one straight kernel serves both.
            m = { static_cast<float>(a.L), static_cast<float>(a.a), static_cast<float>(a.b),
                static_cast<float>(b.L - a.L), static_cast<float>(b.a - a.a),
                static_cast<float>(b.b - a.b), 0.0f, 0.0f };
            break;
        }
        case Blend::Oklch: {
            Lch a = LchOf(LinearToOklab(LinearOf(s))), b = LchOf(LinearToOklab(LinearOf(e)));
            HueEnds(a, b);
            // This order differs from the straight one, so these entries may go only to mixPolar.
            // The hues are settled and subtracted in double before anything is narrowed to float.
            m = { static_cast<float>(a.L), static_cast<float>(b.L - a.L), static_cast<float>(a.C),
                static_cast<float>(b.C - a.C), static_cast<float>(std::cos(a.h)),
                static_cast<float>(std::sin(a.h)), static_cast<float>(ShorterArc(a.h, b.h)), 0.0f };
            break;
        }
        }
    }
}

void BlendTable::LocateRow(
    const float* positions, int n, int* segments, float* ts, std::uint32_t* top) const
{
    ActiveBlendKernels().locateRow(walker_, positions, n, segments, ts, top);
}

void BlendTable::MixRow(
    const float* positions, int n, float* r, float* g, float* b, std::uint32_t* top) const
{
    // Each thread has its own scratch buffers, so rows can be mixed concurrently on one const
    // table, and their capacity is reused from row to row.
    thread_local std::vector<int> segments;
    thread_local std::vector<float> ts;
    segments.resize(static_cast<std::size_t>(n));
    ts.resize(static_cast<std::size_t>(n));
    const BlendKernels& kernels = ActiveBlendKernels();
    kernels.locateRow(walker_, positions, n, segments.data(), ts.data(), top);
    if (blend_ == Blend::Oklch)
        kernels.mixPolar(segments.data(), ts.data(), mix_.data(), r, g, b, n);
    else
        kernels.mixStraight(
            segments.data(), ts.data(), mix_.data(), static_cast<int>(mix_.size()), r, g, b, n);
    // After mixing, r, g and b hold L, a and b for the OKLab blends and are converted in place;
    // the linear blend already holds linear light. The encoding that follows also clamps to [0,
    // 1].
    if (blend_ != Blend::Linear)
        kernels.oklabToLinear(r, g, b, n);
    kernels.encodeSrgb(r, n);
    kernels.encodeSrgb(g, n);
    kernels.encodeSrgb(b, n);
}

void BlendTable::MixRowSrgb(const float* positions, int n, double* rgb, std::uint32_t* top) const
{
    thread_local std::vector<int> segments;
    thread_local std::vector<float> ts;
    segments.resize(static_cast<std::size_t>(n));
    ts.resize(static_cast<std::size_t>(n));
    LocateRow(positions, n, segments.data(), ts.data(), top);
    // The fraction is kept, not truncated: start 200, difference -150 and t = 0.25 give 162.5,
    // from which a store can dither or scale to 16 bits.
    for (int i = 0; i < n; ++i) {
        const auto& m = mix_[static_cast<std::size_t>(segments[i])];
        const auto& s = srgbStart_[static_cast<std::size_t>(segments[i])];
        // The designed product d x t in single precision; its sum with s is exact in double.
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = s[static_cast<std::size_t>(c)] + static_cast<double>(m[3 + c] * ts[i]);
    }
}

} // namespace orvanta::detail
