// GIMP palettes read and written, GIMP gradients written: the lines a palette may hold, the
// palettes Debian's GIMP ships, round trips, and every gradient checked against the rules of the
// GIMP gradient file.
#include "color_file_test_support.h"
#include "colorfile/color_file_formats.h"
#include "colorfile/gimp_files.h"

#include <charconv>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

// Entry i holds 0xC00000 + i, so entry 3 is 0xC00003 and no two entries are equal: a slot that a
// load touched, or left alone, can be told by its value. The count 9 is none of the results in the
// ReadsItsLines table, so a load that stored its own count would show.
ColorSet Prior()
{
    ColorSet set { 9, {} };
    for (std::size_t i = 0; i < set.colors.size(); ++i)
        set.colors[i] = static_cast<TColor>(0xC00000 + i);
    return set;
}

// Red sits in the lowest byte: Rgb(1, 2, 3) is 1 | 0x200 | 0x30000 = 0x030201. Nothing is masked,
// so a channel above 255 would spill into the next one; callers keep to 0 to 255.
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | g << 8 | b << 16;
}

// Color i is (i, 2i, 3i), which makes every entry different and its place in the file readable
// from its value. The blue channel passes 255 at i = 86, so at most 86 colors make a valid
// palette.
std::string Palette(int colors)
{
    std::string text = "GIMP Palette\nName: n\n";
    for (int i = 0; i < colors; ++i)
        text +=
            std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(3 * i) + "\tc\n";
    return text;
}

TEST(GimpPalette, ReadsItsLines)
{
    // Far longer than a palette line would normally be, so that a reader with a fixed line length
    // would cut it and take the rest for another line.
    const std::string longName(10000, 'x');
    const struct
    {
        const char* name;
        std::string text;
        int result;
        // The list may be shorter than the result: the cases of 20 colors give just the first one
        // or two, and only the listed entries are compared.
        std::vector<TColor> colors; // entries 0 on when the result is above 0
        std::string message; // "" none; else the designed text before " -> "
    } cases[] = {
        { "GIMP's own layout",
            "GIMP Palette\nName: Two\nColumns: 16\n#\n255   0   0\tRed\n  0 128 255\tSky blue\n", 2,
            { Rgb(255, 0, 0), Rgb(0, 128, 255) }, "" },
        { "CR LF, tabs, comments, blank lines anywhere",
            "GIMP Palette\r\n# a comment\r\n\r\n1\t2\t3\r\n   # indented\r\n4 5 6\r\n\r\n", 2,
            { Rgb(1, 2, 3), Rgb(4, 5, 6) }, "" },
        { "byte-order mark, no name, no last line end", "\xEF\xBB\xBFGIMP Palette\n7 8 9\n10 11 12",
            2, { Rgb(7, 8, 9), Rgb(10, 11, 12) }, "" },
        { "leading zeros and blanks before a color, a long name",
            "GIMP Palette\n 007 000 255 " + longName + "\n1 1 1\n", 2,
            { Rgb(7, 0, 255), Rgb(1, 1, 1) }, "" },
        { "exactly 20", Palette(20), 20, { Rgb(0, 0, 0), Rgb(1, 2, 3) }, "" },
        { "more than 20: the first 20", Palette(21), 20, { Rgb(0, 0, 0), Rgb(1, 2, 3) },
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が20色を超えています。最初の20色を読み込みました。" },
        { "a damaged line after the 21st color is not read", Palette(30) + "x\n", 20,
            { Rgb(0, 0, 0) },
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が20色を超えています。最初の20色を読み込みました。" },
        { "one color", Palette(1), -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が2色未満(1色)です。" },
        { "the header alone", "GIMP Palette\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が2色未満(0色)です。" },
        { "a channel above 255", "GIMP Palette\n1 2 3\n1 256 3\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの3行目の読み込みｴﾗｰが発生しました。" },
        { "two channels", "GIMP Palette\n1 2 3\r\n1 2\r\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの3行目の読み込みｴﾗｰが発生しました。" },
        { "a negative channel", "GIMP Palette\n-1 2 3\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの2行目の読み込みｴﾗｰが発生しました。" },
        { "a name glued to the blue", "GIMP Palette\nName: x\n1 2 3x\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの3行目の読み込みｴﾗｰが発生しました。" },
        { "words where a color belongs", "GIMP Palette\n1 2 3\nred green blue\n4 5 6\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの3行目の読み込みｴﾗｰが発生しました。" },
        { "a huge channel", "GIMP Palette\n1 2 99999999999999999999999\n", -1, {},
            "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの2行目の読み込みｴﾗｰが発生しました。" },
    };
    ScratchFolder folder;
    // Every case rewrites this one file; WriteBytes truncates it, so no bytes of a longer earlier
    // case remain.
    const fs::path file = folder / "in.gpl";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, c.text);
        ColorSet working = Prior();
        RecordingSink sink;
        EXPECT_EQ(LoadColorFile(file, working, sink), c.result);
        EXPECT_EQ(working.count, Prior().count) << "the count is the caller's to set";
        if (c.message.empty()) {
            // The streamed front() is evaluated only when the expectation fails, that is, when
            // there is a message to show; on an empty list it is not called.
            EXPECT_TRUE(sink.messages.empty()) << sink.messages.front();
        } else {
            // An assertion, not an expectation, because the next line indexes the list and must
            // not run when it is empty.
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], c.message + "\n -> " + Utf8(file));
        }
        // All entries are compared, including those a good line came before: "1 2 3" followed by
        // "1 256 3" must not leave the first color behind. The loader therefore may not store
        // colors in the caller's set until the whole palette is accepted.
        if (c.result <= 0) {
            EXPECT_EQ(working.colors, Prior().colors) << "a refused palette changes nothing";
            continue;
        }
        for (std::size_t i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(working.colors[i], c.colors[i]) << "entry " << i;
        // Entries past the loaded ones keep their old values: after a result of 2, entry 2 is
        // still 0xC00002. With a full palette the loop has nothing to check.
        for (int i = c.result; i < kMaxColors; ++i)
            EXPECT_EQ(working.colors[static_cast<std::size_t>(i)],
                Prior().colors[static_cast<std::size_t>(i)]);
    }
}

