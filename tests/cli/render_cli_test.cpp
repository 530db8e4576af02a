// orvanta-render run as a user runs it: a separate process with arguments, judged by its exit
// status, its standard error, the bytes it writes and the files it leaves in the output folder.
#include "common/version.h"
#include "engine/blend.h"
#include "tests/cli/render_process.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/device_nodes.h"
#include "tests/support/file_attributes.h"
#include "tests/support/raster_match.h"

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orvanta;
using namespace orvanta::test;

namespace {

using RenderCli = RenderProcessTest;

// The committed set cut to its count, so that the vector's size is the color count Render passes
// to the engine.
std::vector<TColor> Rainbow()
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    return { committed.colors.begin(), committed.colors.begin() + committed.count };
}

// The engine arguments a command line should lead to. The defaults have to equal those of the
// program itself: the "defaults" case runs it with no picture options and compares the result with
// an untouched Params.
struct Params
{
    int width = 200, height = 100;
    GradationDirection direction = Vertical;
    float cycle = 1.0f;
    bool reverse = false;
    float offset = 0.0f;
    std::vector<TColor> colors = Rainbow();
};

// The expected picture, made by calling the engine inside the test process. The tests therefore
// check that the program passes its arguments on and stores the pixels rightly; a change in the
// engine moves both sides and is not noticed here.
std::vector<TColor> Render(const Params& p)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(p.width) * p.height);
    RenderGradation(pixels.data(), p.width, p.height, p.colors.data(),
        static_cast<int>(p.colors.size()), p.direction, p.cycle, p.reverse, p.offset);
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// The raster

struct RasterCase
{
    const char* name;
    // Just the options under test; each loop appends the format and the output, and some add a
    // direction.
    std::vector<std::string> args;
    Params expected;
};

// Runs the program once per case and compares its standard output, byte for byte, with the
// engine's pixels for the parameters the options should mean.
TEST_F(RenderCli, RawOutputIsTheEngineRaster)
{
    const std::vector<TColor> mono = { 0xFFFFFF, 0x000000 };
    // Colors with a non-zero top byte. On the command line they are signed 32-bit decimals:
    // 0xAA0000FF is 2852126975, and less 4294967296 that is -1442840321; 0x55FF0000 stays below
    // 2^31 and is written 1442775040.
    const std::vector<TColor> marked = { 0xAA0000FF, 0x00FF00, 0x55FF0000 };
    // Between them the cases use directions by number and by name in mixed case, and values given
    // both as a separate argument and after an equals sign. An option that a case leaves out must
    // fall back to the default in Params.
    const RasterCase cases[] = {
        { "defaults", {}, {} },
        { "vertical cycle 2", { "--direction", "0", "--cycle", "2" }, { .cycle = 2.0f } },
        { "horizontal offset", { "--direction", "horizontal", "--offset", "-0.25" },
            { .direction = Horizontal, .offset = -0.25f } },
        { "horizontal reverse offset", { "--direction=1", "--reverse", "--offset=0.25" },
            { .direction = Horizontal, .reverse = true, .offset = 0.25f } },
        { "diagonal down right odd size",
            { "--width", "37", "--height", "23", "--direction", "DIAGONALDOWNRIGHT" },
            { .width = 37, .height = 23, .direction = DiagonalDownRight } },
        { "diagonal down left", { "--direction", "3", "--cycle", "3", "--reverse" },
            { .direction = DiagonalDownLeft, .cycle = 3.0f, .reverse = true } },
        { "radial", { "--width", "101", "--height", "64", "--direction", "Radial" },
            { .width = 101, .height = 64, .direction = Radial } },
        { "sine x with mono", { "--direction", "sinex", "--colors", "16777215,0" },
            { .direction = SineX, .colors = mono } },
        { "sine y", { "--direction", "6", "--cycle", "0.7", "--offset", ".1" },
            { .direction = SineY, .cycle = 0.7f, .offset = 0.1f } },
        { "sine xy with top bytes",
            { "--direction", "SineXY", "--colors", "-1442840321,65280,1442775040" },
            { .direction = SineXY, .colors = marked } },
        { "one pixel", { "--width", "1", "--height", "1", "--direction", "4" },
            { .width = 1, .height = 1, .direction = Radial } },
        { "extreme values", { "--cycle", "1e30", "--offset", "-3.5e20", "--direction", "7" },
            { .direction = SineXY, .cycle = 1e30f, .offset = -3.5e20f } },
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--format", "raw", "-o", "-" });
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // A successful run is silent, so a stray warning fails the test even when the pixels are
        // right.
        EXPECT_EQ(r.err, "");
        // Raw output has four bytes per pixel, hence the 4; the width lets the comparison speak in
        // terms of rows and pixels.
        EXPECT_TRUE(SameRaster(r.out, AsRaw(Render(c.expected)), c.expected.width, 4));
    }
}

