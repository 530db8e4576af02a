// The blends, depths and dithering beyond the designed picture: the designed pixels untouched,
// the designed positions, the color arithmetic against known values and a double-precision
// yardstick, the hue rule, 16-bit levels, and the dithering's properties.
#include "engine/blend.h"
#include "engine/blend_color.h"
#include "engine/dither.h"
#include "engine/engine.h"
#include "engine/simd_level.h"
#include "engine_test_support.h"
#include "reference_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <type_traits>
#include <vector>

namespace orvanta {
namespace {

using orvanta::test::Fnv1a;
using orvanta::test::kRainbow7;
using orvanta::test::SimdLevels;

using detail::Rgb;

constexpr GradationDirection kAllModes[] = { Vertical, Horizontal, DiagonalDownRight,
    DiagonalDownLeft, Radial, SineX, SineY, SineXY };
constexpr Blend kAllBlends[] = { Blend::Srgb, Blend::Linear, Blend::Oklab, Blend::Oklch };

struct Shape
{
    int width, height;
    float cycle;
    bool reverse;
    float offset;
};

// Sizes with whole and fractional diagonal slopes, odd and even centres, and shapings that wrap.
const Shape kShapes[] = { { 200, 100, 1.0f, false, 0.0f }, { 97, 61, 2.5f, true, -0.25f },
    { 64, 64, 3.0f, false, 0.3f }, { 33, 120, 0.7f, true, 0.0f } };

std::vector<TColor> Render(const Shape& s, GradationDirection mode, const RenderStyle& style,
    const std::vector<TColor>& colors = kRainbow7)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(s.width) * s.height, 0xDEADBEEF);
    RenderStyledGradation(pixels.data(), s.width, s.height, colors.data(),
        static_cast<int>(colors.size()), mode, s.cycle, s.reverse, s.offset, style);
    return pixels;
}

std::vector<std::uint16_t> Render16(const Shape& s, GradationDirection mode, Blend blend,
    const std::vector<TColor>& colors = kRainbow7)
{
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(s.width) * s.height * 3);
    RenderStyledRows16(samples.data(), s.width, s.height, 0, s.height, colors.data(),
        static_cast<int>(colors.size()), mode, s.cycle, s.reverse, s.offset, blend);
    return samples;
}

TEST(DesignedStyle, GivesTheDesignedPixelsInEveryMode)
{
    for (const Shape& s : kShapes) {
        for (GradationDirection mode : kAllModes) {
            std::vector<TColor> designed(static_cast<std::size_t>(s.width) * s.height);
            RenderGradation(designed.data(), s.width, s.height, kRainbow7.data(), 7, mode, s.cycle,
                s.reverse, s.offset);
            // The default value, the same written out, and a 16-bit style's 8-bit result.
            for (const RenderStyle& style :
                { RenderStyle {}, RenderStyle { Blend::Srgb, 8, Dither::None },
                    RenderStyle { Blend::Srgb, 16, Dither::None } }) {
                EXPECT_EQ(Render(s, mode, style), designed) << "mode " << mode;
                std::vector<TColor> rows(designed.size());
                RenderStyledRows(rows.data(), s.width, s.height, 0, s.height, kRainbow7.data(), 7,
                    mode, s.cycle, s.reverse, s.offset, style);
                EXPECT_EQ(rows, designed) << "mode " << mode;
            }
            EXPECT_TRUE(RenderStyle {}.IsDesigned());
            EXPECT_FALSE((RenderStyle { Blend::Oklab, 8, Dither::None }.IsDesigned()));
        }
    }
}

