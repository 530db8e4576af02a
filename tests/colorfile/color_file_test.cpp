/*
 * Runs the color setting file code against scratch folders and checks the outcome from outside:
 * the returned count or -1, the messages in the sink, the bytes on disk and the color sets
 * afterwards. Loads start from a set filled with marker values, so an entry that was wrongly
 * touched or left alone shows up. Saving comes first, then reading through a table of file
 * contents, then the start-up path, which loads colorset.dat, shows and commits a good one and
 * rewrites a bad one. The last part checks failures as report kinds with values, and how their
 * texts are filled in.
 */
#include "color_file_test_support.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/device_nodes.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

// Spelled out here instead of being taken from the loader, so a changed preset fails the read
// cases.
constexpr std::array<TColor, 10> kRainbow = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
    0xFF0000, 0xFF0080, 0xFF80FF, 0xFFFFFF, 0x000000 };

// The working copy a load starts from: values no file below contains.
ColorSet PriorWorkingSet()
{
    // The count 5 differs from the preset's 7, which tells a load that left the count alone from
    // one that applied the preset.
    ColorSet set { 5, {} };
    // Each entry gets its own value, so a color stored one place off is noticed too.
    for (std::size_t i = 0; i < set.colors.size(); ++i)
        set.colors[i] = static_cast<TColor>(0xA00000 + i);
    return set;
}

// CreateColorSets fills both copies in one call; the working one is dropped here.
ColorSet CreationCommittedSet()
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    return committed;
}

// Compares the entries past the count as well, because loading and saving also handle those.
void ExpectSameSet(const ColorSet& actual, const ColorSet& expected)
{
    EXPECT_EQ(actual.count, expected.count);
    for (std::size_t i = 0; i < expected.colors.size(); ++i)
        EXPECT_EQ(actual.colors[i], expected.colors[i]) << "entry " << i;
}

// The declared count and the number of color lines are independent, which is how the tests build
// files that promise too much or too little. RecordLines("\r\n", 5, Numbers(1, 3)) declares 5 but
// ends after "Color03: 3". Labels are padded to two digits: Color09, then Color10.
std::string RecordLines(const std::string& eol, int count, const std::vector<std::string>& values)
{
    std::string text = "ColorCount: " + std::to_string(count) + eol;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t label = i + 1;
        text += "Color" + std::string(label < 10 ? "0" : "") + std::to_string(label) + ": "
            + values[i] + eol;
    }
    return text;
}

// Gives n consecutive numbers as text: Numbers(11, 20) runs from "11" to "30".
std::vector<std::string> Numbers(int first, int n)
{
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i)
        values.push_back(std::to_string(first + i));
    return values;
}

// ---------------------------------------------------------------------------------------------
// Writing

class ColorFileLocale : public ::testing::TestWithParam<const char*>
{
protected:
    // The "C" case keeps the locale as it is. A skip in SetUp also keeps the test body from
    // running.
    void SetUp() override
    {
        if (std::string(GetParam()) == "C")
            return;
        m_locale.emplace();
        if (!m_locale->active())
            GTEST_SKIP() << DecimalCommaLocale::skipReason();
        // Proves that the locale really took hold; otherwise the decimal comma case could pass
        // without testing anything.
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    }
    // Ends the locale with each test, so it can't leak into the next. In the "C" case the optional
    // is empty and this does nothing.
    void TearDown() override { m_locale.reset(); }

private:
    std::optional<DecimalCommaLocale> m_locale;
};

// The same bytes are expected under both locales: the file format must not follow the locale's way
// of writing numbers.
TEST_P(ColorFileLocale, CreationStateWritesTheExampleFileByteForByte)
{
    ScratchFolder folder;
    const ColorSet working = CreationWorkingSet();
    RecordingSink sink;
    WriteBytes(folder / "a.dat", std::string(5000, 'x')); // longer than the result: truncated

    EXPECT_EQ(SaveColorSetting(folder / "a.dat", working.colors.data(), working.count, sink), 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ReadBytes(folder / "a.dat"), CreationStateFile());
}

