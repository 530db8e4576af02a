// orvanta-render run as a user runs it: a separate process with arguments, judged by its exit
// status, its standard error, the bytes it writes and the files it leaves in the output folder.
#include "tests/cli/render_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orvanta;
using namespace orvanta::test;

namespace {

using RenderCli = RenderProcessTest;

std::vector<TColor> Rainbow()
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    return { committed.colors.begin(), committed.colors.begin() + committed.count };
}

struct Params
{
    int width = 200, height = 100;
    GradationDirection direction = Vertical;
    float cycle = 1.0f;
    bool reverse = false;
    float offset = 0.0f;
    std::vector<TColor> colors = Rainbow();
};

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
    std::vector<std::string> args;
    Params expected;
};

TEST_F(RenderCli, RawOutputIsTheEngineRaster)
{
    const std::vector<TColor> mono = { 0xFFFFFF, 0x000000 };
    const std::vector<TColor> marked = { 0xAA0000FF, 0x00FF00, 0x55FF0000 };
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
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == AsRaw(Render(c.expected)));
    }
}

// cycle and offset go through the window's number reading and are narrowed to single precision;
// the user's locale plays no part.
TEST_F(RenderCli, NumbersAreReadAsTheWindowReadsItsLabels)
{
    const RasterCase cases[] = {
        { "leading point", { "--cycle", ".5" }, { .cycle = 0.5f } },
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
        Params expected = c.expected;
        expected.direction = Horizontal;
        const Result r = Run(args, { .environment = { { "LC_ALL", "de_DE.UTF-8" } } });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == AsRaw(Render(expected)));
    }
}

TEST_F(RenderCli, ColorsComeFromAListOrAColorSettingFile)
{
    // Three records declared, five held: the declared count wins.
    WriteAll(in / "three.dat",
        "ColorCount: 3\r\nColor01: 255\r\nColor02: 65280\r\n"
        "Color03: 16711680\r\nColor04: 0\r\nColor05: 16777215\r\n");
    std::string twenty = "ColorCount: 25\r\n";
    for (int i = 0; i < 25; ++i)
        twenty += "Color: " + std::to_string(i * 40000) + "\r\n";
    WriteAll(in / "many.dat", twenty);
    std::vector<TColor> ramp;
    for (int i = 0; i < 20; ++i)
        ramp.push_back(static_cast<TColor>(i * 40000));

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
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), { "--direction", "2", "--format", "raw", "-o", "-" });
        Params expected = c.expected;
        expected.direction = DiagonalDownRight;
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == AsRaw(Render(expected)));
    }
}

// ---------------------------------------------------------------------------------------------
// Files and formats

TEST_F(RenderCli, EachFormatCarriesTheRaster)
{
    const Params p { .width = 37,
        .height = 23,
        .direction = DiagonalDownLeft,
        .cycle = 2.5f,
        .colors = { 0xAA0000FF, 0x00FF00, 0x55FF0000 } };
    const std::vector<TColor> raster = Render(p);
    const std::vector<std::string> base = { "--width", "37", "--height", "23", "--direction", "3",
        "--cycle", "2.5", "--colors", "-1442840321,65280,1442775040" };
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r;
    };

    // raw keeps the top byte; ppm and png drop it.
    EXPECT_TRUE(run({ "--format", "raw", "-o", "-" }).out == AsRaw(raster));
    EXPECT_TRUE(run({ "--format", "ppm", "-o", "-" }).out == "P6\n37 23\n255\n" + AsRgb(raster));
    EXPECT_TRUE(DecodePng(run({ "--format", "png", "-o", "-" }).out, 37, 23) == AsRgb(raster));
    EXPECT_TRUE(DecodeBmp(run({ "--format", "bmp", "-o", "-" }).out, 37, 23) == AsRgb(raster));
    for (const char* level : { "0", "1", "9" }) {
        EXPECT_TRUE(
            DecodePng(run({ "--png-level", level, "-o", "-" }).out, 37, 23) == AsRgb(raster));
    }

    // Into files, the format follows the extension unless --format says otherwise.
    run({ "-o", (out / "a.PPM").string() });
    run({ "-o", (out / "b.raw").string() });
    run({ "-o", (out / "c.png").string() });
    run({ "-o", (out / "d.image").string() });
    run({ "--format", "ppm", "-o", (out / "e.png").string() });
    run({ "-o", (out / "f.Bmp").string() });
    EXPECT_TRUE(ReadAll(out / "a.PPM") == "P6\n37 23\n255\n" + AsRgb(raster));
    EXPECT_TRUE(ReadAll(out / "b.raw") == AsRaw(raster));
    EXPECT_TRUE(DecodePng(ReadAll(out / "c.png"), 37, 23) == AsRgb(raster));
    EXPECT_TRUE(DecodePng(ReadAll(out / "d.image"), 37, 23) == AsRgb(raster));
    EXPECT_TRUE(ReadAll(out / "e.png") == "P6\n37 23\n255\n" + AsRgb(raster));
    EXPECT_TRUE(DecodeBmp(ReadAll(out / "f.Bmp"), 37, 23) == AsRgb(raster));
    EXPECT_EQ(Listing(out),
        (std::vector<std::string> { "a.PPM", "b.raw", "c.png", "d.image", "e.png", "f.Bmp" }));
}