// A file that does not start with the palette's header is the designed reader's, exactly.
TEST(GimpPalette, OtherFilesReadAsDesigned)
{
    ScratchFolder folder;
    // No expected results are listed, because LoadColorSetting itself supplies them when it reads
    // the same file.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "the designed file", CreationStateFile() },
        { "a palette's colors without its header", "1 2 3\n4 5 6\n" },
        { "the header not at the start", "\nGIMP Palette\n1 2 3\n4 5 6\n" },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "in.gpl", c.text);
        // Both sets start alike, so comparing them whole also covers the entries that neither
        // reader touched. The path is the same for both as well, which lets the messages be
        // compared with their path line included.
        ColorSet designed = Prior(), read = Prior();
        RecordingSink designedSink, readSink;
        EXPECT_EQ(LoadColorFile(folder / "in.gpl", read, readSink),
            LoadColorSetting(folder / "in.gpl", designed, designedSink));
        EXPECT_EQ(read.colors, designed.colors);
        EXPECT_EQ(read.count, designed.count);
        EXPECT_EQ(readSink.messages, designedSink.messages);
    }
    // A missing file has no header to recognize, and it too must end in the designed reader's
    // message and -1.
    ColorSet working = Prior();
    RecordingSink sink;
    EXPECT_EQ(LoadColorFile(folder / "missing.gpl", working, sink), -1);
    EXPECT_EQ(sink.messages, std::vector<std::string> { LoadFailure(folder / "missing.gpl") });
}

// The colors of a palette line by line, as a plain second reading of GIMP's layout.
std::vector<TColor> PaletteColors(const std::string& text)
{
    std::vector<TColor> colors;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        unsigned r, g, b;
        // Lines such as Name:, Columns:, comments and blanks fail to yield three numbers and are
        // passed over, as is any text after the blue. The list is not cut at kMaxColors, so the
        // caller can tell a palette that is too long from one that just fits.
        if (fields >> r >> g >> b)
            colors.push_back(Rgb(r, g, b));
    }
    return colors;
}

