#include "engine/engine.h"
#include "engine/geometry.h"
#include "engine/render_kernels.h"
#include "engine_test_support.h"
#include "reference_render.h"
#include "tests/support/raster_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using orvanta::test::Fnv1a;
using orvanta::test::kRainbow7;
using orvanta::test::SimdLevels;

const std::vector<TColor> kMono = { 0xFFFFFF, 0x000000 };

constexpr GradationDirection kAllModes[] = { Vertical, Horizontal, DiagonalDownRight,
    DiagonalDownLeft, Radial, SineX, SineY, SineXY };

// ---- Positions of single pixels of a 200 x 100 raster.

struct PositionCase
{
    std::string name;
    GradationDirection direction;
    float cycle;
    bool reverse;
    float offset;
    int x, y;
    double expected;
    double tolerance; // 0: exactly this value
};

void PrintTo(const PositionCase& row, std::ostream* os)
{
    *os << row.name;
}

constexpr double kExact = 0.0;
constexpr double kRounded = 0.0005; // values given to three decimals
constexpr double kNear = 1e-12; // decimal values a double cannot hold exactly

class PixelPosition : public testing::TestWithParam<PositionCase>
{
};

TEST_P(PixelPosition, IsTheExpectedValue)
{
    const PositionCase& c = GetParam();
    const double p =
        reference::Position(c.x, c.y, 200, 100, c.direction, c.cycle, c.reverse, c.offset);
    if (c.tolerance == kExact)
        EXPECT_EQ(p, c.expected);
    else
        EXPECT_NEAR(p, c.expected, c.tolerance);
    const detail::Geometry geometry(
        200, 100, c.direction, detail::Shaping(c.cycle, c.reverse, c.offset));
    EXPECT_EQ(
        std::bit_cast<std::uint64_t>(geometry.Position(c.x, c.y)), std::bit_cast<std::uint64_t>(p))
        << "the mode's rule gives " << geometry.Position(c.x, c.y);
}

// Every mode's rule, the one every renderer takes its positions from, is the per-pixel arithmetic
// bit for bit at every pixel, through each of its ways in (a pixel, a row of doubles, a row of
// floats), on degenerate and ordinary sizes and shapings that wrap; a mode that does not vary
// down or across says so truly.
TEST(Geometry, EveryModesRuleIsThePerPixelArithmetic)
{
    struct Shape
    {
        float cycle;
        bool reverse;
        float offset;
    };
    const Shape shapes[] = { { 1.0f, false, 0.0f }, { 2.5f, true, -0.25f }, { 3.7f, false, 0.3f },
        { 0.7f, true, 1.3f }, { -2.0f, false, -7.25f } };
    const int sizes[][2] = { { 1, 1 }, { 1, 7 }, { 7, 1 }, { 2, 2 }, { 64, 64 }, { 97, 61 },
        { 33, 120 }, { 200, 100 } };
    std::vector<GradationDirection> modes(std::begin(kAllModes), std::end(kAllModes));
    modes.push_back(static_cast<GradationDirection>(8)); // outside the list
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (GradationDirection d : modes) {
        for (const auto& size : sizes) {
            const int w = size[0];
            const int h = size[1];
            for (const Shape& s : shapes) {
                const detail::Geometry geometry(
                    w, h, d, detail::Shaping(s.cycle, s.reverse, s.offset));
                std::vector<double> row(static_cast<std::size_t>(w));
                std::vector<float> narrow(static_cast<std::size_t>(w));
                for (int y = 0; y < h; ++y) {
                    geometry.Row(y, row.data());
                    geometry.Row(y, narrow.data());
                    for (int x = 0; x < w; ++x) {
                        const double p =
                            reference::Position(x, y, w, h, d, s.cycle, s.reverse, s.offset);
                        const auto at = [&] {
                            std::ostringstream where;
                            where << "mode " << d << ", " << w << "x" << h << ", cycle " << s.cycle
                                  << ", pixel " << x << ", " << y;
                            return where.str();
                        };
                        ASSERT_EQ(bits(geometry.Position(x, y)), bits(p)) << at();
                        ASSERT_EQ(bits(row[static_cast<std::size_t>(x)]), bits(p)) << at();
                        ASSERT_EQ(narrow[static_cast<std::size_t>(x)], static_cast<float>(p))
                            << at();
                        if (!detail::Geometry::VariesDown(d)) {
                            ASSERT_EQ(bits(p), bits(geometry.Position(x, 0))) << at();
                        }
                        if (!detail::Geometry::VariesAcross(d)) {
                            ASSERT_EQ(bits(p), bits(geometry.Position(0, y))) << at();
                        }
                    }
                }
            }
        }
    }
}