// Every position the styled renderer blends at is the designed renderer's, bit for bit, and
// names the designed color.
TEST(StyledPositions, AreTheDesignedPositions)
{
    for (const Shape& s : kShapes) {
        for (GradationDirection mode : kAllModes) {
            std::vector<TColor> designed(static_cast<std::size_t>(s.width) * s.height);
            RenderGradation(designed.data(), s.width, s.height, kRainbow7.data(), 7, mode, s.cycle,
                s.reverse, s.offset);
            std::vector<float> row(static_cast<std::size_t>(s.width));
            for (int y = 0; y < s.height; ++y) {
                detail::StyledPositions(
                    row.data(), s.width, s.height, y, mode, s.cycle, s.reverse, s.offset);
                for (int x = 0; x < s.width; ++x) {
                    const float p = row[static_cast<std::size_t>(x)];
                    ASSERT_EQ(p,
                        static_cast<float>(reference::Position(
                            x, y, s.width, s.height, mode, s.cycle, s.reverse, s.offset)))
                        << "mode " << mode << " at " << x << ", " << y;
                    ASSERT_EQ(GetColorAt(kRainbow7.data(), 6, p),
                        designed[static_cast<std::size_t>(y) * s.width + x]);
                }
            }
        }
    }
}

// The segment and t of every position are GetColorAt's: the srgb blend truncated is the
// designed color, for every float position of a dense sweep and the bounds themselves.
TEST(BlendTable, LocatesAsGetColorAt)
{
    const detail::BlendTable table(kRainbow7.data(), 7, Blend::Srgb);
    std::vector<float> positions = { -1.0f, 0.0f, 1.0f, 2.0f, std::nanf("") };
    for (int i = 0; i <= 6; ++i) {
        const float bound = static_cast<float>(i / 6.0);
        positions.insert(
            positions.end(), { std::nextafter(bound, -1.0f), bound, std::nextafter(bound, 2.0f) });
    }
    for (int i = 0; i <= 100000; ++i)
        positions.push_back(static_cast<float>(i) / 100000.0f);
    // A row at once (eight at a time where the processor can) locates and mixes exactly as one by
    // one, for sets whose bounds fill one, two and three registers, and more.
    for (const int colorCount : { 7, 12, 20, 30 }) {
        SCOPED_TRACE(colorCount);
        std::vector<TColor> colors;
        for (int i = 0; i < colorCount; ++i)
            colors.push_back(
                static_cast<TColor>(i) << 24 | kRainbow7[static_cast<std::size_t>(i % 7)]);
        const detail::BlendTable set(colors.data(), colorCount, Blend::Oklab);
        std::vector<float> row = positions;
        for (int i = 0; i < colorCount; ++i) {
            const float bound = static_cast<float>(static_cast<double>(i) / (colorCount - 1));
            row.insert(
                row.end(), { std::nextafter(bound, -1.0f), bound, std::nextafter(bound, 2.0f) });
        }
        const int n = static_cast<int>(row.size());
        std::vector<int> segments(row.size());
        std::vector<float> ts(row.size());
        std::vector<std::uint32_t> tops(row.size());
        set.LocateRow(row.data(), n, segments.data(), ts.data(), tops.data());
        for (std::size_t i = 0; i < row.size(); ++i) {
            int k = 0;
            float t = 0.0f;
            set.Locate(row[i], k, t);
            ASSERT_EQ(segments[i], k) << row[i];
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ts[i]), std::bit_cast<std::uint32_t>(t))
                << row[i];
            ASSERT_EQ(tops[i], colors[static_cast<std::size_t>(k)] & 0xFF000000u);
        }
        // And mixes so: the whole row against each pixel on its own (which takes the plain code).
        std::vector<float> r(row.size()), g(row.size()), b(row.size());
        set.MixRow(row.data(), n, r.data(), g.data(), b.data(), tops.data());
        for (std::size_t i = 0; i < row.size(); ++i) {
            float one[3];
            std::uint32_t top = 0;
            set.MixRow(&row[i], 1, &one[0], &one[1], &one[2], &top);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r[i]), std::bit_cast<std::uint32_t>(one[0]));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(g[i]), std::bit_cast<std::uint32_t>(one[1]));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(b[i]), std::bit_cast<std::uint32_t>(one[2]));
        }
    }
    for (float p : positions) {
        int k = 0;
        float t = 0.0f;
        table.Locate(p, k, t);
        TColor c = kRainbow7[static_cast<std::size_t>(k)];
        const TColor e = kRainbow7[static_cast<std::size_t>(k) + 1];
        TColor blended = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int s = static_cast<int>(c >> shift & 0xFF);
            const float d = static_cast<float>(static_cast<int>(e >> shift & 0xFF) - s);
            blended |= static_cast<TColor>(s + static_cast<int>(d * t)) << shift;
        }
        ASSERT_EQ(blended, GetColorAt(kRainbow7.data(), 6, p)) << p;
    }
}

