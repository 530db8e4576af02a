// Seeded random files through the reader: no crash, no sanitizer finding, no count outside 1 to
// 20 reaching a set, the messages in their fixed pairs; and, for files built of records, exactly
// the result and the colors that the records call for. GIMP palettes, whole and damaged, through
// LoadColorFile: 2 to 20 colors or refused with one message and nothing changed; any other file
// read exactly as the designed reader reads it.
#include "color_file_test_support.h"
#include "colorfile/color_file_formats.h"
#include "colorfile/gimp_files.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

constexpr int kRounds = 1500;

class Fuzz
{
public:
    explicit Fuzz(std::uint32_t seed)
        : m_random(seed)
    { }

    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint32_t>(n)); }
    std::uint32_t bits() { return static_cast<std::uint32_t>(m_random()); }

    // Bytes drawn mostly from what the reader cares about: digits, signs, white space, letters.
    std::string noise(int maxLength)
    {
        static const std::string kAlphabet = "0123456789+- \t\r\n\v\fColr:x";
        std::string bytes(static_cast<std::size_t>(below(maxLength + 1)), '\0');
        for (char& b : bytes)
            b = below(4) == 0
                ? static_cast<char>(below(256))
                : kAlphabet[static_cast<std::size_t>(below(static_cast<int>(kAlphabet.size())))];
        return bytes;
    }

    std::string blanks()
    {
        static const char kBlanks[] = { ' ', '\t', '\r', '\n', '\v', '\f' };
        std::string text(static_cast<std::size_t>(1 + below(3)), ' ');
        for (char& c : text)
            c = kBlanks[below(6)];
        return text;
    }

    // A word of 1 to 300 non-blank bytes, so words past 127 characters come up often.
    std::string word()
    {
        std::string text(static_cast<std::size_t>(1 + below(300)), 'w');
        for (char& c : text) {
            do
                c = static_cast<char>(below(256));
            while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f');
        }
        return text;
    }

    std::string mutate(std::string text)
    {
        for (int n = 1 + below(4); n > 0 && !text.empty(); --n) {
            const auto at = static_cast<std::size_t>(below(static_cast<int>(text.size())));
            switch (below(3)) {
            case 0:
                text[at] = static_cast<char>(below(256));
                break;
            case 1:
                text.erase(at, static_cast<std::size_t>(1 + below(8)));
                break;
            default:
                text.insert(at, noise(8));
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

ColorSet Prior()
{
    ColorSet set { 9, {} };
    for (std::size_t i = 0; i < set.colors.size(); ++i)
        set.colors[i] = static_cast<TColor>(0xC00000 + i);
    return set;
}

const std::string kCountError = "'Color Count' read error.";

// The properties every load has, whatever the file held. A file may declare -1 itself, so the
// messages, not the result, tell a read error.
void CheckAnyLoad(int result, const ColorSet& working, const RecordingSink& sink)
{
    ASSERT_LE(result, kMaxColors);
    if (sink.messages.empty()) {
        ASSERT_EQ(working.count, Prior().count) << "the count is the caller's to set";
        return;
    }
    ASSERT_EQ(result, -1);
    ASSERT_EQ(sink.messages.size(), 2u);
    ASSERT_TRUE(sink.messages[0] == kCountError || sink.messages[0].rfind("'色設定'-No.", 0) == 0)
        << sink.messages[0];
    ASSERT_EQ(sink.messages[1], kApplyingDefaultColors);
    ASSERT_EQ(working.count, 7);
    ASSERT_EQ(working.colors[0], 0x0000FFu);
}

// Loads `content` through a file of its own. A fresh file each round: rewriting one in place
// makes some file systems flush it.
int LoadFromFreshFile(
    const ScratchFolder& folder, const std::string& content, ColorSet& working, MessageSink& sink)
{
    WriteBytes(folder / "in.dat", content);
    const int result = LoadColorSetting(folder / "in.dat", working, sink);
    std::filesystem::remove(folder / "in.dat");
    return result;
}

TEST(ColorFileFuzz, RandomBytesAndDamagedFiles)
{
    ScratchFolder folder;
    const std::string original = CreationStateFile();
    Fuzz fuzz(20240611);
    for (int round = 0; round < kRounds; ++round) {
        const std::string content = round % 2 == 0 ? fuzz.noise(400) : fuzz.mutate(original);
        ColorSet working = Prior();
        RecordingSink sink;
        const int result = LoadFromFreshFile(folder, content, working, sink);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(CheckAnyLoad(result, working, sink));
    }
}

TEST(ColorFileFuzz, RecordFilesReadAsTheirRecordsSay)
{
    ScratchFolder folder;
    Fuzz fuzz(77);
    for (int round = 0; round < kRounds; ++round) {
        const std::int32_t declared =
            fuzz.below(4) == 0 ? static_cast<std::int32_t>(fuzz.bits()) : fuzz.below(28) - 3;
        const int records = fuzz.below(26);
        std::vector<TColor> colors;
        std::string content = fuzz.word() + fuzz.blanks() + std::to_string(declared);
        for (int i = 0; i < records; ++i) {
            colors.push_back(fuzz.bits());
            content += fuzz.blanks() + fuzz.word() + fuzz.blanks()
                + std::to_string(static_cast<std::int32_t>(colors.back()));
        }
        if (fuzz.below(2) == 0)
            content += fuzz.blanks() + fuzz.word(); // a last word without a number

        ColorSet working = Prior();
        RecordingSink sink;
        const int result = LoadFromFreshFile(folder, content, working, sink);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(CheckAnyLoad(result, working, sink));

        const int read = records < kMaxColors ? records : kMaxColors;
        const bool complete = read == kMaxColors || read >= declared;
        ASSERT_EQ(result, !complete ? -1 : declared > kMaxColors ? kMaxColors : declared);
        ASSERT_EQ(sink.messages.empty(), complete);
        if (!complete)
            continue;
        for (int i = 0; i < kMaxColors; ++i)
            ASSERT_EQ(working.colors[static_cast<std::size_t>(i)],
                i < read ? colors[static_cast<std::size_t>(i)]
                         : Prior().colors[static_cast<std::size_t>(i)])
                << "entry " << i;
    }
}

// Damaged and random palettes: a result of 2 to 20 with at most the notice of the first 20, the
// entries beyond the result untouched; or -1 with one message and the set as it was.
TEST(ColorFileFuzz, PalettesReadWholeOrNotAtAll)
{
    ScratchFolder folder;
    Fuzz fuzz(2929);
    for (int round = 0; round < kRounds; ++round) {
        std::string palette = "GIMP Palette\nName: x\nColumns: 4\n#\n";
        for (int i = fuzz.below(26); i > 0; --i) {
            palette += std::to_string(fuzz.below(300)) + fuzz.blanks()
                + std::to_string(fuzz.below(300)) + " " + std::to_string(fuzz.below(260))
                + (fuzz.below(2) == 0 ? "\tname\n" : "\r\n");
        }
        const std::string content = fuzz.below(3) == 0
            ? "GIMP Palette\n" + fuzz.noise(400)
            : "GIMP Palette" + fuzz.mutate(palette.substr(12));
        ColorSet working = Prior();
        RecordingSink sink;
        WriteBytes(folder / "in.gpl", content);
        const int result = LoadColorFile(folder / "in.gpl", working, sink);
        std::filesystem::remove(folder / "in.gpl");
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(working.count, Prior().count);
        if (result == -1) {
            ASSERT_EQ(sink.messages.size(), 1u);
            ASSERT_TRUE(sink.messages[0].rfind("<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの", 0) == 0)
                << sink.messages[0];
            ASSERT_EQ(working.colors, Prior().colors);
            continue;
        }
        ASSERT_GE(result, 2);
        ASSERT_LE(result, kMaxColors);
        ASSERT_LE(sink.messages.size(), result == kMaxColors ? 1u : 0u);
        for (int i = 0; i < kMaxColors; ++i) {
            const TColor c = working.colors[static_cast<std::size_t>(i)];
            if (i < result) {
                ASSERT_EQ(c & 0xFF000000u, 0u);
            } else {
                ASSERT_EQ(c, Prior().colors[static_cast<std::size_t>(i)]);
            }
        }
    }
}

// Whatever does not start as a palette reads exactly as the designed reader reads it.
TEST(ColorFileFuzz, OtherFilesReadAsDesignedThroughLoadColorFile)
{
    ScratchFolder folder;
    const std::string original = CreationStateFile();
    Fuzz fuzz(290);
    for (int round = 0; round < kRounds / 3; ++round) {
        const std::string content = round % 2 == 0 ? fuzz.noise(200) : fuzz.mutate(original);
        if (StartsGimpPalette(content))
            continue;
        WriteBytes(folder / "in.dat", content);
        ColorSet designed = Prior(), read = Prior();
        RecordingSink designedSink, readSink;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(LoadColorFile(folder / "in.dat", read, readSink),
            LoadColorSetting(folder / "in.dat", designed, designedSink));
        std::filesystem::remove(folder / "in.dat");
        ASSERT_EQ(read.colors, designed.colors);
        ASSERT_EQ(read.count, designed.count);
        ASSERT_EQ(readSink.messages, designedSink.messages);
    }
}

} // namespace
} // namespace orvanta::test