PositionCase At(std::string name, GradationDirection d, int x, int y, double expected,
    double tolerance, float cycle = 1.0f, bool reverse = false, float offset = 0.0f)
{
    return { std::move(name), d, cycle, reverse, offset, x, y, expected, tolerance };
}

INSTANTIATE_TEST_SUITE_P(Cases, PixelPosition,
    testing::Values(At("VerticalCycle2Row0", Vertical, 0, 0, 0.0, kExact, 2.0f),
        At("VerticalCycle2Row25", Vertical, 0, 25, 0.5, kExact, 2.0f),
        At("VerticalCycle2Row49", Vertical, 0, 49, 0.98, kNear, 2.0f),
        At("VerticalCycle2Row50KeepsTheLastColor", Vertical, 0, 50, 1.0, kExact, 2.0f),
        At("VerticalCycle2Row51", Vertical, 0, 51, 0.02, kNear, 2.0f),
        At("VerticalCycle2Row99", Vertical, 0, 99, 0.98, kNear, 2.0f),
        At("VerticalCycle4Row25KeepsTheLastColor", Vertical, 0, 25, 1.0, kExact, 4.0f),
        At("VerticalCycle4Row50WrapsToTheFirst", Vertical, 0, 50, 0.0, kExact, 4.0f),
        At("VerticalCycle4Row75WrapsToTheFirst", Vertical, 0, 75, 0.0, kExact, 4.0f),
        At("OffsetColumn0", Horizontal, 0, 0, 0.75, kExact, 1.0f, false, -0.25f),
        At("OffsetColumn49", Horizontal, 49, 0, 0.995, kNear, 1.0f, false, -0.25f),
        At("OffsetColumn50", Horizontal, 50, 0, 0.0, kExact, 1.0f, false, -0.25f),
        At("OffsetColumn51", Horizontal, 51, 0, 0.005, kNear, 1.0f, false, -0.25f),
        At("OffsetColumn199", Horizontal, 199, 0, 0.745, kNear, 1.0f, false, -0.25f),
        At("ReverseColumn0", Horizontal, 0, 0, 1.0, kExact, 1.0f, true),
        At("ReverseColumn100", Horizontal, 100, 0, 0.5, kExact, 1.0f, true),
        At("ReverseColumn199", Horizontal, 199, 0, 0.005, kNear, 1.0f, true),
        At("ReverseOffsetColumn0", Horizontal, 0, 0, 0.25, kExact, 1.0f, true, 0.25f),
        At("ReverseOffsetColumn50KeptAtOne", Horizontal, 50, 0, 1.0, kExact, 1.0f, true, 0.25f),
        At("ReverseOffsetColumn51", Horizontal, 51, 0, 0.995, kNear, 1.0f, true, 0.25f),
        At("ReverseOffsetColumn199", Horizontal, 199, 0, 0.255, kNear, 1.0f, true, 0.25f),
        At("Cycle3ReverseColumn66", Horizontal, 66, 0, 0.01, kNear, 3.0f, true),
        At("Cycle3ReverseColumn67", Horizontal, 67, 0, 0.995, kNear, 3.0f, true),
        At("HalfCycleRightEdge", Horizontal, 199, 0, 0.4975, kNear, 0.5f),
        At("DownRightTopLeft", DiagonalDownRight, 0, 0, 0.0, kExact),
        At("DownRightTopRight", DiagonalDownRight, 199, 0, 0.796, kRounded),
        At("DownRightBottomLeft", DiagonalDownRight, 0, 99, 0.198, kRounded),
        At("DownRightBottomRight", DiagonalDownRight, 199, 99, 0.994, kRounded),
        At("DownLeftTopLeft", DiagonalDownLeft, 0, 0, 0.8, kRounded),
        At("DownLeftTopRight", DiagonalDownLeft, 199, 0, 0.004, kRounded),
        At("DownLeftBottomLeft", DiagonalDownLeft, 0, 99, 0.998, kRounded),
        At("DownLeftBottomRight", DiagonalDownLeft, 199, 99, 0.202, kRounded),
        At("RadialCentre", Radial, 100, 50, 0.0, kExact),
        At("RadialTopLeftCorner", Radial, 0, 0, 1.0, kExact),
        At("RadialLeftEdge", Radial, 0, 50, 0.894, kRounded),
        At("RadialTopEdge", Radial, 100, 0, 0.447, kRounded),
        At("RadialBottomRightCorner", Radial, 199, 99, 0.988, kRounded),
        At("SineXColumn0", SineX, 0, 0, 0.5, kExact),
        At("SineXColumn50", SineX, 50, 0, 0.0, kExact),
        At("SineXColumn100", SineX, 100, 0, 0.5, kNear),
        At("SineXColumn150", SineX, 150, 0, 1.0, kExact),
        At("SineXYTopLeft", SineXY, 0, 0, 0.5, kExact),
        At("SineXYBothLow", SineXY, 50, 25, 0.0, kExact),
        At("SineXYBothHigh", SineXY, 150, 75, 1.0, kExact),
        At("SineXYLowAndHigh", SineXY, 50, 75, 0.5, kExact)),
    [](const testing::TestParamInfo<PositionCase>& row) { return row.param.name; });