// --blend, --depth and --dither: the engine's styled rasters, 8-bit ones in every format and
// 16-bit ones as PNG and PPM; the default style written out gives the designed bytes.
TEST_F(RenderCli, StylesWriteTheEngineStyledRasters)
{
    // Must describe the same picture as the options in `shape` below; change one and the other has
    // to follow.
    const Params p { .width = 61, .height = 37, .direction = SineXY, .cycle = 1.5f };
    const std::vector<std::string> shape = { "--width", "61", "--height", "37", "--direction",
        "SineXY", "--cycle", "1.5" };
    // Puts the shared shape before the options under test and sends the image to standard output.
    // It uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros need a function that
    // returns void; after a failed run the comparison that follows fails as well.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), shape.begin(), shape.end());
        args.insert(args.end(), { "-o", "-" });
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    };
    // The default output is compared twice: with the same style spelled out, where even the
    // compressed bytes must agree, and with the engine's unstyled raster after decoding.
    const std::string designed = run({ "--format", "png" });
    EXPECT_EQ(run({ "--format", "png", "--blend", "srgb", "--depth", "8", "--dither", "none" }),
        designed);
    EXPECT_TRUE(SameRaster(DecodePng(designed, 61, 37), AsRgb(Render(p)), 61, 3));

    struct Styled
    {
        std::vector<std::string> args;
        RenderStyle style;
    };
    // Each entry pairs options with the style they should select. A field the options do not
    // mention keeps its default, so "--dither ordered" alone still means Srgb at 8 bits. "OKLab"
    // shows that the names ignore case.
    const Styled styles[] = { { { "--blend", "linear" }, { Blend::Linear, 8, Dither::None } },
        { { "--blend", "OKLab", "--dither", "ordered" }, { Blend::Oklab, 8, Dither::Ordered } },
        { { "--blend=oklch" }, { Blend::Oklch, 8, Dither::None } },
        { { "--dither", "ordered" }, { Blend::Srgb, 8, Dither::Ordered } } };
    for (const Styled& s : styles) {
        SCOPED_TRACE(testing::PrintToString(s.args));
        std::vector<TColor> pixels(static_cast<std::size_t>(p.width) * p.height);
        RenderStyledGradation(pixels.data(), p.width, p.height, p.colors.data(),
            static_cast<int>(p.colors.size()), p.direction, p.cycle, p.reverse, p.offset, s.style);
        std::vector<std::string> args = s.args;
        args.insert(args.end(), { "--format", "raw" });
        EXPECT_TRUE(SameRaster(run(args), AsRaw(pixels), p.width, 4));
    }
    for (const Blend blend : { Blend::Srgb, Blend::Oklab }) {
        SCOPED_TRACE(static_cast<int>(blend));
        // Three samples per pixel with no fourth channel: 61 * 37 * 3 = 6771 values.
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(p.width) * p.height * 3);
        // Renders every row in one call, 0 to the height, while the program works in bands. The
        // equality below therefore also holds the bands to the same samples as a single pass.
        RenderStyledRows16(samples.data(), p.width, p.height, 0, p.height, p.colors.data(),
            static_cast<int>(p.colors.size()), p.direction, p.cycle, p.reverse, p.offset, blend);
        // The option's text comes from the engine's own table, indexed by the enum value, so the
        // order of kBlendNames has to follow that of Blend.
        const std::string name(kBlendNames[static_cast<std::size_t>(blend)]);
        EXPECT_EQ(DecodePng16(run({ "--blend", name, "--depth", "16", "--format", "png" }), p.width,
                      p.height),
            samples);
        EXPECT_EQ(DecodePpm16(run({ "--blend", name, "--depth", "16", "--format", "ppm" }), p.width,
                      p.height),
            samples);
    }

    // Without --png-level, each picture gets the level of its kind: dithered rows and 16-bit
    // samples compress at the fastest level.
    const struct
    {
        std::vector<std::string> args;
        // The level the program should pick by itself for such a picture.
        const char* level;
    } levels[] = { { {}, "6" }, { { "--blend", "oklab" }, "6" }, { { "--dither", "ordered" }, "1" },
        { { "--depth", "16" }, "1" } };
    for (const auto& l : levels) {
        SCOPED_TRACE(testing::PrintToString(l.args));
        std::vector<std::string> chosen = l.args;
        chosen.insert(chosen.end(), { "--png-level", l.level });
        // The level cannot be read from the output directly, so it is inferred: a run that names
        // no level must give the same bytes as one that names the expected level.
        EXPECT_EQ(run(l.args), run(chosen));
    }
}

// cycle and offset go through the window's number reading and are narrowed to single precision;
// the user's locale plays no part.
TEST_F(RenderCli, NumbersAreReadAsTheWindowReadsItsLabels)
{
    // Each expected value is a float literal, so "0.1" has to arrive as 0.1f. The last case shows
    // that sizes accept a leading plus sign too.
    const RasterCase cases[] = {
        { "leading point", { "--cycle", ".5" }, { .cycle = 0.5f } },
        { "trailing point", { "--cycle", "5." }, { .cycle = 5.0f } },
        { "signed exponent", { "--offset", "+2.5e-1" }, { .offset = 0.25f } },
        { "negative leading point as two arguments", { "--offset", "-.25" }, { .offset = -0.25f } },
        { "with equals", { "--offset=-0.25" }, { .offset = -0.25f } },
        { "exponent", { "--cycle", "25E-1" }, { .cycle = 2.5f } },
        { "blanks around", { "--cycle", " 1.5 " }, { .cycle = 1.5f } },
        { "narrowed to single precision", { "--offset", "0.1" }, { .offset = 0.1f } },
        { "sizes", { "--width", "16", "--height", "+9" }, { .width = 16, .height = 9 } },
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--direction", "1", "--format", "raw", "-o", "-" });
        // The cases leave the direction at its default, so it is set here to match the
        // "--direction 1" appended to every command line.
        Params expected = c.expected;
        expected.direction = Horizontal;
        // German writes the decimal sign as a comma. A reader that obeyed LC_ALL would stop at the
        // point of "1.5" and take the value as 1.
        const Result r = Run(args, { .environment = { { "LC_ALL", "de_DE.UTF-8" } } });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(SameRaster(r.out, AsRaw(Render(expected)), expected.width, 4));
    }
}