// Saves, loads over marker values and compares all entries, even for the set whose count is 1.
// That passes only if a save writes the entries beyond the count too.
TEST_P(ColorFileLocale, WrittenFilesReadBackUnchanged)
{
    ColorSet extremes { 20, {} };
    // Values around the sign bit: the file holds signed 32-bit numbers, so 0xFFFFFFFF has to
    // travel as -1 and 0x80000000 as -2147483648.
    const std::array<TColor, 6> edge = { 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x01FFFFFF, 0, 1 };
    for (std::size_t i = 0; i < extremes.colors.size(); ++i)
        extremes.colors[i] = i < edge.size() ? edge[i] : static_cast<TColor>(i * 1234567u);
    ColorSet single = extremes;
    single.count = 1;
    const std::vector<std::pair<const char*, ColorSet>> sets = { { "creation state",
                                                                     CreationWorkingSet() },
        { "extreme values, full", extremes }, { "one color", single } };

    ScratchFolder folder;
    for (const auto& [name, saved] : sets) {
        SCOPED_TRACE(name);
        RecordingSink sink;
        ASSERT_EQ(SaveColorSetting(folder / "set.dat", saved.colors.data(), saved.count, sink), 1);
        ColorSet loaded = PriorWorkingSet();
        EXPECT_EQ(LoadColorSetting(folder / "set.dat", loaded, sink), saved.count);
        EXPECT_TRUE(sink.messages.empty());
        // A load returns the count but doesn't store it on success, so it is put in by hand before
        // the comparison.
        loaded.count = saved.count;
        ExpectSameSet(loaded, saved);
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "decimal comma" with
// its space can't serve as one.
INSTANTIATE_TEST_SUITE_P(
    , ColorFileLocale, ::testing::Values("C", "decimal comma"), [](const auto& param) {
        return std::string(param.param) == "C" ? "CLocale" : "DecimalCommaLocale";
    });

TEST(ColorFileSave, WritesNegativeEntriesAsSignedNumbers)
{
    ScratchFolder folder;
    ColorSet set = CreationWorkingSet();
    set.colors[0] = 0xFFFFFFFF;
    set.colors[19] = 0x80000000;
    RecordingSink sink;
    ASSERT_EQ(SaveColorSetting(folder / "a.dat", set.colors.data(), set.count, sink), 1);
    const std::string text = ReadBytes(folder / "a.dat");
    // The line ends on both sides make this match a whole line: "-1" can't be found as the start
    // of a longer number.
    EXPECT_NE(text.find("\r\nColor01: -1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nColor20: -2147483648\r\n"), std::string::npos);
}

// Each failure is told with the system's reason after the designed lines.
TEST(ColorFileSave, UnwritableTargetsAreReportedWithTheReasonAndNeverSucceed)
{
    ScratchFolder folder;
    struct Target
    {
        const char* name;
        fs::path path;
        // The errno expected both as the reason within the message and as the code in the sink's
        // failures.
        int error;
    };
    std::vector<Target> targets = {
        { "inside a missing folder", folder / "missing" / "a.dat", ENOENT },
        { "a folder", folder.path(), EISDIR },
        { "inside a missing Japanese folder", folder / u8"色の設定" / u8"虹色.dat", ENOENT },
    };
    // Every write fails there, the open does not: the failure shows only when the data goes out.
    if (const auto full = MakeDevice(folder.path(), kFullDevice))
        targets.push_back({ "a full disk", *full, ENOSPC });
    else
        std::cout << "The full disk is left out: " << kNoDevices << '\n';

    const ColorSet set = CreationWorkingSet();
    for (const auto& [name, target, error] : targets) {
        SCOPED_TRACE(name);
        RecordingSink sink;
        EXPECT_EQ(SaveColorSetting(target, set.colors.data(), set.count, sink), -1);
        EXPECT_EQ(sink.messages, std::vector<std::string> { SaveFailure(target, error) });
        // The path and the errno are also recorded apart from the text, so both are checked
        // without depending on its wording.
        EXPECT_EQ(sink.failures, (std::vector<FileFailure> { { target, error } }));
    }
}

TEST(ColorFileSave, JapaneseNamesWork)
{
    ScratchFolder folder;
    fs::create_directories(folder / u8"色の設定");
    // Mixes half-width katakana, kanji and a space in one name.
    const fs::path file = folder / u8"色の設定" / u8"ﾓﾉｸﾛ 虹色.dat";
    const ColorSet set = CreationWorkingSet();
    RecordingSink sink;
    ASSERT_EQ(SaveColorSetting(file, set.colors.data(), set.count, sink), 1);
    ColorSet loaded = PriorWorkingSet();
    // 7 is the count of the creation state saved just above.
    EXPECT_EQ(LoadColorSetting(file, loaded, sink), 7);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ReadBytes(file), CreationStateFile());
}

// ---------------------------------------------------------------------------------------------
// Reading

// What a load leaves behind: the values read into entries 0 on, then, on a read error, the
// rainbow preset over entries 0 to 9 with count 7.
struct ReadCase
{
    const char* name;
    std::string content;
    // What LoadColorSetting returns: -1 on a read error, otherwise the declared count cut to 20.
    // Zero and negative counts are passed on as they are, so a file declaring -3 gives -3.
    int result;
    std::vector<std::string> messages;
    // The colors stored before reading stopped, on errors as well. Entries not covered here keep
    // the marker value, unless the preset goes over them.
    std::vector<TColor> read;
};

const std::string kCountError = "'Color Count' read error.";
// The number counts colors from 1 and names the record that failed: 5 declared with 3 present
// gives No.4.
std::string ColorError(int number)
{
    return "'色設定'-No." + std::to_string(number) + "の読み込みｴﾗｰが発生しました。";
}

// The counterpart of Numbers as color values, for the expected side of a case: Sequence(101, 12)
// matches a file made with Numbers(101, 12).
std::vector<TColor> Sequence(TColor first, int n)
{
    std::vector<TColor> values;
    for (int i = 0; i < n; ++i)
        values.push_back(first + static_cast<TColor>(i));
    return values;
}

// Builds words around the length limit: 4096 characters are still read, 4097 are an error.
std::string LongWord(std::size_t length)
{
    return std::string(length, 'W');
}

// The cases pin down the format: a file is a series of pairs, a word and then a number, split by
// any white space. The first number is the count, the next ones are colors, and the words
// themselves don't matter. Reading goes on past the declared count, up to 20 colors. A bad record
// is an error only within the declared count: 1 declared with 7, 2147483648, 9 gives result 1 and
// stores just the 7.
std::vector<ReadCase> ReadCases()
{
    // The length is passed because the fourth byte is zero; without it the string would end after
    // three bytes.
    const std::string kNoise = std::string("\x01\xff\x80\x00\x7f", 5);
    const std::vector<std::string> values20 = Numbers(1, 20);
    // Two cases to keep in mind when changing the reader: in "5x 6" the number ends at the x,
    // which becomes the word before 6, so the colors are 5 and 6. A declared 25 is cut to 20
    // before the colors are checked, so 25 with 20 colors is accepted, while 25 with 3 fails at
    // No.4.
    return {
        // Accepted files
        { "declares 3 with 3 colors", RecordLines("\r\n", 3, Numbers(1, 3)), 3, {}, { 1, 2, 3 } },
        { "declares 3 with 20 colors", RecordLines("\r\n", 3, values20), 3, {}, Sequence(1, 20) },
        { "25 color lines: the first 20", RecordLines("\r\n", 20, Numbers(1, 25)), 20, {},
            Sequence(1, 20) },
        { "declares 0 with 20 colors", RecordLines("\r\n", 0, values20), 0, {}, Sequence(1, 20) },
        { "declares -3 with 2 colors", RecordLines("\r\n", -3, Numbers(1, 2)), -3, {}, { 1, 2 } },
        { "declares 0, first color not a number", RecordLines("\r\n", 0, { "red", "2" }), 0, {},
            {} },
        { "declares 25 with 20 colors: limited to 20", RecordLines("\r\n", 25, values20), 20, {},
            Sequence(1, 20) },
        { "declares the largest count with 20 colors", RecordLines("\r\n", 2147483647, values20),
            20, {}, Sequence(1, 20) },
        { "LF line ends", RecordLines("\n", 3, Numbers(1, 3)), 3, {}, { 1, 2, 3 } },
        { "CR line ends", RecordLines("\r", 3, Numbers(1, 3)), 3, {}, { 1, 2, 3 } },
        { "no line end after the last value", "ColorCount: 2\r\nColor01: 1\r\nColor02: 2", 2, {},
            { 1, 2 } },
        { "other words, several records on a line", "n 3 a 1\tb\t2 \r\n\r\n c \v\f 3", 3, {},
            { 1, 2, 3 } },
        { "Japanese and binary bytes as words", "色数 2 \x80" + kNoise + "\xff 1 虹 2", 2, {},
            { 1, 2 } },
        { "words of 127, 128 and 4096 characters",
            LongWord(127) + " 3 " + LongWord(128) + " 1 " + LongWord(4096) + " 2 x 3", 3, {},
            { 1, 2, 3 } },
        { "a value of 4096 digits", "n 1 c " + std::string(4095, '0') + "7", 1, {}, { 7 } },
        { "negative, signed and zero-padded values",
            RecordLines("\r\n", 4, { "-1", "-2147483648", "+5", "0000000000000000000000255" }), 4,
            {}, { 0xFFFFFFFF, 0x80000000, 5, 255 } },
        { "the largest 32-bit values", RecordLines("\r\n", 2, { "2147483647", "-2147483648" }), 2,
            {}, { 0x7FFFFFFF, 0x80000000 } },
        { "trailing garbage after 20 records",
            RecordLines("\r\n", 20, values20) + kNoise + " 99999999999999 ColorCount:", 20, {},
            Sequence(1, 20) },
        { "a value beyond 32 bits after the declared colors",
            RecordLines("\r\n", 1, { "7", "2147483648", "9" }), 1, {}, { 7 } },
        { "letters glued to a value start the next word", "ColorCount: 1 Color01: 5x 6", 1, {},
            { 5, 6 } },

        // Read errors
        { "empty file", "", -1, { kCountError, kApplyingDefaultColors }, {} },
        { "white space only", " \r\n\t\r\n", -1, { kCountError, kApplyingDefaultColors }, {} },
        { "a word without a number", "ColorCount:", -1, { kCountError, kApplyingDefaultColors },
            {} },
        { "a label glued to its value", "ColorCount:7\r\nColor01: 1\r\n", -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "count not a number", "ColorCount: seven\r\n", -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "a sign without digits", "ColorCount: - 7", -1, { kCountError, kApplyingDefaultColors },
            {} },
        { "count beyond 32 bits", "ColorCount: 2147483648 Color01: 1", -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "count below 32 bits", "ColorCount: -2147483649 Color01: 1", -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "count of 40 digits", "ColorCount: " + std::string(40, '9'), -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "declares 5 with 3 colors", RecordLines("\r\n", 5, Numbers(1, 3)), -1,
            { ColorError(4), kApplyingDefaultColors }, { 1, 2, 3 } },
        { "declares 25 with 3 colors", RecordLines("\r\n", 25, Numbers(1, 3)), -1,
            { ColorError(4), kApplyingDefaultColors }, { 1, 2, 3 } },
        { "declares 20 with 12 colors: read entries beyond the preset stay",
            RecordLines("\r\n", 20, Numbers(101, 12)), -1,
            { ColorError(13), kApplyingDefaultColors }, Sequence(101, 12) },
        { "declares 1, first color not a number", RecordLines("\r\n", 1, { "red" }), -1,
            { ColorError(1), kApplyingDefaultColors }, {} },
        { "a word of 4097 characters", "n 3 c 1 " + LongWord(4097) + " 2 c 3", -1,
            { ColorError(2), kApplyingDefaultColors }, { 1 } },
        { "a count word of 4097 characters", LongWord(4097) + " 3 c 1", -1,
            { kCountError, kApplyingDefaultColors }, {} },
        { "a value of 4097 digits", "n 1 c " + std::string(4096, '0') + "7", -1,
            { ColorError(1), kApplyingDefaultColors }, {} },
        { "a color beyond 32 bits", RecordLines("\r\n", 3, { "1", "4294967295", "3" }), -1,
            { ColorError(2), kApplyingDefaultColors }, { 1 } },
    };
}

// GoogleTest finds this function by its name and argument type. Without it, a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorFileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ColorFileRead, ResultMessagesAndWorkingCopy)
{
    const ReadCase& c = GetParam();
    ScratchFolder folder;
    WriteBytes(folder / "in.dat", c.content);

    // Builds the expected set in the order the loader changes it: marker values, then the colors
    // read, then on an error the preset. With 12 colors read from 101 on and then an error,
    // entries 0 to 9 hold the rainbow, 10 and 11 keep 111 and 112, and the rest keep their
    // markers.
    ColorSet expected = PriorWorkingSet();
    for (std::size_t i = 0; i < c.read.size(); ++i)
        expected.colors[i] = c.read[i];
    // On success the expected count stays at the marker 5, since storing the returned count is
    // left to the caller.
    if (c.result == -1) {
        std::copy(kRainbow.begin(), kRainbow.end(), expected.colors.begin());
        expected.count = 7;
    }

    ColorSet working = PriorWorkingSet();
    RecordingSink sink;
    EXPECT_EQ(LoadColorSetting(folder / "in.dat", working, sink), c.result);
    EXPECT_EQ(sink.messages, c.messages);
    ExpectSameSet(working, expected);
}

// Each character that isn't a letter or digit becomes an underscore. The results must stay unique,
// so two case names can't differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(, ColorFileRead, ::testing::ValuesIn(ReadCases()), [](const auto& param) {
    std::string name;
    for (const char ch : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Unlike a read error, a file that can't be opened doesn't bring in the preset, although both
// return -1: the working copy keeps its colors and its count.
TEST(ColorFileLoad, UnopenableFilesChangeNothing)
{
    ScratchFolder folder;
    fs::create_directories(folder / "a folder.dat");
    const struct
    {
        const char* name;
        fs::path source;
        int error; // beside the message
    } sources[] = {
        { "missing file", folder / "missing.dat", ENOENT },
        { "missing Japanese file", folder / u8"虹色.dat", ENOENT },
        { "a folder", folder / "a folder.dat", EISDIR },
    };
    for (const auto& [name, source, error] : sources) {
        SCOPED_TRACE(name);
        ColorSet working = PriorWorkingSet();
        RecordingSink sink;
        EXPECT_EQ(LoadColorSetting(source, working, sink), -1);
        EXPECT_EQ(sink.messages, std::vector<std::string> { LoadFailure(source) });
        // The load message names only the path; the reason is found just in the recorded failure.
        EXPECT_EQ(sink.failures, (std::vector<FileFailure> { { source, error } }));
        ExpectSameSet(working, PriorWorkingSet());
    }
}

// Files that never end, or fail as they are read: each ends in the count error at once.
TEST(ColorFileLoad, EndlessAndFailingFilesAreCountErrors)
{
    // Zero bytes aren't white space, so the first word of an endless file never ends and only the
    // length limit stops it. Reading /proc/self/mem at its start fails, and pagemap refuses reads
    // that aren't a multiple of 8 bytes.
    const std::vector<std::pair<const char*, fs::path>> sources = {
        { "endless zero bytes", "/dev/zero" }, { "a full disk, read", "/dev/full" },
        { "an I/O error on the first read", "/proc/self/mem" },
        { "a kernel file with fixed read sizes", "/proc/self/pagemap" }
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        // A missing source counts as a failure, not a skip, and the loop still runs the others.
        if (!fs::exists(source)) {
            ADD_FAILURE() << source << " is missing on this system";
            continue;
        }
        ColorSet working = PriorWorkingSet();
        RecordingSink sink;
        EXPECT_EQ(LoadColorSetting(source, working, sink), -1);
        EXPECT_EQ(
            sink.messages, (std::vector<std::string> { kCountError, kApplyingDefaultColors }));
        EXPECT_EQ(working.count, 7);
    }
}

// A file must start with a word, and digits count as one. This one is 10485760 characters long
// without a break, so it passes the length limit before any count is reached.
TEST(ColorFileLoad, TenMegabytesWithoutWhiteSpaceIsACountError)
{
    ScratchFolder folder;
    WriteBytes(folder / "big.dat", std::string(10 * 1024 * 1024, '7'));
    ColorSet working = PriorWorkingSet();
    RecordingSink sink;
    EXPECT_EQ(LoadColorSetting(folder / "big.dat", working, sink), -1);
    EXPECT_EQ(sink.messages, (std::vector<std::string> { kCountError, kApplyingDefaultColors }));
    EXPECT_EQ(working.count, 7);
}

// ---------------------------------------------------------------------------------------------
// Start-up

struct StartUp
{
    ScratchFolder folder;
    ColorSet working = CreationWorkingSet();
    ColorSet committed = CreationCommittedSet();
    RecordingSink sink;
    // Counts the calls of the display hook: one for a good file, none when the file is created,
    // rewritten or can't be opened.
    int displayUpdates = 0;
    // Copies of both sets taken inside the hook. They let a test check the order: at display time
    // the working set is already new and the committed one still old.
    ColorSet committedAtDisplay {};
    ColorSet workingAtDisplay {};

    fs::path file() const { return folder / "colorset.dat"; }
    void run() { run(folder.path()); }
    void run(const fs::path& programFolder)
    {
        LoadDefaultColorSetting(programFolder, working, committed, sink, [this] {
            ++displayUpdates;
            workingAtDisplay = working;
            committedAtDisplay = committed;
        });
    }
};

// A missing file is the normal first start: it is written from the working set, with no message
// and no display update.
TEST(ColorFileStartUp, MissingFileIsCreatedSilently)
{
    StartUp s;
    s.run();
    EXPECT_TRUE(s.sink.messages.empty());
    EXPECT_EQ(ReadBytes(s.file()), CreationStateFile());
    EXPECT_EQ(s.displayUpdates, 0);
    ExpectSameSet(s.working, CreationWorkingSet());
    ExpectSameSet(s.committed, CreationCommittedSet());
}

TEST(ColorFileStartUp, MissingFileInAJapaneseFolderIsCreated)
{
    StartUp s;
    const fs::path programFolder = s.folder / u8"オルヴァンタ 色";
    fs::create_directories(programFolder);
    s.run(programFolder);
    EXPECT_TRUE(s.sink.messages.empty());
    EXPECT_EQ(ReadBytes(programFolder / "colorset.dat"), CreationStateFile());
}

TEST(ColorFileStartUp, GoodFileIsShownThenCommitted)
{
    StartUp s;
    // Declares 4 colors but holds 20, from 11 to 30. The working set takes all 20, the committed
    // one only the first 4.
    const std::string content = RecordLines("\r\n", 4, Numbers(11, 20));
    WriteBytes(s.file(), content);
    s.run();

    ColorSet expected = CreationWorkingSet();
    expected.count = 4;
    for (std::size_t i = 0; i < 20; ++i)
        expected.colors[i] = static_cast<TColor>(11 + i);
    EXPECT_TRUE(s.sink.messages.empty());
    ExpectSameSet(s.working, expected);
    ASSERT_EQ(s.displayUpdates, 1);
    ExpectSameSet(s.workingAtDisplay, expected);
    ExpectSameSet(s.committedAtDisplay, CreationCommittedSet());

    ColorSet committed = CreationCommittedSet(); // the reserve of the committed copy stays
    committed.count = 4;
    for (std::size_t i = 0; i < 4; ++i)
        committed.colors[i] = static_cast<TColor>(11 + i);
    ExpectSameSet(s.committed, committed);
    // A good file is only read; start-up doesn't write it again.
    EXPECT_EQ(ReadBytes(s.file()), content);
}

// The preset applied after the read error equals the creation state, so the rewritten file and the
// working set both match it. Nothing is shown or committed.
TEST(ColorFileStartUp, DamagedFileIsRewrittenWithTheRainbow)
{
    StartUp s;
    WriteBytes(s.file(), RecordLines("\r\n", 5, Numbers(1, 3)));
    s.run();
    EXPECT_EQ(
        s.sink.messages, (std::vector<std::string> { ColorError(4), kApplyingDefaultColors }));
    EXPECT_EQ(ReadBytes(s.file()), CreationStateFile());
    EXPECT_EQ(s.displayUpdates, 0);
    ExpectSameSet(s.working, CreationWorkingSet());
    ExpectSameSet(s.committed, CreationCommittedSet());
}

// A count of 0 is no read error, so there is no message and no preset. The working set keeps its
// count of 7 but already holds the 20 colors read, and the rewrite saves just that. The committed
// set stays as it was.
TEST(ColorFileStartUp, EmptyCountIsRewrittenWithTheColorsRead)
{
    StartUp s;
    WriteBytes(s.file(), RecordLines("\r\n", 0, Numbers(1, 20)));
    s.run();
    EXPECT_TRUE(s.sink.messages.empty());
    EXPECT_EQ(ReadBytes(s.file()), RecordLines("\r\n", 7, Numbers(1, 20)));
    EXPECT_EQ(s.displayUpdates, 0);
    ExpectSameSet(s.committed, CreationCommittedSet());
}

TEST(ColorFileStartUp, UnopenableFileIsReportedTwiceAndChangesNothing)
{
    StartUp s;
    // A link to itself exists but opens neither for reading nor for writing, even for root.
    fs::create_symlink("colorset.dat", s.file());
    // The failed load is followed by an attempt to rewrite the file, which fails too, hence two
    // messages.
    s.run();
    EXPECT_EQ(s.sink.messages,
        (std::vector<std::string> { LoadFailure(s.file()), SaveFailure(s.file(), ELOOP) }));
    EXPECT_EQ(s.displayUpdates, 0);
    ExpectSameSet(s.working, CreationWorkingSet());
    ExpectSameSet(s.committed, CreationCommittedSet());
}

// A colorset.dat that links to a device: read as any file, rewritten into the device, never
// replaced by a file of its own.
TEST(ColorFileStartUp, LinkToADeviceStaysALink)
{
    StartUp s;
    fs::create_directory(s.folder / "devices");
    const auto zero = MakeDevice(s.folder / "devices", kZeroDevice);
    if (!zero)
        GTEST_SKIP() << kNoDevices;
    fs::create_symlink(*zero, s.file());
    s.run();
    // There is no save message: the rewrite went through the link into the device, which accepts
    // and drops the data.
    EXPECT_EQ(s.sink.messages, (std::vector<std::string> { kCountError, kApplyingDefaultColors }));
    EXPECT_EQ(fs::read_symlink(s.file()), *zero);
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(*zero)));
    ExpectSameSet(s.committed, CreationCommittedSet());
}