// ---- Whole rasters: the production renderer against the per-pixel one.

std::vector<TColor> Reference(int w, int h, const std::vector<TColor>& colors, GradationDirection d,
    float cycle, bool reverse, float offset)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(w) * h);
    reference::Render(pixels.data(), w, h, colors.data(), static_cast<int>(colors.size()), d, cycle,
        reverse, offset);
    return pixels;
}

constexpr std::size_t kGuard = 64;
constexpr TColor kGuardValue = 0xDEADBEEF;

// Renders between guard zones from a color array of exactly colorCount entries (the sanitizer
// build catches any read beyond it); fails if a guard changed.
std::vector<TColor> Render(int w, int h, const std::vector<TColor>& colors, GradationDirection d,
    float cycle, bool reverse, float offset)
{
    const std::size_t size = w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0;
    std::vector<TColor> buffer(size + 2 * kGuard, kGuardValue);
    const std::vector<TColor> exact(colors);
    RenderGradation(buffer.data() + kGuard, w, h, exact.data(), static_cast<int>(exact.size()), d,
        cycle, reverse, offset);
    for (std::size_t i = 0; i < kGuard; ++i) {
        EXPECT_EQ(buffer[i], kGuardValue) << "wrote before the raster";
        EXPECT_EQ(buffer[kGuard + size + i], kGuardValue) << "wrote after the raster";
    }
    return { buffer.begin() + kGuard, buffer.begin() + kGuard + size };
}

struct RenderCase
{
    int w, h;
    std::vector<TColor> colors;
    GradationDirection direction;
    float cycle;
    bool reverse;
    float offset;

    std::string Describe() const
    {
        std::ostringstream s;
        s << w << "x" << h << " mode " << direction << ", " << colors.size() << " colors, cycle "
          << cycle << (reverse ? " reversed" : "") << ", offset " << offset;
        return s.str();
    }
};

// Reports how many pixels differ and the first of them, not a million lines.
void ExpectSameRaster(const std::vector<TColor>& actual, const std::vector<TColor>& expected,
    const RenderCase& c, const std::string& level)
{
    EXPECT_TRUE(test::SameRaster(actual, expected, c.w)) << level << ": " << c.Describe();
}

std::vector<TColor> RandomColors(std::mt19937& rng, int count)
{
    std::vector<TColor> colors(count);
    for (TColor& c : colors)
        c = static_cast<TColor>(rng()); // top bytes included
    return colors;
}

