// The render entries of the color settings object: the image control receives exactly the
// engine's W x H colors, opaque, in the display's format.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"

#include <random>

namespace orvanta::test {
namespace {

using RenderEntriesTest = UiTest;

// The fixed seed gives the same colors on each run, so a failing case can be repeated. The loop
// covers all of set.colors, not just the first count entries.
ColorSet RandomSet(int count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    ColorSet set { count, {} };
    for (TColor& c : set.colors)
        c = static_cast<TColor>(rng()); // top bytes included: never shown
    return set;
}

// The picture's memory, pixel by pixel, as the display reads it.
std::vector<QRgb> Pixels(const QImage& picture)
{
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < picture.height(); ++y) {
        // The raw rows are read because QImage::pixel() fills in an alpha of 0xFF for this format
        // and would hide a wrong top byte. Going through constScanLine also keeps any padding
        // between rows out of the result.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        pixels.insert(pixels.end(), line, line + picture.width());
    }
    return pixels;
}

TEST_F(RenderEntriesTest, PictureHoldsTheEngineRasterOpaqueInDisplayLayout)
{
    ColorSet mono {};
    ApplyColorPreset(mono, ColorPreset::Mono);
    const struct
    {
        const char* name;
        ColorSet set;
        QSize size;
    } cases[] = {
        { "rainbow", CreationCommittedSet(), { 200, 100 } },
        { "mono", mono, { 25, 297 } },
        { "one color", RandomSet(1, 1), { 7, 5 } },
        { "twenty random colors", RandomSet(20, 2), { 131, 77 } },
        { "three random colors", RandomSet(3, 3), { 1, 64 } },
    };
    const struct
    {
        float cycle;
        bool reverse;
        float offset;
    } shapes[] = { { 1.0f, false, 0.0f }, { 3.0f, true, -0.25f }, { 0.5f, false, 0.5f } };

    // One control serves all the cases, so pixels left over from an earlier size, direction or
    // shape would show up as a mismatch.
    ImageControl image;
    for (const auto& c : cases) {
        for (int d = Vertical; d <= SineXY; ++d) {
            for (const auto& s : shapes) {
                SCOPED_TRACE(
                    testing::Message() << c.name << " direction " << d << " cycle " << s.cycle);
                image.resize(c.size);
                TGradationSet::DrawGradation(
                    image, c.set.colors.data(), c.set.count, d, s.cycle, s.reverse, s.offset);
                std::vector<QRgb> expected;
                for (TColor color : EngineRaster(c.set, c.size.width(), c.size.height(),
                         static_cast<GradationDirection>(d), s.cycle, s.reverse, s.offset))
                    expected.push_back(ToQRgb(color));
                // The size has to match first, as the flat pixel list can't tell shapes apart: 200
                // x 100 and 100 x 200 both hold 20000 pixels.
                ASSERT_EQ(image.picture().size(), c.size);
                ASSERT_EQ(Pixels(image.picture()), expected);
            }
        }
    }
}

TEST_F(RenderEntriesTest, PictureFollowsTheControlSizeAndKeepsItsMemoryWhileTheSizeStays)
{
    const ColorSet rainbow = CreationCommittedSet();
    ImageControl image;
    image.resize(40, 30);
    TGradationSet::DrawGradation(
        image, rainbow.colors.data(), rainbow.count, Vertical, 1.0f, false, 0.0f);
    // constBits() does not detach, so asking for the address can't itself move the pixels, as
    // bits() might on a shared image.
    const uchar* memory = image.picture().constBits();
    TGradationSet::DrawGradation(
        image, rainbow.colors.data(), rainbow.count, Radial, 1.0f, false, 0.0f);
    EXPECT_EQ(image.picture().constBits(), memory);

    // A size with either side 0 is empty and expects a 0 x 0 picture, so 0 x 30 must not keep its
    // height. The last size, 3 x 2, checks that drawing recovers after the empty ones.
    for (const QSize size : { QSize(41, 30), QSize(0, 30), QSize(12, 0), QSize(3, 2) }) {
        image.resize(size);
        TGradationSet::DrawGradation(
            image, rainbow.colors.data(), rainbow.count, Radial, 1.0f, false, 0.0f);
        EXPECT_EQ(image.picture().size(), size.isEmpty() ? QSize(0, 0) : size);
    }
}

TEST_F(RenderEntriesTest, EntriesRenderTheirOwnCopy)
{
    TGradationSet dialog(services(), folder.path());
    // Only Working becomes mono, so an entry that drew from the wrong set would fail below.
    ApplyColorPreset(dialog.Working, ColorPreset::Mono);
    ImageControl image;
    image.resize(25, 297);

    dialog.DrawWorkingGradation(image);
    EXPECT_TRUE(SameRaster(
        ToTColorRaster(image.picture()), EngineRaster(dialog.Working, 25, 297), image.width()));
    // The mono preview runs from white in the top row to 1 in every channel in the bottom row.
    EXPECT_EQ(image.picture().pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.picture().pixel(0, 296), 0xFF010101u);

    // Each argument differs from EngineRaster's default, so that one lost on the way can be
    // noticed.
    dialog.DrawCommittedGradation(image, SineX, 2.0f, true, 0.25f);
    EXPECT_TRUE(SameRaster(ToTColorRaster(image.picture()),
        EngineRaster(CreationCommittedSet(), 25, 297, SineX, 2.0f, true, 0.25f), image.width()));
}

} // namespace
} // namespace orvanta::test