TEST(Oklab, KnownValuesAndRoundTrips)
{
    const detail::Lab red = detail::LinearToOklab({ 1.0, 0.0, 0.0 });
    EXPECT_NEAR(red.L, 0.62796, 5e-6);
    EXPECT_NEAR(red.a, 0.22486, 5e-6);
    EXPECT_NEAR(red.b, 0.12585, 5e-6);
    const detail::Lab white = detail::LinearToOklab({ 1.0, 1.0, 1.0 });
    EXPECT_NEAR(white.L, 1.0, 1e-12);
    EXPECT_NEAR(white.a, 0.0, 1e-12);
    EXPECT_NEAR(white.b, 0.0, 1e-12);
    std::mt19937 random(28);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 10000; ++i) {
        const Rgb c = { unit(random), unit(random), unit(random) };
        const Rgb back = detail::OklabToLinear(detail::LinearToOklab(c));
        for (std::size_t k = 0; k < 3; ++k)
            ASSERT_NEAR(back[k], c[k], 1e-12);
        ASSERT_NEAR(detail::SrgbToLinear(detail::LinearToSrgb(c[0])), c[0], 1e-14);
    }
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(detail::LinearOfCode(code), detail::SrgbToLinear(code / 255.0));
}

// Every `stride`th float from `from` up to `to` (both at least 0), stepped through the bit
// pattern: for non-negative floats the next float up is the next integer.
std::vector<float> EveryNthFloat(float from, float to, std::uint32_t stride)
{
    std::vector<float> values;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(from);
         bits <= std::bit_cast<std::uint32_t>(to); bits += stride)
        values.push_back(std::bit_cast<float>(bits));
    return values;
}

// The per-pixel transfer function against std::pow over the floats from the linear part's end
// to 1: within its stated bound of 2e-7, under 0.014 of a 16-bit code value.
TEST(EncodeSrgb, StaysWithinItsBound)
{
    double worst = 0.0;
    // Every 13th float (every float was measured once: 1.6e-7 at worst).
    const float first = std::bit_cast<float>(std::bit_cast<std::uint32_t>(0.0031308f) + 13);
    for (const float v : EveryNthFloat(first, 1.0f, 13))
        worst = std::max(worst, std::fabs(detail::EncodeSrgb(v) - detail::LinearToSrgb(v)));
    EXPECT_LT(worst, 2e-7);
    for (float v : { 0.0f, 0.001f, 0.0031f })
        EXPECT_NEAR(detail::EncodeSrgb(v), detail::LinearToSrgb(v), 1e-9);
    EXPECT_NEAR(detail::EncodeSrgb(1.0f), 1.0f, 2e-7);
}

// Forces an instruction level for its lifetime; lifts the force at the end, also of a failed
// test.
struct ForcedLevel
{
    explicit ForcedLevel(detail::SimdLevel level) { detail::ForceSimdLevel(level); }
    ~ForcedLevel() { detail::ForceSimdLevel(detail::SimdLevel::Avx512); }
    ForcedLevel(const ForcedLevel&) = delete;
    ForcedLevel& operator=(const ForcedLevel&) = delete;
};