// The sweep: every mode over special and random sizes, cycles, offsets and color sets.
std::vector<RenderCase> SweepCases()
{
    std::mt19937 rng(20240611);
    const auto pick = [&rng](const auto& list) { return list[rng() % std::size(list)]; };
    const float cycles[] = { 1.0f, 1.0f, 0.0f, -1.0f, -2.5f, 0.1f, 0.5f, 2.0f, 3.0f, 3.7f, 4.0f,
        7.3f, 100.0f, 12345.6f };
    const float offsets[] = { 0.0f, 0.0f, -0.5f, 0.5f, -0.25f, 0.25f, 0.01f, 0.75f, -0.8f, 1.3f,
        -1.3f, 2.5f, -7.25f };
    const int colorCounts[] = { 1, 2, 7, 20 };
    const auto randomCase = [&](int w, int h, GradationDirection d) {
        RenderCase c { w, h, {}, d, pick(cycles), rng() % 2 == 0, pick(offsets) };
        if (rng() % 4 == 0)
            c.cycle = std::uniform_real_distribution<float>(-5.0f, 20.0f)(rng);
        if (rng() % 4 == 0)
            c.offset = std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng);
        c.colors = rng() % 5 == 0 ? kRainbow7 : RandomColors(rng, pick(colorCounts));
        return c;
    };

    std::vector<RenderCase> cases;
    const int special[][2] = { { 1, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 }, { 3, 3 }, { 1, 17 },
        { 17, 1 }, { 8, 8 }, { 9, 7 }, { 10, 10 }, { 16, 9 }, { 25, 297 }, { 200, 100 },
        { 100, 200 }, { 300, 100 }, { 99, 101 }, { 1000, 1 }, { 1, 1000 } };
    for (GradationDirection d : kAllModes) {
        for (const auto& size : special)
            cases.push_back(randomCase(size[0], size[1], d));
        for (int i = 0; i < 12; ++i) {
            const int w = 1 + static_cast<int>(rng() % 320);
            const int h = rng() % 3 == 0 ? w : 1 + static_cast<int>(rng() % 320);
            cases.push_back(randomCase(w, h, d));
        }
        // The largest sizes, square and not.
        cases.push_back(randomCase(1000, 1000, d));
        cases.push_back(randomCase(1000, 999, d));
    }
    // Plain parameters on the largest raster, where the fast paths are most different.
    for (GradationDirection d : kAllModes)
        cases.push_back({ 1000, 1000, RandomColors(rng, 20), d, 1.0f, false, 0.0f });
    return cases;
}

class SweepFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        detail::ForceSimdLevel(detail::SimdLevel::Avx512);
        detail::ForceThreadCount(0);
    }
};

// The raster rendered band by band with RenderGradationRows, each band between its own guard
// zones; band heights cycle through the given list, so bands start at odd rows too.
std::vector<TColor> RenderInBands(const RenderCase& c, const std::vector<int>& heights)
{
    std::vector<TColor> pixels;
    const std::vector<TColor> exact(c.colors);
    std::size_t next = 0;
    for (int y0 = 0; y0 < c.h;) {
        const int y1 = std::min(c.h, y0 + heights[next++ % heights.size()]);
        const std::size_t size = static_cast<std::size_t>(c.w) * (y1 - y0);
        std::vector<TColor> buffer(size + 2 * kGuard, kGuardValue);
        RenderGradationRows(buffer.data() + kGuard, c.w, c.h, y0, y1, exact.data(),
            static_cast<int>(exact.size()), c.direction, c.cycle, c.reverse, c.offset);
        for (std::size_t i = 0; i < kGuard; ++i) {
            EXPECT_EQ(buffer[i], kGuardValue) << "wrote before rows " << y0 << ".." << y1;
            EXPECT_EQ(buffer[kGuard + size + i], kGuardValue)
                << "wrote after rows " << y0 << ".." << y1;
        }
        pixels.insert(pixels.end(), buffer.begin() + kGuard, buffer.begin() + kGuard + size);
        y0 = y1;
    }
    return pixels;
}

// Every case on every instruction level; then, on the widest level, in bands and split across a
// thread count that cycles through the cases, so that each mode meets every count.
TEST_F(SweepFixture, EqualsThePerPixelRendererOnEveryInstructionLevel)
{
    std::mt19937 rng(7);
    const int threadCounts[] = { 1, 2, 3, 8 };
    std::size_t index = 0;
    for (const RenderCase& c : SweepCases()) {
        const std::vector<TColor> expected =
            Reference(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset);
        for (const auto& [level, name] : SimdLevels()) {
            detail::ForceSimdLevel(level);
            ExpectSameRaster(Render(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset),
                expected, c, name);
        }
        // Bands of one row, of odd heights and of a random height, so they start at odd rows; one
        // of 97 keeps the set-up of a band per few rows from dominating on the large rasters.
        const std::vector<int> bands = { 1, 3, 7, 1 + static_cast<int>(rng() % 64), 2, 97 };
        ExpectSameRaster(RenderInBands(c, bands), expected, c, "in bands");
        const int threads = threadCounts[index++ % std::size(threadCounts)];
        detail::ForceThreadCount(threads);
        ExpectSameRaster(Render(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset),
            expected, c, std::to_string(threads) + " threads");
        detail::ForceThreadCount(0);
    }
}