// Checks both ways to give colors and both file kinds, the color setting file and the GIMP
// palette, against colors written out in the engine's byte order, where red is the low byte.
TEST_F(RenderCli, ColorsComeFromAListOrAColorSettingFile)
{
    // Three records declared, five held: the declared count wins.
    WriteAll(in / "three.dat",
        "ColorCount: 3\r\nColor01: 255\r\nColor02: 65280\r\n"
        "Color03: 16711680\r\nColor04: 0\r\nColor05: 16777215\r\n");
    // Declares 25 colors and really holds 25, so the only reason to stop at 20 is the limit on a
    // color set. The expected ramp ends with 19 * 40000 = 760000.
    std::string twenty = "ColorCount: 25\r\n";
    for (int i = 0; i < 25; ++i)
        twenty += "Color: " + std::to_string(i * 40000) + "\r\n";
    WriteAll(in / "many.dat", twenty);
    std::vector<TColor> ramp;
    for (int i = 0; i < 20; ++i)
        ramp.push_back(static_cast<TColor>(i * 40000));

    // The expected values show the swap of byte order: #FF8000 has red FF, green 80 and blue 00,
    // which gives 0x0080FF, and #123456 becomes 0x563412. Decimal numbers are taken as they stand,
    // so 255 is pure red.
    const RasterCase cases[] = {
        { "#RRGGBB puts red in the low byte", { "--colors", "#FF8000,#0000ff" },
            { .colors = { 0x0080FF, 0xFF0000 } } },
        { "decimal and hex mixed", { "--colors", "255,#00FF00,+16711680" },
            { .colors = { 0x0000FF, 0x00FF00, 0xFF0000 } } },
        { "one color fills the image", { "--colors", "#123456" }, { .colors = { 0x563412 } } },
        { "file with its declared count", { "--colors-file", (in / "three.dat").string() },
            { .colors = { 0x0000FF, 0x00FF00, 0xFF0000 } } },
        { "file declaring more than 20 uses 20", { "--colors-file", (in / "many.dat").string() },
            { .colors = ramp } },
        { "GIMP palette", { "--colors-file", (in / "two.gpl").string() },
            { .colors = { 0x0080FF, 0x070000 } } },
    };
    // Written after the table that names it, which is fine because the table holds just the path;
    // it has to exist before the loop below runs the program. Its two colors are 0x0080FF and
    // 0x070000, and the comment line and the color's name must be skipped.
    WriteAll(in / "two.gpl", "GIMP Palette\r\nName: Two\r\n# c\r\n255 128 0\tOrange\r\n0 0 7\r\n");
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--direction", "2", "--format", "raw", "-o", "-" });
        Params expected = c.expected;
        expected.direction = DiagonalDownRight;
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(SameRaster(r.out, AsRaw(Render(expected)), expected.width, 4));
    }
}

// A palette of more than 20 colors gives its first 20, and one line on standard error says so.
TEST_F(RenderCli, ALargePaletteGivesItsFirstTwentyColors)
{
    std::string palette = "GIMP Palette\nName: Ramp\nColumns: 4\n";
    std::vector<TColor> ramp;
    for (int i = 0; i < 30; ++i) {
        palette += std::to_string(i) + " " + std::to_string(2 * i) + " 9\tc\n";
        // The same color packed with red in the low byte, for the first 20 entries alone. For i =
        // 3 the palette line is "3 6 9", and 3 | 6 << 8 | 9 << 16 is 0x090603.
        if (i < 20)
            ramp.push_back(static_cast<TColor>(i | 2 * i << 8 | 9 << 16));
    }
    WriteAll(in / "ramp.gpl", palette);
    const Result r =
        Run({ "--colors-file", (in / "ramp.gpl").string(), "--format", "raw", "-o", "-" });
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole text is compared, so the warning is exactly one line and names the file. The exit
    // status is still 0: too many colors in a palette is no error, unlike too many in --colors.
    EXPECT_EQ(r.err,
        "orvanta-render: the GIMP palette '" + (in / "ramp.gpl").string()
            + "' holds more than 20 colors; the first 20 are used\n");
    // The command line gives no size, so the default 200 by 100 applies, and 200 is the row width
    // here.
    EXPECT_TRUE(SameRaster(r.out, AsRaw(Render({ .colors = ramp })), 200, 4));
}

// --progress says nothing when standard error is no terminal (as here); --progress=always says
// the rows written at every tenth of the image, the last line the whole height; the image is the
// one made without it.
TEST_F(RenderCli, ProgressShowsTheRowsWritten)
{
    // Bands of 256 rows: eight of them.
    const std::vector<std::string> image = { "--width", "1024", "--height", "2000", "--direction",
        "Radial", "--format", "png", "-o", "-" };
    // The reference for both runs below: progress may add text to standard error but must not
    // change one byte of the image.
    const Result plain = Run(image);
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<std::string> args = image;
    // Has to stay the last argument, since args.back() replaces it for the third run.
    args.push_back("--progress");
    const Result quiet = Run(args);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(quiet.out == plain.out);
    args.back() = "--progress=always";
    const Result shown = Run(args);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.out == plain.out);
    // With bands of 256 rows the counts run 256, 512 and so on to 1792, then 2000 for the shorter
    // last band of 208 rows.
    EXPECT_TRUE(shown.err.ends_with("orvanta-render: 2000 of 2000 rows\n")) << shown.err;
    int lines = 0, last = 0;
    // Visits each occurrence of the prefix. The step of ++at moves off the one just found; without
    // it find would return the same position for ever.
    for (std::size_t at = 0; (at = shown.err.find("orvanta-render: ", at)) != std::string::npos;
         ++at) {
        // The prefix "orvanta-render: " is 16 characters long, so the number starts right after
        // it, and stoi stops at the blank that follows.
        const int rows = std::stoi(shown.err.substr(at + 16));
        EXPECT_GT(rows, last);
        last = rows;
        ++lines;
    }
    // Bounds rather than an exact count: at least one line before the final one, and no more than
    // one for each tenth of the image.
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 10);
}

// ---------------------------------------------------------------------------------------------
// Files and formats

