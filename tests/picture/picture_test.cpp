/*
 * Checks how a picture's style and file format become a plan for writing it, and that the written
 * file obeys that plan. Sample supplies the pictures: 40 by 30 pixels in three colors, varied in
 * direction and style. The first test calls PlanFile alone and writes nothing. The second sends
 * pictures through WritePicture into an OutputFile, commits it, and reads the result back from a
 * scratch folder.
 */
#include "picture/picture.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta::test {
namespace {

using imagefile::ImageFormat;

// Three colors: rows repeat in Horizontal and SineX only.
Picture Sample(GradationDirection direction, RenderStyle style)
{
    Picture picture { .width = 40, .height = 30, .direction = direction, .style = style };
    picture.colors.count = 3;
    // Red is the lowest byte of a TColor, so these are pure red, green and blue.
    picture.colors.colors[0] = 0x0000FF;
    picture.colors.colors[1] = 0x00FF00;
    picture.colors.colors[2] = 0xFF0000;
    return picture;
}

// A style the format cannot hold still yields a usable plan, with the reason in `conflict`. When
// 16 bits and dithering meet in BMP, the format decides: depth drops to 8, dithering stays on, and
// the conflict is Depth16Format. In PNG the same style keeps 16 bits and loses the dithering
// instead, so its SineX rows repeat again.
TEST(PlanFile, TheStyleAndTheFormatDecideTheDepthTheEncoderAndWhatIsRefused)
{
    constexpr RenderStyle designed {};
    constexpr RenderStyle dithered { Blend::Oklab, 8, Dither::Ordered };
    constexpr RenderStyle bits16 { Blend::Linear, 16 };
    constexpr RenderStyle bits16Dithered { Blend::Srgb, 16, Dither::Ordered };
    const struct
    {
        const char* name;
        RenderStyle style;
        GradationDirection direction;
        ImageFormat format;
        int depth;
        bool dithered;
        bool repeatedRows;
        StyleConflict conflict;
    } cases[] = {
        { "designed", designed, Vertical, ImageFormat::Png, 8, false, false, StyleConflict::None },
        { "repeated rows", designed, Horizontal, ImageFormat::Bmp, 8, false, true,
            StyleConflict::None },
        { "dithered rows never repeat", dithered, SineX, ImageFormat::Png, 8, true, false,
            StyleConflict::None },
        { "dithered raw", dithered, Radial, ImageFormat::Raw, 8, true, false, StyleConflict::None },
        { "16 bits in png", bits16, Horizontal, ImageFormat::Png, 16, false, true,
            StyleConflict::None },
        { "16 bits in ppm", bits16, SineXY, ImageFormat::Ppm, 16, false, false,
            StyleConflict::None },
        { "16 bits in bmp: 8", bits16, Horizontal, ImageFormat::Bmp, 8, false, true,
            StyleConflict::Depth16Format },
        { "16 bits in raw: 8", bits16, Vertical, ImageFormat::Raw, 8, false, false,
            StyleConflict::Depth16Format },
        { "16 bits dithered: undithered", bits16Dithered, SineX, ImageFormat::Png, 16, false, true,
            StyleConflict::Depth16Dithered },
        { "16 bits dithered in bmp: 8, dithered", bits16Dithered, SineX, ImageFormat::Bmp, 8, true,
            false, StyleConflict::Depth16Format },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The level must reach the plan unchanged, absent or 9, even for formats other than PNG,
        // and must not disturb the other fields.
        for (const std::optional<int> level : { std::optional<int>(), std::optional<int>(9) }) {
            const FilePlan plan = PlanFile(Sample(c.direction, c.style), c.format, level);
            EXPECT_EQ(plan.depth, c.depth);
            EXPECT_EQ(plan.encode.dithered, c.dithered);
            EXPECT_EQ(plan.encode.repeatedRows, c.repeatedRows);
            EXPECT_EQ(plan.conflict, c.conflict);
            EXPECT_EQ(plan.encode.pngLevel, level);
            EXPECT_EQ(plan.encode.bandRows, 0);
        }
    }
    // One color paints every row alike in every mode.
    Picture one = Sample(Radial, designed);
    // The other two colors stay in the array, so the plan has to go by `count`.
    one.colors.count = 1;
    EXPECT_TRUE(PlanFile(one, ImageFormat::Png).encode.repeatedRows);
}

// The file follows the plan: its header says the depth written, and the progress hook sees every
// band and can stop the writing.
TEST(WritePicture, WritesThePlannedDepthReportsTheRowsAndStopsWhenAsked)
{
    // Declared before the output files and so destroyed after them: the folder still exists when
    // `stopped` is dropped uncommitted.
    ScratchFolder folder("orvanta-picture");
    const struct
    {
        RenderStyle style;
        ImageFormat format;
        const char* head;
    } cases[] = {
        { {}, ImageFormat::Ppm, "P6\n40 30\n255\n" },
        { { Blend::Oklch, 16 }, ImageFormat::Ppm, "P6\n40 30\n65535\n" },
        { { Blend::Srgb, 16, Dither::Ordered }, ImageFormat::Ppm, "P6\n40 30\n65535\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const std::filesystem::path path = folder.file("picture.ppm");
        std::vector<int> reported;
        imagefile::OutputFile out(path.string());
        EXPECT_TRUE(
            WritePicture(out, c.format, Sample(SineXY, c.style), { .progress = [&](int rows) {
                reported.push_back(rows);
                return true;
            } }));
        // Each round reuses the same path, and the new contents appear there only on commit, so
        // reading earlier would see no file or the previous round's header.
        out.commit();
        EXPECT_EQ(ReadAll(path).substr(0, std::string(c.head).size()), c.head);
        ASSERT_FALSE(reported.empty());
        // The hook receives a running total, not the size of each band, so the last report equals
        // the height.
        EXPECT_EQ(reported.back(), 30);
    }

    Picture tall = Sample(Vertical, {});
    tall.width = 400; // bands of 655 rows
    // 5000 rows make seven bands of 655 (4585 rows) and one of 415, so a writer that ignored the
    // hook's answer would call it more than once.
    tall.height = 5000;
    imagefile::OutputFile stopped(folder.file("stopped.png").string());
    int calls = 0;
    EXPECT_FALSE(WritePicture(stopped, ImageFormat::Png, tall, { .progress = [&](int) {
        ++calls;
        return false;
    } }));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace orvanta::test