// Rasters built so that many pixels sit on or right next to the places where a color changes:
// segment bounds, the steps of a channel, the wraps of repeat and offset, the rounding of a
// position to single precision, and the sine's extremes, where bent positions crowd against 0 and
// 1; on the smallest and largest sizes. These are the pixels the certified kernels cannot settle
// from their fast arithmetic, so every level must take the step-by-step arithmetic for some of
// them, in the diagonal and in the sine modes.
struct DecisionCase
{
    const char* name;
    RenderCase raster;
};

std::vector<DecisionCase> DecisionCases()
{
    std::mt19937 rng(31);
    const std::vector<TColor> blackWhite = { 0x000000, 0xFFFFFF };
    const std::vector<TColor> three = { 0x0000FF, 0x00FF00, 0xFF0000 };
    const std::vector<TColor> five = RandomColors(rng, 5);
    const std::vector<TColor> six = RandomColors(rng, 6);
    const std::vector<TColor> eleven = RandomColors(rng, 11);
    const std::vector<TColor> twenty = RandomColors(rng, 20);
    const float justAboveOne = 1.0f + 0x1p-23f;
    return {
        // (3X + 4Y) / 2500: every 500th sum lies exactly on a fifth, a bound of six colors, and
        // cycle 5 puts a wrap there; every 250th on a tenth.
        { "DiagonalOnSegmentBounds", { 300, 400, six, DiagonalDownRight, 1.0f, false, 0.0f } },
        { "DiagonalDownLeftOnSegmentBounds",
            { 400, 300, six, DiagonalDownLeft, 1.0f, false, 0.0f } },
        { "DiagonalOnBoundsRepeated", { 300, 400, eleven, DiagonalDownRight, 2.0f, false, 0.5f } },
        { "DiagonalWrappingOnBounds",
            { 300, 400, kRainbow7, DiagonalDownRight, 5.0f, true, -0.2f } },
        // (3X + 2Y) / (13 * 255): every 13th sum is j / 255, a step of every channel from black to
        // white and back.
        { "DiagonalOnChannelSteps",
            { 765, 510, blackWhite, DiagonalDownRight, 1.0f, false, 0.0f } },
        { "DiagonalOnFallingChannelSteps",
            { 510, 765, kMono, DiagonalDownLeft, 1.0f, true, 0.0f } },
        { "DiagonalOnChannelStepsRepeated",
            { 765, 510, blackWhite, DiagonalDownRight, 3.0f, false, 0.25f } },
        // Large cycles spread the shaped positions over every float's rounding, so that many lie
        // within the reach of a midpoint between two floats.
        { "DiagonalLargeCycle", { 1000, 999, twenty, DiagonalDownRight, 12345.6f, false, -0.33f } },
        { "DiagonalHugeCycle", { 200, 150, kRainbow7, DiagonalDownLeft, 1e5f, true, 0.0f } },
        { "DiagonalNegativeCycle", { 333, 222, five, DiagonalDownLeft, -2.5f, true, 0.75f } },
        { "DiagonalNoCycle", { 50, 70, five, DiagonalDownRight, 0.0f, false, 0.3f } },
        { "DiagonalKeypadLimits", { 1000, 999, twenty, DiagonalDownLeft, 100.0f, true, -0.5f } },
        { "DiagonalWidestRow", { 16384, 3, kRainbow7, DiagonalDownRight, 3.7f, true, -0.25f } },
        { "DiagonalTallestColumn", { 3, 16384, kRainbow7, DiagonalDownLeft, 3.7f, false, 0.25f } },
        { "DiagonalSmallest", { 2, 1, three, DiagonalDownLeft, 1.0f, false, 0.0f } },
        // Quarter positions bend onto 0, 0.5 and 1, the bounds of three colors; a twelfth bends
        // to 0.25, a bound of five.
        { "SineXOnBounds", { 1000, 2, three, SineX, 1.0f, false, 0.0f } },
        { "SineYOnBounds", { 3, 960, five, SineY, 1.0f, false, 0.0f } },
        { "SineXWrapsOnBounds", { 300, 2, three, SineX, 3.0f, true, 0.25f } },
        { "SineYLargeCycle", { 2, 999, twenty, SineY, 12345.6f, false, -0.33f } },
        { "SineXNearItsPeaks", { 16384, 2, kMono, SineX, 1.0f, false, 0.0f } },
        { "SineYTallest", { 2, 16384, kRainbow7, SineY, 7.3f, true, 0.01f } },
        { "SineXBeyondTheFastRange", { 64, 2, kRainbow7, SineX, 3e5f, false, 0.0f } },
        // A cycle one float above 1 puts 0.75 exactly on a midpoint between two floats.
        { "HorizontalOnAFloatMidpoint",
            { 4096, 2, kRainbow7, Horizontal, justAboveOne, false, 0.0f } },
        { "HorizontalOnChannelSteps", { 1020, 2, blackWhite, Horizontal, 4.0f, false, 0.0f } },
        { "VerticalOnSegmentBounds", { 2, 1200, kRainbow7, Vertical, 2.0f, true, 0.5f } },
        { "SineXYOnBounds", { 1000, 1000, three, SineXY, 4.0f, false, 0.5f } },
        { "RadialEvenCorners", { 1000, 998, kRainbow7, Radial, 2.0f, false, 0.0f } },
    };
}