TEST_F(RenderCli, EachFormatCarriesTheRaster)
{
    // An odd width and height catch mistakes in row padding, which BMP needs: 37 pixels of 3 bytes
    // are 111 bytes, padded to 112. The top bytes in the colors tell raw, which stores them, from
    // the other formats.
    const Params p { .width = 37,
        .height = 23,
        .direction = DiagonalDownLeft,
        .cycle = 2.5f,
        .colors = { 0xAA0000FF, 0x00FF00, 0x55FF0000 } };
    const std::vector<TColor> raster = Render(p);
    const std::string rgb = AsRgb(raster);
    const std::vector<std::string> base = { "--width", "37", "--height", "23", "--direction", "3",
        "--cycle", "2.5", "--colors", "-1442840321,65280,1442775040" };
    // Returns the whole result, since some calls below write to standard output and others into
    // files. The status and the empty standard error are checked for both kinds.
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r;
    };

    // raw keeps the top byte; ppm and png drop it.
    EXPECT_TRUE(SameRaster(run({ "--format", "raw", "-o", "-" }).out, AsRaw(raster), 37, 4));
    EXPECT_TRUE(
        SameRaster(DecodePpm(run({ "--format", "ppm", "-o", "-" }).out, 37, 23), rgb, 37, 3));
    EXPECT_TRUE(
        SameRaster(DecodePng(run({ "--format", "png", "-o", "-" }).out, 37, 23), rgb, 37, 3));
    EXPECT_TRUE(
        SameRaster(DecodeBmp(run({ "--format", "bmp", "-o", "-" }).out, 37, 23), rgb, 37, 3));
    // Levels change the compressed size but not the picture, so the decoded pixels are what is
    // compared. No --format is given: standard output has no extension to go by, and PNG is the
    // default.
    for (const char* level : { "0", "1", "9" }) {
        EXPECT_TRUE(SameRaster(
            DecodePng(run({ "--png-level", level, "-o", "-" }).out, 37, 23), rgb, 37, 3));
    }

    // Into files, the format follows the extension unless --format says otherwise.
    run({ "-o", (out / "a.PPM").string() });
    run({ "-o", (out / "b.raw").string() });
    run({ "-o", (out / "c.png").string() });
    // An extension that names no known format falls back to PNG, as the decoding below shows. In
    // e.png the explicit --format wins over the extension, and the file holds a PPM.
    run({ "-o", (out / "d.image").string() });
    run({ "--format", "ppm", "-o", (out / "e.png").string() });
    run({ "-o", (out / "f.Bmp").string() });
    EXPECT_TRUE(SameRaster(DecodePpm(ReadAll(out / "a.PPM"), 37, 23), rgb, 37, 3));
    EXPECT_TRUE(SameRaster(ReadAll(out / "b.raw"), AsRaw(raster), 37, 4));
    EXPECT_TRUE(SameRaster(DecodePng(ReadAll(out / "c.png"), 37, 23), rgb, 37, 3));
    EXPECT_TRUE(SameRaster(DecodePng(ReadAll(out / "d.image"), 37, 23), rgb, 37, 3));
    EXPECT_TRUE(SameRaster(DecodePpm(ReadAll(out / "e.png"), 37, 23), rgb, 37, 3));
    EXPECT_TRUE(SameRaster(DecodeBmp(ReadAll(out / "f.Bmp"), 37, 23), rgb, 37, 3));
    // The folder is compared as a whole, so a temporary file left beside the images would fail the
    // test.
    EXPECT_EQ(Listing(out),
        (std::vector<std::string> { "a.PPM", "b.raw", "c.png", "d.image", "e.png", "f.Bmp" }));
}

