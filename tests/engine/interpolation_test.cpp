/*
 * Checks how a position between 0 and 1 becomes a color, in layers. GetColorAt and BlendColor are
 * compared with fixed values; after that GetColorAt serves as the reference for the palette lookup
 * and for the row shading kernels. The same random color sets and awkward positions feed both
 * comparisons, and equality is exact to the bit, top byte included. Row shading is repeated for
 * each instruction level, with the level forced before the kernels are fetched.
 */
#include "engine/engine.h"
#include "engine/render_kernels.h"
#include "reference_render.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvanta {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::vector<TColor> kMono = { 0xFFFFFF, 0x000000 };
const std::vector<TColor> kMonoReversed = { 0x000000, 0xFFFFFF };
const std::vector<TColor> kRainbow7 = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000,
    0xFF0080 };
// The two top bytes differ so that a result shows which end its top byte came from.
const std::vector<TColor> kTopBytes = { 0xAB0000FF, 0xCD00FF00 };
const std::vector<TColor> kSolid = { 0x7F123456 };

struct ColorAtCase
{
    std::string name;
    // Points at one of the vectors above, which live as long as the program; a temporary vector
    // would dangle by the time the test runs.
    const std::vector<TColor>* colors;
    float position;
    TColor expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColorAtCase.
void PrintTo(const ColorAtCase& row, std::ostream* os)
{
    *os << row.name;
}

class ColorAt : public testing::TestWithParam<ColorAtCase>
{
};

TEST_P(ColorAt, GivesTheExpectedColor)
{
    const ColorAtCase& c = GetParam();
    // The lookup takes the number of segments, not of colors: seven colors make six segments, and
    // a single color makes zero.
    const auto segments = static_cast<std::int32_t>(c.colors->size()) - 1;
    EXPECT_EQ(GetColorAt(c.colors->data(), segments, c.position), c.expected);
}

// The change from the start color is truncated, not the final value. White to black at 0.5 is 255
// - 127 = 0x80, while black to white is 0 + 127 = 0x7F. Rainbow at 0.1 lies 0.6 into the first
// sixth: green 128 * 0.6 gives 76 and blue 64 * 0.6 gives 38.
INSTANTIATE_TEST_SUITE_P(Cases, ColorAt,
    testing::Values(ColorAtCase { "MonoHalfwayDownRoundsTowardTheStart", &kMono, 0.5f, 0x808080 },
        ColorAtCase { "MonoHalfwayUpRoundsTowardTheStart", &kMonoReversed, 0.5f, 0x7F7F7F },
        ColorAtCase { "RainbowAtZero", &kRainbow7, 0.0f, 0x0000FF },
        ColorAtCase { "RainbowAtOneTenth", &kRainbow7, 0.1f, 0x264CFF }, // r 255, g 76, b 38
        ColorAtCase { "RainbowOnTheMiddleBound", &kRainbow7, 0.5f, 0x00FF00 },
        ColorAtCase { "RainbowOnTheFirstBoundIsItsEndColor", &kRainbow7,
            static_cast<float>(1.0 / 6.0), 0x4080FF },
        ColorAtCase { "RainbowJustAboveTheFirstBound", &kRainbow7,
            std::nextafter(static_cast<float>(1.0 / 6.0), 1.0f), 0x4080FF },
        ColorAtCase { "RainbowAtOne", &kRainbow7, 1.0f, 0xFF0080 },
        ColorAtCase { "AboveOneGivesTheLast", &kRainbow7, 1.5f, 0xFF0080 },
        ColorAtCase { "InfinityGivesTheLast", &kRainbow7, kInf, 0xFF0080 },
        ColorAtCase { "NegativeGivesTheFirst", &kRainbow7, -0.1f, 0x0000FF },
        ColorAtCase { "MinusInfinityGivesTheFirst", &kRainbow7, -kInf, 0x0000FF },
        ColorAtCase { "NaNGivesTheFirst", &kRainbow7, kNaN, 0x0000FF },
        ColorAtCase { "OneColorAnywhere", &kSolid, 0.7f, 0x7F123456 },
        ColorAtCase { "OneColorAtNaN", &kSolid, kNaN, 0x7F123456 },
        ColorAtCase { "StartTopByteCarriedIntoABlend", &kTopBytes, 0.5f, 0xAB007F80 },
        ColorAtCase { "EndTopByteNeverReachesTheResult", &kTopBytes, 1.0f, 0xAB00FF00 }),
    [](const testing::TestParamInfo<ColorAtCase>& row) { return row.param.name; });

// Two ways of having no colors: a null pointer despite a positive segment count, and a valid
// pointer with a negative count. Both give 0, top byte included.
TEST(ColorAtDegenerate, NoColorsGiveBlack)
{
    EXPECT_EQ(GetColorAt(nullptr, 3, 0.5f), 0u);
    const TColor one = 0x123456;
    EXPECT_EQ(GetColorAt(&one, -1, 0.5f), 0u);
}

struct BlendCase
{
    std::string name;
    TColor start, end;
    // The blend fraction is (position - lower) / (upper - lower), so the bounds must differ.
    float position, lower, upper;
    TColor expected;
};

void PrintTo(const BlendCase& row, std::ostream* os)
{
    *os << row.name;
}

class Blend : public testing::TestWithParam<BlendCase>
{
};

TEST_P(Blend, GivesTheExpectedColor)
{
    const BlendCase& c = GetParam();
    EXPECT_EQ(BlendColor(c.start, c.end, c.position, c.lower, c.upper), c.expected);
}

// In the third row 0.75 lies halfway between 0.5 and 1, so falling channels give 255 - 127 = 0x80
// and the rising one 0x7F. In the last, a tenth of 255 truncates to 25: red falls to 230 (0xE6)
// and green rises to 25 (0x19).
INSTANTIATE_TEST_SUITE_P(Cases, Blend,
    testing::Values(BlendCase { "AtTheLowerBoundIsTheStart", 0x12345678, 0x00ABCDEF, 0.25f, 0.25f,
                        0.5f, 0x12345678 },
        BlendCase { "AtTheUpperBoundIsTheEndWithTheStartsTopByte", 0x12345678, 0x00ABCDEF, 0.5f,
            0.25f, 0.5f, 0x12ABCDEF },
        BlendCase {
            "ChannelsStepIndependently", 0x00FF00FF, 0x0000FF00, 0.75f, 0.5f, 1.0f, 0x00807F80 },
        BlendCase {
            "TruncatesTowardZeroBothWays", 0x000000FF, 0x0000FF00, 0.1f, 0.0f, 1.0f, 0x000019E6 }),
    [](const testing::TestParamInfo<BlendCase>& row) { return row.param.name; });

// Color sets of every size with random colors, top bytes included.
std::vector<std::vector<TColor>> RandomSets()
{
    // The fixed seed yields the same sets on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::vector<std::vector<TColor>> sets;
    // Sizes go three past kMaxColors, so the lookups are also tested on more colors than a
    // ColorSet holds.
    for (int count = 1; count <= kMaxColors + 3; ++count) {
        std::vector<TColor> set(count);
        for (TColor& c : set)
            c = static_cast<TColor>(rng());
        sets.push_back(set);
    }
    return sets;
}

// Positions where a lookup can go wrong: around every segment bound of every set size, the
// ends, the clamped values, and a random spread.
std::vector<float> TrickyPositions()
{
    std::vector<float> positions = { 0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, -1e-30f, 1e-30f, 1e-42f,
        std::nextafter(1.0f, 2.0f), 2.0f, -3.5f, 1e30f };
    // Here n counts segments; its range matches the sets of 2 to kMaxColors + 3 colors from
    // RandomSets.
    for (int n = 1; n < kMaxColors + 3; ++n) {
        for (int i = 0; i <= n; ++i) {
            // The bound is divided in double and then rounded to float once.
            float up = static_cast<float>(static_cast<double>(i) / n);
            float down = up;
            // The bound itself goes in twice, followed by the 39 nearest floats on each side.
            // Around 0 and 1 this also steps just outside the range.
            for (int step = 0; step < 40; ++step) {
                positions.push_back(up);
                positions.push_back(down);
                up = std::nextafter(up, 2.0f);
                down = std::nextafter(down, -1.0f);
            }
        }
    }
    std::mt19937 rng(99);
    // The spread overshoots both ends by a tenth, so some positions fall on the clamped sides.
    std::uniform_real_distribution<float> spread(-0.1f, 1.1f);
    for (int i = 0; i < 20000; ++i)
        positions.push_back(spread(rng));
    return positions;
}

TEST(Palette, LooksUpExactlyLikeGetColorAt)
{
    const std::vector<float> positions = TrickyPositions();
    for (const std::vector<TColor>& set : RandomSets()) {
        const int count = static_cast<int>(set.size());
        const detail::Palette palette(set.data(), count);
        // A fatal assertion ends the test at the first mismatch; otherwise one wrong bound could
        // print thousands of lines.
        for (float position : positions)
            ASSERT_EQ(palette.At(position), GetColorAt(set.data(), count - 1, position))
                << count << " colors, position " << position;
    }
}

class ShadeRow : public testing::TestWithParam<detail::SimdLevel>
{
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but TearDown still runs. The comparison
        // relies on the levels being declared in rising order.
        if (GetParam() > detail::SupportedSimdLevel())
            GTEST_SKIP() << "this processor lacks the instructions";
    }
    // The forced level outlasts the fixture, so it is raised again for whatever test comes next.
    void TearDown() override { detail::ForceSimdLevel(detail::SimdLevel::Avx512); }
};