TEST_F(SweepFixture, DecisionPointsEqualThePerPixelRendererOnEveryInstructionLevel)
{
    const std::vector<DecisionCase> cases = DecisionCases();
    std::vector<std::vector<TColor>> expected;
    for (const DecisionCase& d : cases) {
        const RenderCase& c = d.raster;
        expected.push_back(
            Reference(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset));
    }
    for (const auto& [level, levelName] : SimdLevels()) {
        detail::ForceSimdLevel(level);
        std::uint64_t diagonalExact = 0, sineExact = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const RenderCase& c = cases[i].raster;
            const std::string where = std::string(levelName) + ", " + cases[i].name;
            const std::uint64_t before = detail::ExactFallbacks();
            ExpectSameRaster(Render(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset),
                expected[i], c, where);
            const std::uint64_t exact = detail::ExactFallbacks() - before;
            if (c.direction == DiagonalDownRight || c.direction == DiagonalDownLeft)
                diagonalExact += exact;
            if (c.direction == SineX || c.direction == SineY)
                sineExact += exact;
            ExpectSameRaster(RenderInBands(c, { 1, 5, 64 }), expected[i], c, where + ", in bands");
            detail::ForceThreadCount(3);
            ExpectSameRaster(Render(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset),
                expected[i], c, where + ", 3 threads");
            detail::ForceThreadCount(0);
        }
        EXPECT_GT(diagonalExact, 0u)
            << levelName << ": no diagonal pixel took the step-by-step arithmetic";
        EXPECT_GT(sineExact, 0u) << levelName << ": no sine took the step-by-step arithmetic";
    }
}