// The independent count from PaletteColors decides which of three outcomes a file must have: below
// 2 colors it is refused with that count in the message, up to kMaxColors it loads silently, and
// above that the first ones load with a notice.
TEST(GimpPalette, EveryPaletteGimpShipsOpensOrIsRefused)
{
    const fs::path shipped = "/usr/share/gimp/2.0/palettes";
    if (!fs::is_directory(shipped))
        GTEST_SKIP() << shipped << " is missing (Debian's package gimp-data)";
    // Counted so that a folder without a single .gpl file fails at the end instead of passing with
    // nothing checked.
    int palettes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
        if (entry.path().extension() != ".gpl")
            continue;
        ++palettes;
        SCOPED_TRACE(entry.path().string());
        const std::vector<TColor> expected = PaletteColors(ReadBytes(entry.path()));
        ColorSet working = Prior();
        RecordingSink sink;
        const int result = LoadColorFile(entry.path(), working, sink);
        const fs::path& p = entry.path();
        if (expected.size() < 2) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(sink.messages,
                std::vector<std::string> { "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が2色未満("
                    + std::to_string(expected.size()) + "色)です。\n -> " + Utf8(p) });
            continue;
        }
        // A palette of 16 colors gives 16 here, one of 256 gives kMaxColors.
        const int taken = std::min<int>(static_cast<int>(expected.size()), kMaxColors);
        EXPECT_EQ(result, taken);
        if (expected.size() > static_cast<std::size_t>(kMaxColors)) {
            EXPECT_EQ(sink.messages,
                std::vector<std::string> { "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が20色を超えています。"
                                           "最初の20色を読み込みました。\n -> "
                    + Utf8(p) });
        } else {
            EXPECT_TRUE(sink.messages.empty());
        }
        for (int i = 0; i < taken; ++i)
            EXPECT_EQ(
                working.colors[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_GT(palettes, 0);
}

// The generator is taken by reference and moves on, so each call gives other colors. The mask
// keeps the three channel bytes only, since a palette line has no place for a fourth and such a
// color could not come back equal.
ColorSet RandomSet(std::mt19937& random, int count)
{
    ColorSet set = Prior();
    set.count = count;
    for (TColor& c : set.colors)
        c = static_cast<TColor>(random()) & 0xFFFFFFu;
    return set;
}

TEST(GimpPalette, WrittenPalettesReadBackToTheSameColors)
{
    ScratchFolder folder;
    // A fixed seed gives the same colors in every run, so a failure can be repeated.
    std::mt19937 random(29);
    // Starts at 2 because the reader refuses a palette with fewer colors.
    for (int count = 2; count <= kMaxColors; ++count) {
        SCOPED_TRACE(count);
        const ColorSet saved = RandomSet(random, count);
        RecordingSink sink;
        // The test must stop if a save fails: otherwise the load would read the file of the
        // previous count and report misleading differences. The sink is shared with the load, so
        // the check for no messages covers both.
        ASSERT_EQ(SaveColorFile(folder / "set.gpl", ColorFileFormat::GimpPalette,
                      saved.colors.data(), count, sink),
            1);
        ColorSet read = Prior();
        EXPECT_EQ(LoadColorFile(folder / "set.gpl", read, sink), count);
        EXPECT_TRUE(sink.messages.empty());
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(read.colors[static_cast<std::size_t>(i)],
                saved.colors[static_cast<std::size_t>(i)]);
    }
    // Checks the exact text: channels padded to three places, names numbered from 01, and CR and
    // LF in the title each turned into a space, hence the two spaces in "My  set". An unreplaced
    // line end would split the Name: line.
    const TColor two[] = { Rgb(255, 0, 0), Rgb(0, 128, 7) };
    EXPECT_EQ(FormatGimpPalette(two, 2, "My\r\nset"),
        "GIMP Palette\nName: My  set\nColumns: 0\n#\n255   0   0\tColor01\n  0 128   7\tColor02\n");
}

// ---- Gradients ----

struct Segment
{
    std::string left, middle, right; // as written, so that neighbours can be compared exactly
    double l, m, r;
    // The colors at the left and right end, each as red, green, blue, alpha.
    double c0[4], c1[4];
    // The last two come from the optional fields 14 and 15 and are 0 on a line of 13 fields.
    int type, color, leftType, rightType;
};

// The whole text must be a number: "0.5x" fails because parsing stops before the end, and empty
// text fails and returns 0. The failure is only recorded, so the caller carries on with whatever
// value was parsed.
double Number(const std::string& text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

// Checks `text` against the rules of a GIMP gradient file and returns its segments: the header
// line, a Name: line, the segment count, then exactly that many lines of 13 or 15 fields; the
// segments cover 0 to 1 in order, each starting where the one before ends, its middle between its
// ends; every color channel and alpha in [0, 1]; the type 0 to 4, the color model 0 to 2.
std::vector<Segment> GradientSegments(const std::string& text)
{
    // The rules are checked with EXPECT macros throughout, as the ASSERT ones can only be used in
    // functions returning void. A broken rule is thus reported and reading goes on where it can.
    std::vector<Segment> segments;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(text.ends_with('\n'));
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "GIMP Gradient");
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with("Name: ")) << line;
    std::getline(lines, line);
    const int count = static_cast<int>(Number(line));
    EXPECT_GE(count, 1);
    // The count is tested before getline, so the line after the last segment stays unread for the
    // check at the end. Running out of lines early also ends the loop and shows up as a wrong
    // number of segments.
    for (int i = 0; i < count && std::getline(lines, line); ++i) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        EXPECT_TRUE(f.size() == 13 || f.size() == 15) << line;
        // Fields up to f[12] are indexed below, so a short line ends the reading here.
        if (f.size() < 13)
            return segments;
        Segment s;
        s.left = f[0];
        s.middle = f[1];
        s.right = f[2];
        s.l = Number(f[0]);
        s.m = Number(f[1]);
        s.r = Number(f[2]);
        for (int k = 0; k < 4; ++k) {
            // Fields 3 to 6 are the left color and 7 to 10 the right one.
            s.c0[k] = Number(f[static_cast<std::size_t>(3 + k)]);
            s.c1[k] = Number(f[static_cast<std::size_t>(7 + k)]);
            EXPECT_TRUE(s.c0[k] >= 0 && s.c0[k] <= 1 && s.c1[k] >= 0 && s.c1[k] <= 1) << line;
        }
        s.type = static_cast<int>(Number(f[11]));
        s.color = static_cast<int>(Number(f[12]));
        s.leftType = f.size() == 15 ? static_cast<int>(Number(f[13])) : 0;
        s.rightType = f.size() == 15 ? static_cast<int>(Number(f[14])) : 0;
        EXPECT_TRUE(s.type >= 0 && s.type <= 4 && s.color >= 0 && s.color <= 2) << line;
        // The middle may lie on either end, but a segment without width is not allowed.
        EXPECT_TRUE(s.l <= s.m && s.m <= s.r && s.l < s.r) << line;
        if (segments.empty()) {
            EXPECT_EQ(s.l, 0.0) << line;
        } else {
            // Compared as text, without tolerance: 0.333333 beside 0.333334 would be a gap,
            // however small.
            EXPECT_EQ(s.left, segments.back().right) << line;
        }
        segments.push_back(s);
    }
    EXPECT_EQ(static_cast<int>(segments.size()), count);
    if (!segments.empty()) {
        EXPECT_EQ(segments.back().r, 1.0);
    }
    EXPECT_FALSE(std::getline(lines, line)) << "after the last segment: " << line;
    return segments;
}