// Row shading (shaping, narrowing, lookup) on the given instruction level equals the per-pixel
// arithmetic, for positions that land on and around the bounds once narrowed.
TEST_P(ShadeRow, EqualsShapingAndGetColorAt)
{
    detail::ForceSimdLevel(GetParam());
    std::vector<double> positions;
    // Every float widens to double exactly, so the positions around the bounds survive the
    // conversion.
    for (float f : TrickyPositions())
        positions.push_back(f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> spread(-2.0, 3.0);
    for (int i = 0; i < 5000; ++i)
        positions.push_back(spread(rng));
    positions.push_back(std::numeric_limits<double>::quiet_NaN());
    positions.push_back(1e300);
    positions.push_back(-1e300);

    struct Shape
    {
        float cycle;
        bool reverse;
        float offset;
    };
    // The shapes cover zero, negative, fractional and huge cycles, and offsets on both sides of
    // the range.
    const Shape shapes[] = { { 1.0f, false, 0.0f }, { 2.0f, false, 0.0f }, { 3.7f, true, -0.25f },
        { -1.5f, false, 0.5f }, { 0.0f, true, 0.75f }, { 1.0f, true, 2.5f },
        { 1e30f, false, -1.3f } };
    const int n = static_cast<int>(positions.size());
    std::vector<TColor> row(n);
    for (const std::vector<TColor>& set : RandomSets()) {
        const int count = static_cast<int>(set.size());
        const detail::Palette palette(set.data(), count);
        for (const Shape& s : shapes) {
            const detail::Shaping shaping(s.cycle, s.reverse, s.offset);
            // The row buffer is reused for every shape and set, so a kernel that missed a pixel at
            // the end would leave an old color there for the comparison to catch.
            detail::ActiveKernels().For(palette).shadeRow(
                row.data(), positions.data(), n, shaping, palette);
            for (int i = 0; i < n; ++i) {
                // The reference shapes in double and narrows to float only for the lookup;
                // narrowing earlier could move a position across a bound.
                const double p = reference::Shape(positions[i], s.cycle, s.reverse, s.offset);
                ASSERT_EQ(row[i], GetColorAt(set.data(), count - 1, static_cast<float>(p)))
                    << count << " colors, cycle " << s.cycle << " reverse " << s.reverse
                    << " offset " << s.offset << ", position " << positions[i];
            }
        }
    }
}

std::string LevelName(const testing::TestParamInfo<detail::SimdLevel>& row)
{
    switch (row.param) {
    case detail::SimdLevel::Baseline:
        return "Baseline";
    case detail::SimdLevel::Avx2:
        return "Avx2";
    case detail::SimdLevel::Avx512:
        return "Avx512";
    }
    // Reached only for a value outside the listed levels.
    return "Unknown";
}

// All three levels are listed on every machine; those the processor lacks are reported as skipped,
// not left out.
INSTANTIATE_TEST_SUITE_P(Levels, ShadeRow,
    testing::Values(
        detail::SimdLevel::Baseline, detail::SimdLevel::Avx2, detail::SimdLevel::Avx512),
    LevelName);

} // namespace
} // namespace orvanta
