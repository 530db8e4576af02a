// The orvanta-render command the window copies: every value named, the words quoted as a shell
// reads them, and the numbers read back as the very floats they were written from.
#include "command/render_command.h"
#include "entry/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {
namespace {

TEST(RenderCommandLineTest, NamesEveryValueAndQuotesWhatAShellWouldRead)
{
    ColorSet working {}, rainbow {};
    CreateColorSets(working, rainbow);
    struct Case
    {
        GradationParams params;
        std::vector<TColor> colors;
        std::string expected;
    };
    const Case cases[] = {
        { { Vertical, 200, 100, 1.0f, false, 0.0f },
            { rainbow.colors.begin(), rainbow.colors.begin() + rainbow.count },
            "orvanta-render --width 200 --height 100 --direction Vertical --cycle 1 --offset 0 "
            "--colors '#FF0000,#FF8040,#FFFF00,#00FF00,#00FFFF,#0000FF,#8000FF' -o gradation.png" },
        { { Radial, 1000, 10, 100.0f, true, -0.5f }, { 0x000000, 0xFFFFFF },
            "orvanta-render --width 1000 --height 10 --direction Radial --cycle 100 --offset -0.5 "
            "--reverse --colors '#000000,#FFFFFF' -o gradation.png" },
        { { SineXY, 10, 1000, 0.1f, false, 0.07f }, { 0x80FF0000, 0x01000000, 0x123456 },
            "orvanta-render --width 10 --height 1000 --direction SineXY --cycle 0.1 --offset 0.07 "
            "--colors '-2130771968,16777216,#563412' -o gradation.png" },
        { { DiagonalDownLeft, 33, 44, 2.5f, false, -0.01f }, { 0x7FFFFFFF, 0xFF000000 },
            "orvanta-render --width 33 --height 44 --direction DiagonalDownLeft --cycle 2.5 "
            "--offset -0.01 --colors 2147483647,-16777216 -o gradation.png" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderCommandLine(c.params, c.colors.data(), static_cast<int>(c.colors.size())),
            c.expected);
    }

    std::vector<TColor> twenty(20, 0x0C0B0A);
    std::string list;
    for (int i = 0; i < 20; ++i)
        list += i == 0 ? "#0A0B0C" : ",#0A0B0C";
    EXPECT_EQ(RenderCommandLine({ SineX, 200, 100, 1.0f, false, 0.0f }, twenty.data(), 20),
        "orvanta-render --width 200 --height 100 --direction SineX --cycle 1 --offset 0 --colors '"
            + list + "' -o gradation.png");
}

TEST(RenderCommandLineTest, ShellWords)
{
    const std::pair<std::string, std::string> cases[] = {
        { "gradation.png", "gradation.png" },
        { "-0.25", "-0.25" },
        { "", "''" },
        { "a b", "'a b'" },
        { "#FF0000", "'#FF0000'" },
        { "it's", "'it'\\''s'" },
        { "$HOME;`x`*", "'$HOME;`x`*'" },
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(ShellWord(text), word) << text;
}

// The repeat count and offset in the command, read as orvanta-render reads them (a double
// narrowed to float), are the window's floats bit for bit, in the plain number form only.
TEST(RenderCommandLineTest, NumbersReadBackAsTheSameFloat)
{
    std::vector<float> values;
    for (int tenths = 1; tenths <= 1000; ++tenths) // every repeat count the keypad allows
        values.push_back(static_cast<float>(StrToFloat(FloatToStrF(tenths / 10.0, 1, 5))));
    for (int hundredths = -50; hundredths <= 50; ++hundredths) // every offset
        values.push_back(static_cast<float>(StrToFloat(FloatToStrF(hundredths / 100.0, 2, 5))));
    for (const float awkward : { -0.0f, 1e-30f, 1.4e-45f, 3.4028235e38f, 16777217.0f, 0.3f,
             std::nextafter(0.1f, 1.0f), std::nextafter(100.0f, 0.0f), -1.75f })
        values.push_back(awkward);
    const std::regex cycleWord("--cycle (\\S+)");
    const std::regex plainNumber("-?[0-9]+(\\.[0-9]+)?");
    const TColor colors[] = { 0, 0xFFFFFF };
    for (const float value : values) {
        const std::string command =
            RenderCommandLine({ Vertical, 10, 10, value, false, 0.0f }, colors, 2);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(command, match, cycleWord)) << command;
        const std::string text = match[1];
        EXPECT_TRUE(std::regex_match(text, plainNumber)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(StrToFloat(text))),
            std::bit_cast<std::uint32_t>(value))
            << text;
    }
}

} // namespace
} // namespace orvanta

namespace orvanta {
namespace {

// A style beyond the designed one adds its flags before the output, only those not at their
// defaults; the designed style, given or not, leaves the command as it was.
TEST(RenderCommandLineTest, StyleFlagsOnlyWhenNotDesigned)
{
    const GradationParams params { Horizontal, 300, 40, 1.0f, false, 0.0f };
    const TColor colors[] = { 0x0000FF, 0xFF0000 };
    const std::string designed = RenderCommandLine(params, colors, 2);
    EXPECT_EQ(designed,
        "orvanta-render --width 300 --height 40 --direction Horizontal --cycle 1 --offset 0 "
        "--colors '#FF0000,#0000FF' -o gradation.png");
    EXPECT_EQ(RenderCommandLine(params, colors, 2, RenderStyle {}), designed);
    const std::string head =
        designed.substr(0, designed.size() - std::string(" -o gradation.png").size());
    const struct
    {
        RenderStyle style;
        const char* flags;
    } cases[] = {
        { { Blend::Linear, 8, Dither::None }, " --blend linear" },
        { { Blend::Oklch, 8, Dither::Ordered }, " --blend oklch --dither ordered" },
        { { Blend::Srgb, 8, Dither::Ordered }, " --dither ordered" },
        { { Blend::Oklab, 16, Dither::None }, " --blend oklab --depth 16" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            RenderCommandLine(params, colors, 2, c.style), head + c.flags + " -o gradation.png");
}

} // namespace
} // namespace orvanta