TColor ColorOf(const double channels[4])
{
    const auto byte = [](double v) { return static_cast<TColor>(std::lround(v * 255.0)); };
    return byte(channels[0]) | byte(channels[1]) << 8 | byte(channels[2]) << 16;
}

TEST(GimpGradient, WrittenGradientsFollowTheFileRulesAndHoldExactlyTheColors)
{
    ScratchFolder folder;
    std::mt19937 random(28);
    for (int count = 2; count <= kMaxColors; ++count) {
        SCOPED_TRACE(count);
        const ColorSet saved = RandomSet(random, count);
        RecordingSink sink;
        // The blank in the file name is deliberate: the name without its extension must arrive
        // whole on the Name: line.
        ASSERT_EQ(SaveColorFile(folder / "My set.ggr", ColorFileFormat::GimpGradient,
                      saved.colors.data(), count, sink),
            1);
        const std::string text = ReadBytes(folder / "My set.ggr");
        EXPECT_TRUE(text.starts_with("GIMP Gradient\nName: My set\n"));
        const std::vector<Segment> segments = GradientSegments(text);
        // Each neighbouring pair of colors makes one segment: 3 colors give 0 to 0.5 and 0.5 to 1.
        // The test stops on a mismatch because the loop indexes by count.
        ASSERT_EQ(static_cast<int>(segments.size()), count - 1);
        for (int i = 0; i + 1 < count; ++i) {
            const Segment& s = segments[static_cast<std::size_t>(i)];
            // Evenly spaced, linear, RGB, the middle halfway, opaque, fixed end colors.
            EXPECT_NEAR(s.l, static_cast<double>(i) / (count - 1), 1e-6);
            EXPECT_NEAR(s.m, (s.l + s.r) / 2, 1e-6);
            EXPECT_EQ(s.type, 0);
            EXPECT_EQ(s.color, 0);
            EXPECT_EQ(s.leftType, 0);
            EXPECT_EQ(s.rightType, 0);
            EXPECT_EQ(s.c0[3], 1.0);
            EXPECT_EQ(s.c1[3], 1.0);
            // An inner color is checked twice, as the right end of one segment and the left end of
            // the next, so the gradient has no jump there.
            EXPECT_EQ(ColorOf(s.c0), saved.colors[static_cast<std::size_t>(i)]);
            EXPECT_EQ(ColorOf(s.c1), saved.colors[static_cast<std::size_t>(i + 1)]);
        }
    }
}

TEST(GimpGradient, GimpsOwnGradientsPassTheRuleCheck)
{
    const fs::path shipped = "/usr/share/gimp/2.0/gradients";
    if (!fs::is_directory(shipped))
        GTEST_SKIP() << shipped << " is missing (Debian's package gimp-data)";
    // The checker itself, on files GIMP wrote: a rule it applies that GIMP's files break would
    // make the check above worthless.
    int gradients = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
        if (entry.path().extension() != ".ggr")
            continue;
        ++gradients;
        SCOPED_TRACE(entry.path().string());
        // The returned segments are not needed; the expectations inside the call are the check.
        GradientSegments(ReadBytes(entry.path()));
    }
    EXPECT_GT(gradients, 0);
}

} // namespace
} // namespace orvanta::test