// In a raster far taller than wide, neighbouring pixels of a diagonal row lie closer together than
// the kernels' reach: a few bands of such rows, on every level, against the per-pixel arithmetic.
TEST_F(SweepFixture, DiagonalRowsOfATallNarrowRasterEqualThePerPixelRenderer)
{
    constexpr int kWidth = 2;
    constexpr int kHeight = 8'000'000;
    for (const auto& [level, levelName] : SimdLevels()) {
        detail::ForceSimdLevel(level);
        for (GradationDirection d : { DiagonalDownRight, DiagonalDownLeft }) {
            for (const int y0 : { 0, 3'456'789, kHeight - 8 }) {
                std::vector<TColor> rows(kWidth * 8);
                RenderGradationRows(rows.data(), kWidth, kHeight, y0, y0 + 8, kRainbow7.data(), 7,
                    d, 3.7f, true, -0.25f);
                for (int i = 0; i < kWidth * 8; ++i) {
                    const int x = i % kWidth, y = y0 + i / kWidth;
                    const double p =
                        reference::Position(x, y, kWidth, kHeight, d, 3.7f, true, -0.25f);
                    ASSERT_EQ(rows[static_cast<std::size_t>(i)],
                        GetColorAt(kRainbow7.data(), 6, static_cast<float>(p)))
                        << levelName << ", mode " << d << ", pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Diagonals whose perpendicular slope is a whole number take a table path (square rasters and
// width = k * height); their neighbours do not.
TEST_F(SweepFixture, DiagonalsOfWholeNumberSlopesEqualThePerPixelRenderer)
{
    const int sizes[][2] = { { 100, 100 }, { 200, 100 }, { 300, 100 }, { 400, 100 }, { 201, 100 },
        { 199, 100 }, { 100, 50 }, { 64, 16 }, { 3, 1 }, { 1, 1 } };
    for (GradationDirection d : { DiagonalDownRight, DiagonalDownLeft })
        for (const auto& size : sizes)
            for (float cycle : { 1.0f, 3.7f })
                for (float offset : { 0.0f, -0.25f }) {
                    const RenderCase c { size[0], size[1], kRainbow7, d, cycle, true, offset };
                    ExpectSameRaster(Render(c.w, c.h, c.colors, d, cycle, true, offset),
                        Reference(c.w, c.h, c.colors, d, cycle, true, offset), c, "widest");
                }
}

// RowsRepeat promises every row equals the first: it holds for the modes and sets it names, and
// the other modes do have rows that differ.
TEST(RowsRepeat, HoldsExactlyWhereEveryRowIsTheFirst)
{
    const std::vector<TColor> one = { 0x123456 };
    for (GradationDirection d : kAllModes) {
        for (const std::vector<TColor>* colors : { &kRainbow7, &one }) {
            const int count = static_cast<int>(colors->size());
            const std::vector<TColor> pixels = Render(31, 17, *colors, d, 1.5f, true, 0.25f);
            bool same = true;
            for (std::size_t i = 31; i < pixels.size(); ++i)
                same = same && pixels[i] == pixels[i % 31];
            EXPECT_EQ(RowsRepeat(d, colors->data(), count), same)
                << "mode " << d << ", " << count << " colors";
        }
    }
    EXPECT_TRUE(RowsRepeat(static_cast<GradationDirection>(8), kRainbow7.data(), 7));
}

TEST(RenderGradation, MoreColorsThanASetHoldsStillRender)
{
    std::mt19937 rng(5);
    const std::vector<TColor> colors = RandomColors(rng, 33);
    for (GradationDirection d : kAllModes) {
        const RenderCase c { 61, 47, colors, d, 1.5f, true, 0.3f };
        ExpectSameRaster(Render(c.w, c.h, colors, d, 1.5f, true, 0.3f),
            Reference(c.w, c.h, colors, d, 1.5f, true, 0.3f), c, "widest");
    }
}

TEST(RenderGradation, ModeOutsideTheListPaintsThePositionZeroColor)
{
    for (int mode : { -1, 8, 1000 }) {
        const auto d = static_cast<GradationDirection>(mode);
        const RenderCase c { 13, 7, kRainbow7, d, 2.0f, true, -0.25f };
        ExpectSameRaster(Render(c.w, c.h, kRainbow7, d, 2.0f, true, -0.25f),
            Reference(c.w, c.h, kRainbow7, d, 2.0f, true, -0.25f), c, "widest");
    }
}

TEST(RenderGradation, EmptyRasterWritesNothing)
{
    for (const auto& size : { std::pair { 0, 0 }, std::pair { 0, 10 }, std::pair { 10, 0 },
             std::pair { -5, 10 }, std::pair { 10, -5 } })
        for (GradationDirection d : kAllModes)
            Render(size.first, size.second, kRainbow7, d, 1.0f, false, 0.0f); // guards checked
}

TEST(RenderGradationRows, RowsOutsideTheRasterStayUnwritten)
{
    const std::vector<TColor> whole = Render(9, 5, kRainbow7, Radial, 1.0f, false, 0.0f);
    // Rows -2..7 of a raster of rows 0..4: two rows before it and two after it stay untouched.
    std::vector<TColor> band(9 * 9, kGuardValue);
    RenderGradationRows(band.data(), 9, 5, -2, 7, kRainbow7.data(),
        static_cast<int>(kRainbow7.size()), Radial, 1.0f, false, 0.0f);
    std::vector<TColor> expected(9 * 2, kGuardValue);
    expected.insert(expected.end(), whole.begin(), whole.end());
    expected.insert(expected.end(), 9 * 2, kGuardValue);
    EXPECT_EQ(band, expected);
    // Empty and inverted ranges write nothing.
    for (const auto& rows :
        { std::pair { 3, 3 }, std::pair { 4, 2 }, std::pair { 5, 9 }, std::pair { -4, 0 } }) {
        std::vector<TColor> untouched(9 * 4, kGuardValue);
        RenderGradationRows(untouched.data(), 9, 5, rows.first, rows.second, kRainbow7.data(),
            static_cast<int>(kRainbow7.size()), Radial, 1.0f, false, 0.0f);
        EXPECT_EQ(untouched, std::vector<TColor>(9 * 4, kGuardValue))
            << "rows " << rows.first << ".." << rows.second;
    }
}

TEST(RenderGradation, NoColorsPaintBlack)
{
    std::vector<TColor> pixels(12, kGuardValue);
    RenderGradation(pixels.data(), 4, 3, nullptr, 7, Radial, 1.0f, false, 0.0f);
    EXPECT_EQ(pixels, std::vector<TColor>(12, 0u));
    pixels.assign(12, kGuardValue);
    RenderGradation(pixels.data(), 4, 3, kRainbow7.data(), 0, Radial, 1.0f, false, 0.0f);
    EXPECT_EQ(pixels, std::vector<TColor>(12, 0u));
}

TEST(RenderGradation, OneColorFillsEveryMode)
{
    for (GradationDirection d : kAllModes) {
        const std::vector<TColor> pixels = Render(37, 23, { 0xFF123456 }, d, 3.7f, true, -0.25f);
        EXPECT_EQ(pixels, std::vector<TColor>(pixels.size(), 0xFF123456u)) << "mode " << d;
    }
}

TEST(RenderGradation, OnePixelAcrossGivesTheFirstColor)
{
    const std::vector<TColor> column = Render(1, 50, kRainbow7, Horizontal, 1.0f, false, 0.0f);
    EXPECT_EQ(column, std::vector<TColor>(50, kRainbow7[0]));
    const std::vector<TColor> row = Render(50, 1, kRainbow7, Vertical, 1.0f, false, 0.0f);
    EXPECT_EQ(row, std::vector<TColor>(50, kRainbow7[0]));
}

// The color dialog's preview: mono, 25 x 297, top to bottom.
TEST(RenderGradation, MonoPreviewRunsFromWhiteToAlmostBlack)
{
    const std::vector<TColor> pixels = Render(25, 297, kMono, Vertical, 1.0f, false, 0.0f);
    EXPECT_EQ(pixels.front(), 0xFFFFFFu);
    EXPECT_EQ(pixels.back(), 0x010101u);
}

// ---- Pinned rasters.

struct PinnedCase
{
    GradationDirection direction;
    float cycle;
    bool reverse;
    float offset;
    std::uint64_t checksum;
};

void PrintTo(const PinnedCase& row, std::ostream* os)
{
    *os << "direction " << row.direction << ", cycle " << row.cycle << ", reverse " << row.reverse
        << ", offset " << row.offset;
}

class PinnedRaster : public testing::TestWithParam<PinnedCase>
{
};

// The per-pixel renderer's raster keeps its checksum, and the renderer's equals it pixel for pixel.
TEST_P(PinnedRaster, HasItsChecksum)
{
    const PinnedCase& p = GetParam();
    const RenderCase c { 200, 100, kRainbow7, p.direction, p.cycle, p.reverse, p.offset };
    const std::vector<TColor> expected =
        Reference(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset);
    EXPECT_EQ(Fnv1a(expected), p.checksum)
        << c.Describe() << ": the per-pixel renderer's raster is no longer the pinned one";
    ExpectSameRaster(Render(c.w, c.h, c.colors, c.direction, c.cycle, c.reverse, c.offset),
        expected, c, "renderer");
}

INSTANTIATE_TEST_SUITE_P(Rainbow200x100, PinnedRaster,
    testing::Values(PinnedCase { Vertical, 1.0f, false, 0.0f, 0x407c98ff43d026b5ull },
        PinnedCase { Horizontal, 1.0f, false, 0.0f, 0x6f82056b07e9d865ull },
        PinnedCase { DiagonalDownRight, 1.0f, false, 0.0f, 0x3830025872fa825aull },
        PinnedCase { DiagonalDownLeft, 3.7f, true, -0.25f, 0xac767434908404e8ull },
        PinnedCase { Radial, 1.0f, false, 0.0f, 0x5460a0192636c0c0ull },
        PinnedCase { Radial, 3.7f, true, -0.25f, 0x10f8b7f77c3e8dc2ull },
        PinnedCase { SineX, 2.0f, false, 0.3f, 0x0f6f7bb309214be5ull },
        PinnedCase { SineXY, 1.5f, true, 0.0f, 0x49210a955d0ee4f3ull }));

} // namespace
} // namespace orvanta