// Here only the failed save is told, with no load message before it, unlike the link to itself
// above.
TEST(ColorFileStartUp, UnwritablePlacesAreReportedOnce)
{
    StartUp s;
    fs::create_directories(s.folder / "folder" / "colorset.dat");
    const struct
    {
        const char* name;
        fs::path programFolder;
        int error;
    } programFolders[] = {
        { "missing program folder", s.folder / "missing", ENOENT },
        { "a folder named colorset.dat", s.folder / "folder", EISDIR },
    };
    for (const auto& [name, programFolder, error] : programFolders) {
        SCOPED_TRACE(name);
        // Both places share one StartUp, so the messages are cleared between them. The sets need
        // no reset, because neither run may change them.
        s.sink.messages.clear();
        s.run(programFolder);
        EXPECT_EQ(s.sink.messages,
            std::vector<std::string> { SaveFailure(programFolder / "colorset.dat", error) });
        EXPECT_EQ(s.displayUpdates, 0);
        ExpectSameSet(s.working, CreationWorkingSet());
        ExpectSameSet(s.committed, CreationCommittedSet());
    }
}

// Calling an empty std::function throws, so start-up has to check the hook first. The colors are
// committed all the same.
TEST(ColorFileStartUp, EmptyDisplayHookIsAllowed)
{
    ScratchFolder folder;
    WriteBytes(folder / "colorset.dat", RecordLines("\r\n", 2, Numbers(1, 2)));
    ColorSet working = CreationWorkingSet();
    ColorSet committed = CreationCommittedSet();
    RecordingSink sink;
    LoadDefaultColorSetting(folder.path(), working, committed, sink, {});
    EXPECT_EQ(committed.count, 2);
    EXPECT_EQ(committed.colors[1], 2u);
}

