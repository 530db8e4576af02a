// The image orvanta-render writes is, pixel for pixel, the picture the window's renderer puts in
// its image control for the same values, in every direction mode.
#include "tests/cli/render_process.h"
#include "tests/support/raster_match.h"
#include "ui/color_dialog.h"
#include "ui/controls.h"

#include <QApplication>
#include <QImage>

using namespace orvanta;
using namespace orvanta::test;

namespace {

using RenderCliAgainstWindow = RenderProcessTest;

// One picture described twice: the floats go to DrawGradation, the texts to the command line. Each
// text must spell the same number as its float, or the two sides draw different pictures.
struct Case
{
    int width, height;
    float cycle;
    bool reverse;
    float offset;
    const char* cycleText;
    const char* offsetText;
};

// The window's picture as the files carry it: red, green, blue per pixel.
std::string PictureRgb(const QImage& picture)
{
    // Going through pixel() leaves out alpha and any row padding, so a 7 x 3 picture gives exactly
    // 63 bytes, top row first.
    std::string rgb;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            rgb += static_cast<char>(qRed(pixel));
            rgb += static_cast<char>(qGreen(pixel));
            rgb += static_cast<char>(qBlue(pixel));
        }
    }
    return rgb;
}

// Draws each of the 40 pairs of direction and case once in the control, then runs the program
// twice for it, as ppm and as png, and compares the decoded bytes.
TEST_F(RenderCliAgainstWindow, EveryModeGivesTheWindowsPicture)
{
    // TColor holds red in its low byte, so 0x4080FF is #FF8040 and 0x123456 is #563412. The list
    // names the same colors in the same order, mixing decimal TColor values (255, 65535) with #
    // notation.
    const std::vector<TColor> colors = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0x123456 };
    const std::string colorList = "255,#FF8040,65535,#00ff00,#563412";
    // The window's own limits (sizes 10 to 1000, cycle 0.1 to 100.0, offset -0.5 to 0.5) and
    // values beyond them, which only the command line can give.
    const Case cases[] = {
        { 200, 100, 1.0f, false, 0.0f, "1.0", "0.0" },
        { 301, 157, 2.5f, true, -0.25f, "2.5", "-0.25" },
        { 64, 48, 0.1f, false, 0.5f, "0.1", "0.5" },
        { 33, 1000, 100.0f, true, 0.07f, "100.0", "0.07" },
        { 7, 3, 3.7f, false, -1.75f, "3.7", "-1.75" },
    };
    ImageControl image;
    for (int direction = 0; direction < 8; ++direction) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << "direction " << direction << ", " << c.width << " x " << c.height << ", cycle "
                << c.cycleText << ", offset " << c.offsetText);
            image.resize(c.width, c.height);
            TGradationSet::DrawGradation(image, colors.data(), static_cast<int>(colors.size()),
                direction, c.cycle, c.reverse, c.offset);
            // A wrong size ends the test here, because the decoding and comparison below count on
            // c.width and c.height.
            ASSERT_EQ(image.picture().size(), QSize(c.width, c.height));
            const std::string expected = PictureRgb(image.picture());

            std::vector<std::string> args = { "--width", std::to_string(c.width), "--height",
                std::to_string(c.height), "--direction", std::to_string(direction), "--cycle",
                c.cycleText, "--offset", c.offsetText, "--colors", colorList, "-o", "-" };
            if (c.reverse)
                args.push_back("--reverse");
            // The std::string loop variable makes the == below compare text, not pointers.
            for (const std::string format : { "ppm", "png" }) {
                // A fresh copy for each format, so the second run does not also carry the first
                // run's --format.
                std::vector<std::string> withFormat = args;
                withFormat.insert(withFormat.end(), { "--format", format });
                const Result r = Run(withFormat);
                ASSERT_EQ(r.status, 0) << r.err;
                const std::string rgb = format == "ppm" ? DecodePpm(r.out, c.width, c.height)
                                                        : DecodePng(r.out, c.width, c.height);
                EXPECT_TRUE(SameRaster(rgb, expected, c.width, 3)) << format;
            }
        }
    }
}

// The blends and the dithering beyond the designed picture: the window's picture is the 8-bit
// picture orvanta-render writes with the same flags.
TEST_F(RenderCliAgainstWindow, EveryStyleGivesTheWindowsPicture)
{
    const std::vector<TColor> colors = { 0xFF0000, 0x00FFFF, 0xFFFFFF, 0x000000, 0x3060C0 };
    const std::string colorList = "#0000FF,#FFFF00,#FFFFFF,#000000,#C06030";
    ImageControl image;
    image.resize(97, 61);
    for (const GradationDirection direction : { Horizontal, Radial, SineXY }) {
        // The index serves both as the Blend value and as the position of its name, so kBlendNames
        // has to keep the enum's order; kDitherNames is used the same way.
        for (std::size_t blend = 0; blend < kBlendNames.size(); ++blend) {
            for (const Dither dither : { Dither::None, Dither::Ordered }) {
                // No argument below passes the 8, so the program's default has to match it.
                const RenderStyle style { static_cast<Blend>(blend), 8, dither };
                SCOPED_TRACE(testing::Message()
                    << "direction " << direction << ", blend " << kBlendNames[blend] << ", dither "
                    << static_cast<int>(dither));
                TGradationSet::DrawGradation(image, colors.data(), static_cast<int>(colors.size()),
                    direction, 1.5f, true, 0.25f, style);
                const std::string expected = PictureRgb(image.picture());
                // The size, cycle, offset and reverse are repeated here as literals and must
                // change together with the resize and DrawGradation calls above.
                const Result r = Run({ "--width", "97", "--height", "61", "--direction",
                    std::to_string(direction), "--cycle", "1.5", "--reverse", "--offset", "0.25",
                    "--colors", colorList, "--blend", std::string(kBlendNames[blend]), "--dither",
                    std::string(kDitherNames[static_cast<std::size_t>(dither)]), "--format", "ppm",
                    "-o", "-" });
                ASSERT_EQ(r.status, 0) << r.err;
                EXPECT_TRUE(SameRaster(DecodePpm(r.out, 97, 61), expected, 97, 3));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set is kept, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the tests have finished, since they build their ImageControl inside
    // RUN_ALL_TESTS. It takes Qt's own options out of argv before GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