// The row form gives EncodeSrgb's very values on every instruction level, for every 997th float
// of [0, 1], and clamps what lies outside.
TEST(EncodeSrgb, RowGivesTheSameValues)
{
    std::vector<float> values = EveryNthFloat(0.0f, 1.0f, 997);
    values.insert(values.end(), { -1.0f, -0.0f, 1.0f, 1.5f, 0.0031308f, 0.0031309f });
    for (const auto& [level, levelName] : SimdLevels()) {
        SCOPED_TRACE(levelName);
        SCOPED_TRACE(static_cast<int>(level));
        const ForcedLevel forced(level);
        std::vector<float> row = values;
        detail::EncodeSrgbRow(row.data(), static_cast<int>(row.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float clamped = std::clamp(values[i], 0.0f, 1.0f);
            ASSERT_EQ(row[i], detail::EncodeSrgb(clamped)) << values[i];
        }
    }
}

template<class T>
void AppendBits(std::vector<std::uint64_t>& out, const std::vector<T>& values)
{
    for (const T& v : values) {
        if constexpr (std::is_same_v<T, float>)
            out.push_back(std::bit_cast<std::uint32_t>(v));
        else if constexpr (std::is_same_v<T, double>)
            out.push_back(std::bit_cast<std::uint64_t>(v));
        else
            out.push_back(static_cast<std::uint64_t>(v));
    }
}

// Every row kernel of the blends and the stores gives the baseline level's bits on every other
// level this processor runs, forced through the one probe: rows of odd lengths, positions on and
// beside every bound, outside [0, 1] and NaN, sets whose tables fill one, two and three
// registers and more, values on and beside whole code values and outside [0, 1].
TEST(BlendKernels, GiveTheBaselinesBitsOnEveryLevel)
{
    std::mt19937 random(33);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::vector<TColor>> sets;
    for (const int count : { 2, 7, 12, 20, 24, 25, 30 }) {
        std::vector<TColor> colors;
        for (int i = 0; i < count; ++i)
            colors.push_back(static_cast<TColor>(random()));
        sets.push_back(colors);
    }
    std::vector<float> positions = { -1.0f, -0.0f, 0.0f, 1.0f, 2.0f, std::nanf("") };
    for (const auto& colors : sets) {
        const int n = static_cast<int>(colors.size()) - 1;
        for (int i = 0; i <= n; ++i) {
            const float bound = static_cast<float>(static_cast<double>(i) / n);
            positions.insert(positions.end(),
                { std::nextafter(bound, -1.0f), bound, std::nextafter(bound, 2.0f) });
        }
    }
    while (positions.size() % 8 != 5)
        positions.push_back(unit(random));
    for (int i = 0; i < 3000; ++i)
        positions.push_back(unit(random));
    const int width = static_cast<int>(positions.size());
    const std::size_t size = positions.size();

    // Values for the stores: random, whole code values and a hair beside them, outside [0, 1].
    std::vector<float> r(size), g(size), b(size);
    std::vector<double> codes(3 * size);
    std::vector<std::uint32_t> top(size);
    std::uniform_real_distribution<float> wide(-0.05f, 1.05f);
    for (std::size_t i = 0; i < size; ++i) {
        const float whole = static_cast<float>(random() % 256) / 255.0f;
        r[i] = wide(random);
        g[i] = i % 3 == 0 ? whole : std::nextafter(whole, i % 2 == 0 ? 2.0f : -1.0f);
        b[i] = whole + (static_cast<float>(random() % 7) - 3.0f) * 0x1p-12f;
        for (int c = 0; c < 3; ++c)
            codes[3 * i + static_cast<std::size_t>(c)] = static_cast<double>(unit(random)) * 255.0;
        top[i] = static_cast<std::uint32_t>(random()) & 0xFF000000u;
    }

    using Run = std::function<std::vector<std::uint64_t>()>;
    const struct
    {
        const char* family;
        Run run;
    } families[] = {
        { "locate",
            [&] {
                std::vector<std::uint64_t> bits;
                for (const auto& colors : sets) {
                    const detail::BlendTable table(
                        colors.data(), static_cast<int>(colors.size()), Blend::Oklab);
                    std::vector<int> segments(size);
                    std::vector<float> ts(size);
                    std::vector<std::uint32_t> tops(size);
                    table.LocateRow(
                        positions.data(), width, segments.data(), ts.data(), tops.data());
                    AppendBits(bits, segments);
                    AppendBits(bits, ts);
                    AppendBits(bits, tops);
                }
                return bits;
            } },
        { "mix: linear, oklab, oklch",
            [&] {
                std::vector<std::uint64_t> bits;
                for (const Blend blend : { Blend::Linear, Blend::Oklab, Blend::Oklch }) {
                    for (const auto& colors : sets) {
                        const detail::BlendTable table(
                            colors.data(), static_cast<int>(colors.size()), blend);
                        std::vector<float> mr(size), mg(size), mb(size);
                        std::vector<std::uint32_t> tops(size);
                        table.MixRow(
                            positions.data(), width, mr.data(), mg.data(), mb.data(), tops.data());
                        AppendBits(bits, mr);
                        AppendBits(bits, mg);
                        AppendBits(bits, mb);
                        AppendBits(bits, tops);
                    }
                }
                return bits;
            } },
        { "mix: srgb",
            [&] {
                std::vector<std::uint64_t> bits;
                for (const auto& colors : sets) {
                    const detail::BlendTable table(
                        colors.data(), static_cast<int>(colors.size()), Blend::Srgb);
                    std::vector<double> rgb(3 * size);
                    std::vector<std::uint32_t> tops(size);
                    table.MixRowSrgb(positions.data(), width, rgb.data(), tops.data());
                    AppendBits(bits, rgb);
                    AppendBits(bits, tops);
                }
                return bits;
            } },
        { "store: nearest, ordered, ordered codes",
            [&] {
                std::vector<std::uint64_t> bits;
                std::vector<TColor> out(size);
                detail::StoreNearest(out.data(), r.data(), g.data(), b.data(), top.data(), width);
                AppendBits(bits, out);
                for (int y = 0; y < 9; ++y) {
                    detail::StoreOrdered(
                        out.data(), r.data(), g.data(), b.data(), top.data(), width, y);
                    AppendBits(bits, out);
                    detail::StoreOrdered(
                        out.data(), g.data(), b.data(), r.data(), top.data(), width, y);
                    AppendBits(bits, out);
                    detail::StoreOrderedCodes(out.data(), codes.data(), top.data(), width, y);
                    AppendBits(bits, out);
                }
                return bits;
            } },
        { "store: 16 bits",
            [&] {
                std::vector<std::uint64_t> bits;
                std::vector<std::uint16_t> out(3 * size);
                detail::Store16(out.data(), r.data(), g.data(), b.data(), width);
                AppendBits(bits, out);
                detail::Store16Codes(out.data(), codes.data(), width);
                AppendBits(bits, out);
                return bits;
            } },
    };
    const auto levels = SimdLevels();
    if (levels.size() < 2)
        GTEST_SKIP() << "this processor runs the baseline level only";
    for (const auto& family : families) {
        SCOPED_TRACE(family.family);
        std::vector<std::uint64_t> baseline;
        {
            const ForcedLevel forced(detail::SimdLevel::Baseline);
            baseline = family.run();
        }
        for (std::size_t l = 1; l < levels.size(); ++l) {
            const ForcedLevel forced(levels[l].first);
            const std::vector<std::uint64_t> bits = family.run();
            ASSERT_EQ(bits.size(), baseline.size());
            const auto [at, _] = std::mismatch(bits.begin(), bits.end(), baseline.begin());
            EXPECT_EQ(at, bits.end()) << "level " << levels[l].second << " differs first at value "
                                      << (at - bits.begin());
        }
    }
}

double HueOf(const Rgb& srgb)
{
    const detail::Lab lab = detail::LinearToOklab({ detail::SrgbToLinear(srgb[0]),
        detail::SrgbToLinear(srgb[1]), detail::SrgbToLinear(srgb[2]) });
    return std::atan2(lab.b, lab.a);
}

Rgb SrgbOf(TColor c)
{
    return { (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0 };
}

TEST(Oklch, TakesTheShorterArcAndTheOtherEndsHueAtGray)
{
    const TColor red = 0x0000FF, blue = 0xFF0000;
    const double redHue = HueOf(SrgbOf(red)), blueHue = HueOf(SrgbOf(blue));
    // Red (about 29 degrees) to blue (about 264): the shorter arc runs down through magenta,
    // 235 degrees the other way would pass green.
    double arc = blueHue - redHue;
    arc = arc > M_PI ? arc - 2 * M_PI : arc < -M_PI ? arc + 2 * M_PI : arc;
    ASSERT_LT(arc, 0.0);
    for (float t : { 0.25f, 0.5f, 0.75f }) {
        const Rgb mid = detail::ReferenceBlend(red, blue, t, Blend::Oklch);
        double hue = HueOf(mid) - (redHue + arc * t);
        hue = std::remainder(hue, 2 * M_PI);
        EXPECT_NEAR(hue, 0.0, 0.05) << t; // gamut clamping moves it a little
        EXPECT_GT(mid[2], mid[1]) << t; // magenta, not green
    }
    // Black and grays have no hue: the other end's hue holds all the way (white too, but the
    // mix of white and blue leaves the sRGB gamut, whose clamping moves the hue).
    for (TColor gray : { 0x000000u, 0x404040u, 0x808080u }) {
        for (float t : { 0.1f, 0.5f, 0.9f }) {
            const Rgb mixed = detail::ReferenceBlend(gray, blue, t, Blend::Oklch);
            EXPECT_NEAR(std::remainder(HueOf(mixed) - blueHue, 2 * M_PI), 0.0, 0.02)
                << gray << " " << t;
            const Rgb back = detail::ReferenceBlend(blue, gray, t, Blend::Oklch);
            EXPECT_NEAR(std::remainder(HueOf(back) - blueHue, 2 * M_PI), 0.0, 0.02);
        }
    }
    // The rendered pixels follow: white to blue stays blue, no channel rises above blue's.
    const std::vector<TColor> whiteBlue = { 0xFFFFFF, blue };
    for (TColor c : Render({ 256, 1, 1.0f, false, 0.0f }, Horizontal,
             { Blend::Oklch, 8, Dither::None }, whiteBlue)) {
        EXPECT_GE(c >> 16 & 0xFF, c & 0xFF);
        EXPECT_GE(c >> 16 & 0xFF, c >> 8 & 0xFF);
    }
}

TEST(Depth16, HoldsOver4000LevelsOnA4096PixelRamp)
{
    const std::vector<TColor> blackWhite = { 0x000000, 0xFFFFFF };
    for (Blend blend : kAllBlends) {
        const std::vector<std::uint16_t> samples =
            Render16({ 4096, 1, 1.0f, false, 0.0f }, Horizontal, blend, blackWhite);
        const std::set<std::uint16_t> levels(samples.begin(), samples.end());
        // OKLab's lightness is cubed on the way back, which merges a few of the darkest steps.
        const bool cubed = blend == Blend::Oklab || blend == Blend::Oklch;
        EXPECT_GT(levels.size(), cubed ? 3990u : 4000u) << static_cast<int>(blend);
        EXPECT_EQ(samples[0], 0);
    }
    // srgb: round(v x 65535) of the designed blend before its truncation.
    const std::vector<std::uint16_t> srgb =
        Render16({ 4096, 1, 1.0f, false, 0.0f }, Horizontal, Blend::Srgb, blackWhite);
    for (int x = 0; x < 4096; ++x) {
        const float t = static_cast<float>(static_cast<double>(x) / 4096);
        const double exact = static_cast<double>(255.0f * t) / 255.0 * 65535.0;
        ASSERT_EQ(srgb[static_cast<std::size_t>(x) * 3], std::floor(exact + 0.5)) << x;
    }
}

TEST(Styles, KeepASolidColorExactly)
{
    const std::vector<std::vector<TColor>> sets = { { 0x3A7F19 }, { 0x3A7F19, 0x3A7F19 },
        { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF }, { 0x000000, 0x000000 }, { 0x0102FE, 0x0102FE } };
    for (const auto& colors : sets) {
        for (Blend blend : kAllBlends) {
            for (Dither dither : { Dither::None, Dither::Ordered }) {
                for (TColor c :
                    Render({ 40, 24, 1.0f, false, 0.0f }, SineXY, { blend, 8, dither }, colors))
                    ASSERT_EQ(c, colors[0]) << static_cast<int>(blend);
            }
            const std::vector<std::uint16_t> samples16 =
                Render16({ 40, 24, 1.0f, false, 0.0f }, Radial, blend, colors);
            for (std::size_t i = 0; i < samples16.size(); ++i)
                ASSERT_EQ(samples16[i], (colors[0] >> (8 * (i % 3)) & 0xFF) * 257);
        }
    }
}

// Every dithered channel is the floor or the ceiling of the exact code value (for srgb exactly;
// the other blends' single-precision values may stand a hair off), and the same settings give
// the same bytes, whole or in bands, on one thread or many.
TEST(OrderedDither, TakesFloorOrCeilingAndRepeats)
{
    const Shape s { 300, 120, 1.5f, true, 0.1f };
    for (Blend blend : kAllBlends) {
        const RenderStyle style { blend, 8, Dither::Ordered };
        const std::vector<TColor> pixels = Render(s, Horizontal, style);
        std::vector<float> positions(static_cast<std::size_t>(s.width));
        detail::StyledPositions(
            positions.data(), s.width, s.height, 0, Horizontal, s.cycle, s.reverse, s.offset);
        const detail::BlendTable table(kRainbow7.data(), 7, blend);
        for (int x = 0; x < s.width; ++x) {
            int k = 0;
            float t = 0.0f;
            table.Locate(positions[static_cast<std::size_t>(x)], k, t);
            const Rgb exact = detail::ReferenceBlend(kRainbow7[static_cast<std::size_t>(k)],
                kRainbow7[static_cast<std::size_t>(k) + 1], t, blend);
            const double slack = blend == Blend::Srgb ? 0.0 : 1e-3;
            for (int y = 0; y < s.height; ++y) {
                const TColor c = pixels[static_cast<std::size_t>(y) * s.width + x];
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = exact[static_cast<std::size_t>(ch)] * 255.0;
                    const double stored = c >> (8 * ch) & 0xFF;
                    ASSERT_GE(stored, std::floor(v - slack)) << x << "," << y;
                    ASSERT_LE(stored, std::ceil(v + slack)) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(Render(s, Horizontal, style), pixels);
        std::vector<TColor> bands(pixels.size());
        for (int y0 = 0; y0 < s.height; y0 += 7)
            RenderStyledRows(bands.data() + static_cast<std::size_t>(y0) * s.width, s.width,
                s.height, y0, std::min(y0 + 7, s.height), kRainbow7.data(), 7, Horizontal, s.cycle,
                s.reverse, s.offset, style);
        EXPECT_EQ(bands, pixels);
    }
}

// Over an aligned 8 x 8 block of one exact value the dithered values average to that value,
// to within the matrix's half step of 1/128; whole values stay themselves.
TEST(OrderedDither, BlockAverageIsTheExactValue)
{
    EXPECT_EQ(detail::DitherRank(0, 0), 0);
    std::set<int> ranks;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ranks.insert(detail::DitherRank(x, y));
            EXPECT_EQ(detail::DitherRank(x + 8, y + 16), detail::DitherRank(x, y));
        }
    }
    EXPECT_EQ(ranks.size(), 64u);
    const std::uint32_t top[8] = {};
    for (int step = 0; step <= 255 * 64; step += 7) {
        const double x = step / 64.0 + (step % 5) * 0.001;
        if (x > 255.0)
            break;
        std::vector<double> codes(24, x);
        double sum = 0.0;
        for (int y = 0; y < 8; ++y) {
            TColor out[8];
            detail::StoreOrderedCodes(out, codes.data(), top, 8, y);
            for (TColor c : out) {
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = c >> (8 * ch) & 0xFF;
                    ASSERT_TRUE(v == std::floor(x) || v == std::ceil(x)) << x;
                }
                sum += c & 0xFF;
            }
        }
        ASSERT_NEAR(sum / 64.0, x, 1.0 / 128 + 1e-12) << x;
    }
}

// A dithered raster's bytes, pinned per blend, on every instruction level: the place of every
// threshold in the matrix shows in them (a transposed or shifted matrix keeps the floor or
// ceiling and the block average of the tests above, not these bytes).
TEST(OrderedDither, KeepsItsPinnedBytesPerBlend)
{
    // orvanta-render --width 97 --height 61 --direction DiagonalDownRight --cycle 2.5 --reverse
    // --offset -0.25 --dither ordered --format raw with the rainbow gives these bytes too.
    const Shape s { 97, 61, 2.5f, true, -0.25f };
    const struct
    {
        Blend blend;
        std::uint64_t checksum;
    } pins[] = { { Blend::Srgb, 0x884487920edc7014ull }, { Blend::Linear, 0x46bf09a3656b48e1ull },
        { Blend::Oklab, 0x1323c93556e79a79ull }, { Blend::Oklch, 0x001b45b476ff34cbull } };
    for (const auto& [level, levelName] : SimdLevels()) {
        SCOPED_TRACE(levelName);
        const ForcedLevel forced(level);
        for (const auto& pin : pins) {
            EXPECT_EQ(Fnv1a(Render(s, DiagonalDownRight, { pin.blend, 8, Dither::Ordered })),
                pin.checksum)
                << "blend " << static_cast<int>(pin.blend) << ", level " << static_cast<int>(level);
        }
    }
}

// How often the single-precision pixels differ from the double-precision yardstick rounded the
// same way, over 200,000 blends of random color pairs: never by more than one code value, and
// no more often than the figures measured when these paths were written (with room for a
// different processor's vector width, which does not change a result: no fused operations).
TEST(Styles, DifferFromTheDoublePrecisionYardstickRarelyAndByOneAtMost)
{
    struct Bound
    {
        Blend blend;
        double rate8, rate16;
    };
    // Measured: linear 1.5e-5 and 1.8e-3, oklab 3.7e-5 and 8.2e-3, oklch 3.2e-5 and 7.1e-3 (the
    // single-precision value itself is only good to about 0.004 of a 16-bit code value).
    const Bound bounds[] = { { Blend::Srgb, 0.0, 0.0 }, { Blend::Linear, 3e-5, 3e-3 },
        { Blend::Oklab, 1e-4, 1.2e-2 }, { Blend::Oklch, 1e-4, 1.2e-2 } };
    std::mt19937 random(2828);
    constexpr int kWidth = 1000;
    constexpr int kPairs = 200;
    for (const Bound& bound : bounds) {
        long long off8 = 0, off16 = 0, total = 0;
        for (int pair = 0; pair < kPairs; ++pair) {
            const std::vector<TColor> colors = { static_cast<TColor>(random() & 0xFFFFFF),
                static_cast<TColor>(random() & 0xFFFFFF) };
            const Shape s { kWidth, 1, 1.0f, false, 0.0f };
            const std::vector<TColor> pixels =
                Render(s, Horizontal, { bound.blend, 8, Dither::None }, colors);
            const std::vector<std::uint16_t> samples16 =
                Render16(s, Horizontal, bound.blend, colors);
            for (int x = 0; x < kWidth; ++x) {
                const float t = static_cast<float>(static_cast<double>(x) / kWidth);
                const Rgb exact = detail::ReferenceBlend(colors[0], colors[1], t, bound.blend);
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = exact[static_cast<std::size_t>(ch)];
                    const double d16 = std::fabs(samples16[static_cast<std::size_t>(x) * 3 + ch]
                        - std::floor(v * 65535 + 0.5));
                    ASSERT_LE(d16, 1.0);
                    off16 += d16 > 0;
                    if (bound.blend != Blend::Srgb) {
                        const double stored =
                            pixels[static_cast<std::size_t>(x)] >> (8 * ch) & 0xFF;
                        const double d8 = std::fabs(stored - std::floor(v * 255 + 0.5));
                        ASSERT_LE(d8, 1.0);
                        off8 += d8 > 0;
                    }
                    ++total;
                }
            }
        }
        const double rate8 = static_cast<double>(off8) / total;
        const double rate16 = static_cast<double>(off16) / total;
        RecordProperty(
            "rate8_" + std::to_string(static_cast<int>(bound.blend)), std::to_string(rate8));
        std::printf("blend %d: 8-bit %.2e, 16-bit %.2e of %lld channel values off by one\n",
            static_cast<int>(bound.blend), rate8, rate16, total);
        EXPECT_LE(rate8, bound.rate8) << static_cast<int>(bound.blend);
        EXPECT_LE(rate16, bound.rate16) << static_cast<int>(bound.blend);
    }
}

} // namespace
} // namespace orvanta