TEST_F(RenderCli, LargestSidesAreAccepted)
{
    const Result r = Run(
        { "--width", "16384", "--height", "1", "--direction", "1", "--format", "raw", "-o", "-" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == AsRaw(Render({ .width = 16384, .height = 1, .direction = Horizontal })));

    // Wide rows make bands of a few rows: this PNG is written in several of them.
    const Result png =
        Run({ "--width", "16384", "--height", "37", "--direction", "SineXY", "-o", "-" });
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_TRUE(DecodePng(png.out, 16384, 37)
        == AsRgb(Render({ .width = 16384, .height = 37, .direction = SineXY })));
}

TEST_F(RenderCli, ReplacesAnExistingFileKeepingItsPermissionsAndLinks)
{
    WriteAll(out / "image.raw", "old");
    ::chmod((out / "image.raw").c_str(), 0640);
    fs::create_symlink("image.raw", out / "link.raw");

    ASSERT_EQ(
        Run({ "--width", "3", "--height", "2", "-o", (out / "link.raw").string() }).status, 0);
    EXPECT_TRUE(fs::is_symlink(out / "link.raw"));
    EXPECT_TRUE(ReadAll(out / "image.raw") == AsRaw(Render({ .width = 3, .height = 2 })));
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
    const Result r =
        Run({ "--width", "20", "--height", "10", "--format", "raw", "-o", fifo.string() });
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(received == AsRaw(Render({ .width = 20, .height = 10 })));
    EXPECT_EQ(Listing(out), std::vector<std::string> { "pipe" });
}

// ---------------------------------------------------------------------------------------------
// Refusals: one line on standard error, a non-zero exit, nothing written, nothing left behind.

void ExpectRefusal(const Result& r, const std::string& mentions)
{
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("orvanta-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
}

TEST_F(RenderCli, RefusesBadInput)
{
    WriteAll(in / "empty.dat", "");
    WriteAll(in / "short.dat", "ColorCount: 5\r\nColor01: 1\r\nColor02: 2\r\nColor03: 3\r\n");
    WriteAll(in / "zero.dat", "ColorCount: 0\r\nColor01: 1\r\nColor02: 2\r\n");
    WriteAll(in / "negative.dat", "ColorCount: -1\r\nColor01: 1\r\n");
    fs::create_directory(in / "folder.dat");
    const std::string target = (out / "image.png").string();
    std::string twentyOne = "1";
    for (int i = 2; i <= 21; ++i)
        twentyOne += "," + std::to_string(i);

    struct Case
    {
        std::vector<std::string> args;
        std::string mentions;
    };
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
        { { "--cycle", "inf" }, "--cycle" },
        { { "--cycle", "nan" }, "--cycle" },
        { { "--offset", "1e999" }, "--offset" },
        { { "--cycle", "1e39" }, "--cycle" },
        { { "--offset", "0,25" }, "--offset" },
        { { "--colors-file", (in / "empty.dat").string() }, "empty.dat" },
        { { "--colors-file", (in / "short.dat").string() }, "short.dat" },
        { { "--colors-file", (in / "zero.dat").string() }, "zero.dat" },
        { { "--colors-file", (in / "negative.dat").string() }, "negative.dat" },
        { { "--colors-file", (in / "folder.dat").string() }, "folder.dat" },
        { { "--colors-file", (in / "missing.dat").string() }, "missing.dat" },
        { { "--colors", "1,,2" }, "--colors" },
        { { "--colors", "" }, "--colors" },
        { { "--colors", "#GGGGGG" }, "#GGGGGG" },
        { { "--colors", "#FFF" }, "#FFF" },
        { { "--colors", "4294967296" }, "4294967296" },
        { { "--colors", twentyOne }, "--colors" },
        { { "--colors", "1", "--colors-file", (in / "zero.dat").string() }, "--colors" },
        { { "--format", "gif" }, "gif" },
        { { "--format", "PNG " }, "--format" },
        { { "--png-level", "10" }, "--png-level" },
        { { "--png-level", "-1" }, "--png-level" },
        { { "--png-level", "fast" }, "--png-level" },
        { { "--bogus" }, "--bogus" },
        { { "--reverse=yes" }, "--reverse" },
        { { "extra" }, "extra" },
        { { "-o", (out / "missing" / "image.png").string() }, "missing" },
        { { "-o", out.string() }, "folder" },
        { { "-o", "" }, "-o" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "-o", target };
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        ExpectRefusal(Run(args), c.mentions);
        EXPECT_EQ(Listing(out), std::vector<std::string> {});
    }

    // Without an output, or with an option missing its value at the end.
    ExpectRefusal(Run({ "--width", "300" }), "-o");
    ExpectRefusal(Run({ "-o", target, "--cycle" }), "--cycle");
    EXPECT_EQ(Listing(out), std::vector<std::string> {});
}

// A write that fails midway leaves neither the temporary file nor a partial image, and an
// existing file keeps its old contents.
TEST_F(RenderCli, FailedWriteLeavesNothingBehind)
{
    WriteAll(out / "kept.raw", "old contents");
    const RunSettings limited { .fileSizeLimit = 100000 };
    for (const char* name : { "new.raw", "kept.raw" }) {
        SCOPED_TRACE(name);
        const Result r = Run({ "--width", "1000", "--height", "1000", "--direction", "radial", "-o",
                                 (out / name).string() },
            limited);
        ExpectRefusal(r, name);
        EXPECT_EQ(Listing(out), std::vector<std::string> { "kept.raw" });
        EXPECT_EQ(ReadAll(out / "kept.raw"), "old contents");
    }
}

TEST_F(RenderCli, FailedWriteToStandardOutputIsReported)
{
    ExpectRefusal(Run({ "-o", "-" }, { .standardOutput = "/dev/full" }), "standard output");
}

TEST_F(RenderCli, HelpPrintsTheUsage)
{
    const Result r = Run({ "--help" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: orvanta-render", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--colors-file"), std::string::npos);
}

} // namespace