// The same failures as kinds with values, as a sink that words them itself (the window in the
// user's language, orvanta-render in English) receives them.
TEST(ColorFileReports, FailuresAreKindsWithTheirValues)
{
    using Reports = std::vector<RecordingSink::Report>;
    ScratchFolder folder;
    const fs::path missing = folder / u8"虹色.dat";
    const fs::path damaged = folder / "damaged.dat";
    // Declares 5 colors and holds 2, so the third is the one reported, as the value "3".
    WriteBytes(damaged, "ColorCount: 5\r\nColor01: 1\r\nColor02: 2\r\n");
    const fs::path empty = folder / "empty.dat";
    WriteBytes(empty, "");

    const struct
    {
        const char* name;
        // Each call makes its own color set, so no case sees what another one loaded.
        std::function<void(MessageSink&)> call;
        Reports reports;
    } cases[] = {
        { "save into a missing folder",
            [&](MessageSink& sink) {
                const ColorSet set = PriorWorkingSet();
                SaveColorSetting(folder / "none" / "x.dat", set.colors.data(), set.count, sink);
            },
            { { &kColorFileNotSaved,
                { Utf8(folder / "none" / "x.dat"), std::strerror(ENOENT) } } } },
        { "load a missing file",
            [&](MessageSink& sink) {
                ColorSet set = PriorWorkingSet();
                LoadColorSetting(missing, set, sink);
            },
            { { &kColorFileNotOpened, { Utf8(missing) } } } },
        { "load an empty file",
            [&](MessageSink& sink) {
                ColorSet set = PriorWorkingSet();
                LoadColorSetting(empty, set, sink);
            },
            { { &kColorCountUnreadable, {} }, { &kDefaultColorsApplied, {} } } },
        { "load too few colors",
            [&](MessageSink& sink) {
                ColorSet set = PriorWorkingSet();
                LoadColorSetting(damaged, set, sink);
            },
            { { &kColorUnreadable, { "3" } }, { &kDefaultColorsApplied, {} } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        c.call(sink);
        // Compares kinds and values, not wording; a kind is named by the address of its constant.
        EXPECT_EQ(sink.reports, c.reports);
        // Nothing is shown but the reports' own texts.
        EXPECT_EQ(sink.messages.size(), c.reports.size());
    }
}

// A sink that only shows gets each kind's designed text, its values put in once: a value that
// looks like a placeholder stays as it is.
TEST(ColorFileReports, DesignedTextsTakeTheirValuesOnce)
{
    // The path contains %1 and %2 and the second value is itself %1. A second pass over the text
    // would replace them.
    EXPECT_EQ(FormatMessage(kColorFileNotSaved.designedText, { "/a/%1%2.dat", "%1" }),
        "<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> /a/%1%2.dat\n%1");
    EXPECT_EQ(FormatMessage(kColorUnreadable.designedText, { "12" }),
        "'色設定'-No.12の読み込みｴﾗｰが発生しました。");
    // A percent sign without a digit after it stays, and so does %3, which has no value to take.
    EXPECT_EQ(FormatMessage("100% %1 %3", { "x" }), "100% x %3");
}

} // namespace
} // namespace orvanta::test