// 16384 is the largest side the program takes; RefusesBadInput checks that 16385 is refused.
TEST_F(RenderCli, LargestSidesAreAccepted)
{
    const Result r = Run(
        { "--width", "16384", "--height", "1", "--direction", "1", "--format", "raw", "-o", "-" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SameRaster(
        r.out, AsRaw(Render({ .width = 16384, .height = 1, .direction = Horizontal })), 16384, 4));

    // Wide rows make bands of a few rows: this PNG is written in several of them.
    const Result png =
        Run({ "--width", "16384", "--height", "37", "--direction", "SineXY", "-o", "-" });
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_TRUE(SameRaster(DecodePng(png.out, 16384, 37),
        AsRgb(Render({ .width = 16384, .height = 37, .direction = SineXY })), 16384, 3));
}

// Writes through a symbolic link to an existing file: the link must stay a link, and the file
// behind it must get the new image and keep its mode.
TEST_F(RenderCli, ReplacesAnExistingFileKeepingItsPermissionsAndLinks)
{
    WriteAll(out / "image.raw", "old");
    ::chmod((out / "image.raw").c_str(), 0640);
    // The link's text is relative, so it is resolved from the folder that holds the link, not from
    // the program's working directory.
    fs::create_symlink("image.raw", out / "link.raw");

    ASSERT_EQ(
        Run({ "--width", "3", "--height", "2", "-o", (out / "link.raw").string() }).status, 0);
    EXPECT_TRUE(fs::is_symlink(out / "link.raw"));
    EXPECT_TRUE(
        SameRaster(ReadAll(out / "image.raw"), AsRaw(Render({ .width = 3, .height = 2 })), 3, 4));
    // These three bits are the 0640 set above. A file created with the usual default mode would
    // differ, which shows that the mode was carried over.
    EXPECT_EQ(fs::status(out / "image.raw").permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Listing(out), (std::vector<std::string> { "image.raw", "link.raw" }));
}

// A pipe or a device is written into, never replaced by a renamed file.
TEST_F(RenderCli, WritesIntoAPipeWithoutReplacingIt)
{
    const fs::path fifo = out / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading first and without blocking, so the program can open it for writing;
    // the image is smaller than the pipe's buffer, so it finishes before anything is read.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The image is 20 * 10 * 4 = 800 bytes. Run returns once the program has ended, so all of them
    // are waiting in the pipe by then.
    const Result r =
        Run({ "--width", "20", "--height", "10", "--format", "raw", "-o", fifo.string() });
    std::string received;
    char buffer[4096];
    // The program has closed its end, so read gives 0 once the pipe is drained. The loop also ends
    // on -1, which a non-blocking read returns rather than waiting.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(SameRaster(received, AsRaw(Render({ .width = 20, .height = 10 })), 20, 4));
    // No second entry: nothing was prepared next to the pipe and left there.
    EXPECT_EQ(Listing(out), std::vector<std::string> { "pipe" });
}

// The form every refusal shares: a non-zero status, nothing on standard output and a single line
// of plain text on standard error that starts with the program's name and contains `mentions`.
// Tests that care about the exact status check it themselves.
void ExpectRefusal(const Result& r, const std::string& mentions)
{
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Ends this helper when there is no message, because size() - 1 and end() - 1 below need at
    // least one character. The calling test goes on.
    ASSERT_FALSE(r.err.empty());
    // The first newline has to be the last character, which proves at once that there is just one
    // line and that it is complete.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("orvanta-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    // English only: never the window's Japanese texts or the names of its routines.
    EXPECT_TRUE(std::all_of(r.err.begin(), r.err.end() - 1, [](char c) {
        // Printable ASCII from blank to tilde. A byte of 0x80 or more fails whether char is
        // signed, when it is negative, or unsigned, when it is above 0x7F. The final newline is
        // left out of the range.
        return c >= 0x20 && c < 0x7F;
    })) << r.err;
    EXPECT_EQ(r.err.find("Setting"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------------------------------------
// The output file as the shell's > treats it, but never seen half written

std::vector<std::string> Small(const fs::path& target)
{
    // A small image of 3 * 2 * 4 = 24 bytes. The format is named outright, so a target called .png
    // still receives raw bytes, which is why the tests compare with AsRaw.
    return { "--width", "3", "--height", "2", "--format", "raw", "-o", target.string() };
}

// The status of the file a path leads to, links followed. The word struct is needed in the return
// type because the function stat hides the type of the same name.
struct stat StatusOf(const fs::path& path)
{
    // This declares a variable with an empty initialiser, not a type. It starts zeroed, so that
    // after a failed stat the caller compares with zeros and not with leftover memory.
    struct stat status
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// Follows a chain of two links, second to first to sub/new.raw, whose last name does not exist
// yet. The file must be created at the end of the chain, with both links left alone.
TEST_F(RenderCli, ADanglingLinkCreatesTheFileItNames)
{
    fs::create_directory(out / "sub");
    fs::create_symlink("sub/new.raw", out / "first");
    fs::create_symlink("first", out / "second");
    const Result r = Run(Small(out / "second"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(out / "first"));
    EXPECT_TRUE(fs::is_symlink(out / "second"));
    EXPECT_TRUE(SameRaster(
        ReadAll(out / "sub" / "new.raw"), AsRaw(Render({ .width = 3, .height = 2 })), 3, 4));
    EXPECT_EQ(Listing(out), (std::vector<std::string> { "first", "second", "sub" }));
    // The second link's target is relative to `out`, so the image belongs in sub, and nothing but
    // the image may be there.
    EXPECT_EQ(Listing(out / "sub"), std::vector<std::string> { "new.raw" });
}

// Where the system protects links in sticky folders that everyone may write (/tmp), a link that
// another user planted there is not followed, as > does not follow it.
TEST_F(RenderCli, AProtectedLinkIsNotFollowed)
{
    // rfind with position 0 looks at the first character alone, so this asks whether the setting
    // starts with 1.
    if (ReadAll("/proc/sys/fs/protected_symlinks").rfind('1', 0) != 0)
        GTEST_SKIP() << "fs.protected_symlinks is off here, so > follows such links too";
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant a link owned by another user";
    fs::create_directory(out / "shared");
    // Sticky and writable by everyone, as /tmp is; the kernel guards links in such folders alone.
    ASSERT_EQ(::chmod((out / "shared").c_str(), 01777), 0);
    fs::create_symlink(in / "planted.raw", out / "shared" / "image.raw");
    // lchown changes the link itself, not its target, which does not exist. The kernel still
    // follows a link owned by the user who follows it or by the owner of the folder, both root
    // here, so without this change of owner the protection would not apply.
    ASSERT_EQ(::lchown((out / "shared" / "image.raw").c_str(), 65534, 65534), 0);
    const Result r = Run(Small(out / "shared" / "image.raw"));
    ExpectRefusal(r, "image.raw': permission denied");
    // The link points into `in`, so an empty folder there proves that the link was not followed.
    EXPECT_EQ(Listing(in), std::vector<std::string> {});
}

// Two links that name each other never reach a file. The system's limit on links ends the search,
// and the refusal must leave both of them in place.
TEST_F(RenderCli, ALoopOfLinksIsRefused)
{
    fs::create_symlink("loop2", out / "loop1");
    fs::create_symlink("loop1", out / "loop2");
    const Result r = Run(Small(out / "loop1"));
    ExpectRefusal(r, "loop1': too many levels of symbolic links");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::is_symlink(out / "loop1"));
    EXPECT_EQ(Listing(out), (std::vector<std::string> { "loop1", "loop2" }));
}

// A file with one name is replaced by a new file with its permission bits; one with other hard
// links is rewritten in place so that every name sees the image. Neither keeps setuid or setgid.
TEST_F(RenderCli, ReplacedFilesKeepTheirPermissionsButNeverSetIdBits)
{
    const std::string image = AsRaw(Render({ .width = 3, .height = 2 }));
    struct Case
    {
        const char* name;
        // Mode bits, set-id and sticky included, before the run and as expected after it.
        mode_t before, after;
        bool hardLinked;
    };
    // The special digit adds setuid 4, setgid 2 and sticky 1. So 03640 loses 2 and keeps 1, giving
    // 01640, and 06755 loses both set-id bits and becomes 0755. The ordinary permission bits stay
    // the same in each case.
    const Case cases[] = {
        { "setuid", 04750, 0750, false },
        { "setgid and sticky", 03640, 01640, false },
        { "hard linked setuid and setgid", 06755, 0755, true },
        { "hard linked", 0604, 0604, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = out / "image.raw";
        WriteAll(file, std::string(100, 'x')); // longer than the image, which must not keep it
        ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        if (c.hardLinked)
            fs::create_hard_link(file, out / "other.raw");
        // Taken before the run, since the inode number is what tells a rewritten file from a new
        // one that took over its name.
        const ino_t inode = StatusOf(file).st_ino;

        const Result r = Run(Small(file));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(SameRaster(ReadAll(file), image, 3, 4));
        EXPECT_EQ(StatusOf(file).st_mode & 07777, c.after);
        // True on both sides for a hard linked file, rewritten in place, and false on both for a
        // file with one name, which must be a new one.
        EXPECT_EQ(StatusOf(file).st_ino == inode, c.hardLinked);
        if (c.hardLinked) {
            EXPECT_TRUE(SameRaster(ReadAll(out / "other.raw"), image, 3, 4));
            // Still two names: a rename over one of them would have split the pair and left the
            // other with the old contents.
            EXPECT_EQ(StatusOf(file).st_nlink, 2u);
        }
        fs::remove(file);
        // In the cases without a hard link this file does not exist; remove then returns false and
        // does not throw. Clearing both names matters, since create_hard_link fails when its new
        // name is taken.
        fs::remove(out / "other.raw");
    }
}

// Whether the user nobody may read `path` (root only asks).
bool NobodyMayRead(const fs::path& path)
{
    // The check runs in a child process because giving up root cannot be undone, and the tests
    // that follow still need it. The child answers through its exit status: 0 may read, 1 may not,
    // 2 could not change user.
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t none[] = { 65534 };
        // Groups come first and the user last: once the user is no longer root, the calls that
        // change groups are refused. All three ids are set because access judges by the real ids,
        // not the effective ones.
        if (::setgroups(1, none) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ::_exit(::access(path.c_str(), R_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that failed to change user ended with 2. That fails the test here, so it cannot pass
    // for a plain "may not read".
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As with >, a replaced image keeps who may read it: a user its ACL denies stays denied, and
// its extended attributes stay.
TEST_F(RenderCli, AReplacedImageKeepsItsAclAndAttributes)
{
    // Holds a reason when the folder's file system cannot store ACLs or extended attributes; the
    // test is then skipped, not failed.
    const auto unsupported = AttributesUnsupported(out);
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    const fs::path denied = out / "s.png";
    // The counterpart without an ACL entry. It shows that nobody can reach the folder and read a
    // file there, so the denial of the other file comes from its ACL.
    const fs::path open = out / "open.png";
    WriteAll(denied, "old");
    WriteAll(open, "old");
    // Everyone else may read the file and the user 65534 may not. Had the replacement kept the
    // plain mode bits alone, that user would fall under the others and gain access.
    ASSERT_TRUE(SetAcl(denied, "u::rw-,u:65534:---,g::r--,m::r--,o::r--"));
    ASSERT_TRUE(SetAttribute(denied, "user.xdg.origin.url", "https://example.org/"));
    // Taken after both the ACL and the attribute are set, so the comparison at the end covers the
    // two together.
    const auto before = Attributes(denied);
    // Everyone may reach the folder: only the ACL keeps nobody out.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0755), 0);

    for (const fs::path& image : { denied, open }) {
        const Result r = Run(Small(image));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(SameRaster(ReadAll(image), AsRaw(Render({ .width = 3, .height = 2 })), 3, 4));
    }
    EXPECT_EQ(Attributes(denied), before);
    // NobodyMayRead has to switch to another user, which only root can do. Other users still get
    // the comparison of attributes above.
    if (::geteuid() == 0) {
        EXPECT_FALSE(NobodyMayRead(denied));
        EXPECT_TRUE(NobodyMayRead(open));
    }
}

// The shell's > keeps the file and so its owner; root replacing another user's file keeps them.
TEST_F(RenderCli, RootKeepsTheOwnerOfAReplacedFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file that another user owns";
    const fs::path file = out / "image.raw";
    WriteAll(file, "old");
    // Done after the file is written; the run below is root's, so a new file that kept root as its
    // owner would show in the two ids.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    const Result r = Run(Small(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SameRaster(ReadAll(file), AsRaw(Render({ .width = 3, .height = 2 })), 3, 4));
    EXPECT_EQ(StatusOf(file).st_uid, 65534u);
    EXPECT_EQ(StatusOf(file).st_gid, 65534u);
}

// Tries the color file itself, a symbolic link to it and a hard link to it. A hard link has a path
// of its own that leads nowhere else, so comparing paths would not find it; the files themselves
// have to be compared.
TEST_F(RenderCli, TheColorFileIsNeverTheOutput)
{
    const std::string colors = "ColorCount: 2\r\nColor01: 255\r\nColor02: 65280\r\n";
    WriteAll(in / "colors.dat", colors);
    fs::create_symlink(in / "colors.dat", out / "link.png");
    fs::create_hard_link(in / "colors.dat", out / "hard.png");
    for (const fs::path& target : { in / "colors.dat", out / "link.png", out / "hard.png" }) {
        SCOPED_TRACE(target);
        const Result r =
            Run({ "--colors-file", (in / "colors.dat").string(), "-o", target.string() });
        ExpectRefusal(r, "it is the color file");
        EXPECT_EQ(r.status, 1);
        // Checked after each target, so that damage is blamed on the target that caused it.
        EXPECT_EQ(ReadAll(in / "colors.dat"), colors);
    }
    EXPECT_EQ(Listing(out), (std::vector<std::string> { "hard.png", "link.png" }));
}

// ---------------------------------------------------------------------------------------------
// Refusals: one line on standard error, a non-zero exit, nothing written, nothing left behind.

TEST_F(RenderCli, RefusesBadInput)
{
    WriteAll(in / "empty.dat", "");
    // Declares five colors and holds three, so the message must name color 4, the first one
    // missing.
    WriteAll(in / "short.dat", "ColorCount: 5\r\nColor01: 1\r\nColor02: 2\r\nColor03: 3\r\n");
    WriteAll(in / "zero.dat", "ColorCount: 0\r\nColor01: 1\r\nColor02: 2\r\n");
    WriteAll(in / "negative.dat", "ColorCount: -1\r\nColor01: 1\r\n");
    fs::create_directory(in / "folder.dat");
    WriteAll(in / "one.gpl", "GIMP Palette\n1 2 3\n");
    // The third line has 300, beyond the 255 a channel can hold. A valid line follows it, so the
    // program must refuse the palette and not just skip the bad line.
    WriteAll(in / "bad.gpl", "GIMP Palette\n1 2 3\n1 2 300\n4 5 6\n");
    const std::string target = (out / "image.png").string();
    // Builds "1,2,3" and so on up to 21, one color more than the limit of 20. A list is refused
    // where a palette file would be cut to its first 20.
    std::string twentyOne = "1";
    for (int i = 2; i <= 21; ++i) {
        // Appended piece by piece: g++ 12 reports a false -Wrestrict on "," + std::string.
        twentyOne += ',';
        twentyOne += std::to_string(i);
    }

    struct Case
    {
        std::vector<std::string> args;
        // Text the message must contain, mostly the option at fault or the file's name with the
        // reason.
        std::string mentions;
    };
    // Several values sit just past a limit: 16385 for a side, 4294967296 (2^32) for a color, and
    // 1e39, which a double holds but a float does not. For "5\x01" the message must show "5?",
    // since control characters may not reach the terminal.
    const Case cases[] = {
        { { "--width", "12.5" }, "--width" },
        { { "--width", "0" }, "--width" },
        { { "--height", "-5" }, "--height" },
        { { "--width", "16385" }, "--width" },
        { { "--height", "99999999999" }, "--height" },
        { { "--width", "" }, "--width" },
        { { "--direction", "8" }, "--direction" },
        { { "--direction", "-1" }, "--direction" },
        { { "--direction", "Diagonal" }, "--direction" },
        { { "--width", "5\x01" }, "--width" },
        { { "--width", "\t5" }, "--width" },
        { { "--width", "++5" }, "--width" },
        { { "--height", "1e2" }, "--height" },
        { { "--direction", "+-1" }, "--direction" },
        { { "--cycle", "." }, "--cycle" },
        { { "--cycle", "-." }, "--cycle" },
        { { "--cycle", ".e5" }, "--cycle" },
        { { "--cycle", "1e" }, "--cycle" },
        { { "--cycle", "1e+" }, "--cycle" },
        { { "--cycle", "1.2.3" }, "--cycle" },
        { { "--offset", "-+1" }, "--offset" },
        { { "--offset", "0x10" }, "--offset" },
        { { "--offset", "1\n" }, "--offset" },
        { { "--cycle", "inf" }, "--cycle" },
        { { "--cycle", "nan" }, "--cycle" },
        { { "--offset", "1e999" }, "--offset" },
        { { "--cycle", "1e39" }, "--cycle" },
        { { "--offset", "0,25" }, "--offset" },
        { { "--colors-file", (in / "empty.dat").string() },
            "empty.dat': the color count at its start cannot be read\n" },
        { { "--colors-file", (in / "short.dat").string() },
            "short.dat': color 4 cannot be read (the file holds fewer colors than it declares)\n" },
        { { "--colors-file", (in / "zero.dat").string() }, "zero.dat': it declares 0" },
        { { "--colors-file", (in / "negative.dat").string() }, "negative.dat': it declares -1" },
        { { "--colors-file", (in / "folder.dat").string() }, "folder.dat': is a directory" },
        { { "--colors-file", (in / "one.gpl").string() },
            "one.gpl': the GIMP palette holds fewer than 2 colors (1)" },
        { { "--colors-file", (in / "bad.gpl").string() },
            "bad.gpl': line 3 of the GIMP palette is not a color" },
        { { "--progress=sometimes" }, "--progress" },
        { { "--colors-file", (in / "missing.dat").string() },
            "missing.dat': no such file or directory" },
        { { "--colors", "1,,2" }, "--colors" },
        { { "--colors", "" }, "--colors" },
        { { "--colors", "#GGGGGG" }, "#GGGGGG" },
        { { "--colors", "#FFF" }, "#FFF" },
        { { "--colors", "4294967296" }, "4294967296" },
        { { "--colors", "+-5" }, "+-5" },
        { { "--colors", "1,-+2" }, "-+2" },
        { { "--colors", "5\x01" }, "5?" },
        { { "--colors", twentyOne }, "--colors" },
        { { "--colors", "1", "--colors-file", (in / "zero.dat").string() }, "--colors" },
        { { "--format", "gif" }, "gif" },
        { { "--format", "PNG " }, "--format" },
        { { "--png-level", "10" }, "--png-level" },
        { { "--png-level", "-1" }, "--png-level" },
        { { "--png-level", "fast" }, "--png-level" },
        { { "--blend", "hsl" }, "--blend" },
        { { "--blend", "" }, "--blend" },
        { { "--depth", "12" }, "--depth" },
        { { "--depth", "16.0" }, "--depth" },
        { { "--dither", "random" }, "--dither" },
        { { "--depth", "16", "--format", "bmp" }, "--depth 16" },
        { { "--depth", "16", "-o", (out / "image.raw").string() }, "--depth 16" },
        { { "--depth", "16", "--dither", "ordered" }, "--dither" },
        { { "--bogus" }, "--bogus" },
        { { "--reverse=yes" }, "--reverse" },
        { { "extra" }, "extra" },
        { { "-o", (out / "missing" / "image.png").string() }, "missing" },
        { { "-o", out.string() }, "is a directory" },
        { { "-o", "" }, "-o" },
    };
    for (const Case& c : cases) {
        // The good output comes first, so a case with an -o of its own replaces it by coming
        // later.
        std::vector<std::string> args = { "-o", target };
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        ExpectRefusal(Run(args), c.mentions);
        // The input files live in `in`, so `out` has to be empty after every refusal, with neither
        // an image nor a temporary file.
        EXPECT_EQ(Listing(out), std::vector<std::string> {});
    }
    // A style that cannot be written is a bad command line.
    for (const std::vector<std::string>& args :
        { std::vector<std::string> { "--blend", "hsl" }, { "--depth", "32" }, { "--dither", "yes" },
            { "--depth", "16", "--format", "raw" }, { "--depth", "16", "--dither", "ordered" } }) {
        std::vector<std::string> all = { "-o", target };
        all.insert(all.end(), args.begin(), args.end());
        // Status 2 marks a command line that makes no sense; failures met while reading or writing
        // files, such as the loop of links above, end with 1.
        EXPECT_EQ(Run(all).status, 2) << testing::PrintToString(all);
    }
    EXPECT_EQ(Listing(out), std::vector<std::string> {});

    // Without an output, or with an option missing its value at the end.
    ExpectRefusal(Run({ "--width", "300" }), "-o");
    // --cycle is the last argument and has no value after it; the output is given, so the missing
    // value is the only thing to complain about.
    ExpectRefusal(Run({ "-o", target, "--cycle" }), "--cycle");
    EXPECT_EQ(Listing(out), std::vector<std::string> {});
}

// A write that fails midway leaves neither the temporary file nor a partial image, and an
// existing file keeps its old contents.
TEST_F(RenderCli, FailedWriteLeavesNothingBehind)
{
    WriteAll(out / "kept.raw", "old contents");
    // Bytes any file may grow to. The raw image needs 1000 * 1000 * 4 = 4,000,000, so the write is
    // sure to fail after it has begun.
    const RunSettings limited { .fileSizeLimit = 100000 };
    for (const char* name : { "new.raw", "kept.raw" }) {
        SCOPED_TRACE(name);
        const Result r = Run({ "--width", "1000", "--height", "1000", "--direction", "radial", "-o",
                                 (out / name).string() },
            limited);
        ExpectRefusal(r, name);
        // The same expectation for both names: new.raw must not appear, and kept.raw must be
        // neither removed nor changed.
        EXPECT_EQ(Listing(out), std::vector<std::string> { "kept.raw" });
        EXPECT_EQ(ReadAll(out / "kept.raw"), "old contents");
    }
}

// The image, the usage and the version alike: a full or closed standard output is one line and
// exit 1.
TEST_F(RenderCli, FailedWriteToStandardOutputIsReported)
{
    // Empty where the system does not let the test make the device; the part that needs it is then
    // left out.
    const std::optional<fs::path> full = MakeDevice(root, kFullDevice);
    for (const auto& args :
        { std::vector<std::string> { "-o", "-" }, { "--help" }, { "--version" } }) {
        SCOPED_TRACE(args.front());
        if (full) {
            const Result r = Run(args, { .standardOutput = full->string() });
            ExpectRefusal(r, "cannot write standard output: no space left on device");
            EXPECT_EQ(r.status, 1);
        }
        // Needs no device, so this half runs everywhere. The program starts with no standard
        // output at all, and the system's reason is a bad file descriptor, not a lack of space.
        const Result closed = Run(args, { .closedStandardOutput = true });
        ExpectRefusal(closed, "cannot write standard output: bad file descriptor");
        EXPECT_EQ(closed.status, 1);
    }
    // Comes last, so the checks on a closed output have been made before the test is marked as
    // skipped.
    if (!full)
        GTEST_SKIP() << "a full standard output was not tried: " << kNoDevices;
}

// Help that was asked for is a success: it goes to standard output with status 0, and standard
// error stays empty. The text is sampled, not compared in full, so its wording can change.
TEST_F(RenderCli, HelpPrintsTheUsage)
{
    const Result r = Run({ "--help" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: orvanta-render", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--colors-file"), std::string::npos);
}

TEST_F(RenderCli, VersionPrintsTheReleaseAndEndsTheCommandLine)
{
    // What follows --version is not read, as after --help.
    const Result r = Run({ "--version", "--width", "0" });
    // A width of 0 is refused in RefusesBadInput, so success here proves that the rest of the line
    // was not looked at.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string("orvanta-render ") + orvanta::kVersion + "\n");
}

// ---------------------------------------------------------------------------------------------
// Permissions, as an ordinary user (root may write anything). The test command runs these
// once, as the user nobody when the tests run as root (tests/support/run_as_ordinary_user.sh);
// the scratch folder opens the folders they close before it goes.

using RenderCliAsUser = AsOrdinaryUser<RenderProcessTest>;

// As with >, a file the user may not write is refused with the system's reason, even in a folder
// the user may write, and stays as it was.
TEST_F(RenderCliAsUser, AFileTheUserMayNotWriteIsRefused)
{
    const fs::path file = out / "image.png";
    WriteAll(file, "old");
    // The folder stays writable, so a temporary file renamed over this one would succeed in spite
    // of the mode. The refusal shows that the program asks about the file itself first.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const Result r = Run(Small(file));
    ExpectRefusal(r, "image.png': permission denied");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(StatusOf(file).st_mode & 07777, 0444u);
    EXPECT_EQ(Listing(out), std::vector<std::string> { "image.png" });
}

// A folder that takes no new file: a new image is refused, an existing writable file is
// rewritten in place, as > does.
TEST_F(RenderCliAsUser, AClosedFolderTakesNoNewFileButItsFilesAreWritten)
{
    WriteAll(out / "image.raw", "old");
    const ino_t inode = StatusOf(out / "image.raw").st_ino;
    // Without write permission on the folder no name can be added, removed or renamed in it, while
    // the files already there can still be opened and written.
    ASSERT_EQ(::chmod(out.c_str(), 0555), 0);

    ExpectRefusal(Run(Small(out / "new.raw")), "new.raw': permission denied");
    const Result r = Run(Small(out / "image.raw"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        SameRaster(ReadAll(out / "image.raw"), AsRaw(Render({ .width = 3, .height = 2 })), 3, 4));
    // The same inode, although this file has a single name and would elsewhere be replaced by a
    // new one: rewriting in place is the only way left here.
    EXPECT_EQ(StatusOf(out / "image.raw").st_ino, inode);
    EXPECT_EQ(Listing(out), std::vector<std::string> { "image.raw" });
}

// The output folder is open and the color file is well formed, so the missing read permission is
// the only ground for refusal.
TEST_F(RenderCliAsUser, AColorFileTheUserMayNotReadIsRefused)
{
    WriteAll(in / "colors.dat", "ColorCount: 1\r\nColor01: 255\r\n");
    // Write permission without read, for the owner: the file exists and can be found, but opening
    // it for reading fails.
    ASSERT_EQ(::chmod((in / "colors.dat").c_str(), 0200), 0);
    const Result r =
        Run({ "--colors-file", (in / "colors.dat").string(), "-o", (out / "x.png").string() });
    ExpectRefusal(
        r, "cannot read color file '" + (in / "colors.dat").string() + "': permission denied");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Listing(out), std::vector<std::string> {});
}

} // namespace
