// Random key sequences on the main window's four values: whatever the keys, the editor keeps its
// length limit, and every text that Enter accepts is in the result form of its kind and converts
// back to a value within the range.
#include "entry/entry_editor.h"
#include "entry/value_entries.h"
#include "tests/support/recording_sink.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <string_view>

namespace orvanta {
namespace {

std::size_t trimmedLength(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return 0;
    return text.find_last_not_of(" \t\r\n") - first + 1;
}

// "-ddd.dd" with exactly `decimals` places and no superfluous leading zero.
bool isFixedPointText(const std::string& text, int decimals)
{
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0'))
        return false;
    if (decimals == 0)
        return i == text.size();
    if (i == text.size() || text[i] != '.')
        return false;
    ++i;
    return text.size() - i == static_cast<std::size_t>(decimals)
        && text.find_first_not_of("0123456789", i) == std::string::npos;
}

void expectResultForm(const TENKEY& d, const std::string& text)
{
    if (d.Kind == static_cast<std::int32_t>(EntryKind::Integer)) {
        std::int32_t value = 0;
        ASSERT_NO_THROW(value = StrToInt(text));
        EXPECT_EQ(FloatToStr(value), text);
        EXPECT_GE(value, d.MinValue);
        EXPECT_LE(value, d.MaxValue);
    } else {
        ASSERT_TRUE(isFixedPointText(text, d.Decimals));
        const double value = StrToFloat(text);
        EXPECT_EQ(FloatToStrF(value, d.Decimals, d.Digits), text);
        EXPECT_GE(value, d.MinValue);
        EXPECT_LE(value, d.MaxValue);
    }
}

struct Snapshot
{
    std::string text;
    bool replaceNext, digits, dot, minus, hex;
    explicit Snapshot(const EntryEditor& e)
        : text(e.ValueText())
        , replaceNext(e.ReplaceNext())
        , digits(e.DigitKeysEnabled())
        , dot(e.DotKeyEnabled())
        , minus(e.MinusKeyEnabled())
        , hex(e.HexKeysEnabled())
    { }
    bool operator==(const Snapshot&) const = default;
};

TEST(EntryEditorProperty, RandomKeySequencesOnTheMainWindowValues)
{
    const auto& descriptors = kMainWindowValueEntries;
    // Initial texts: the labels' usual texts, and ones no label should hold.
    const char* const initialTexts[] = { "", "0", "-", ".", "123456", " 7 ", "0.50", "99999" };
    constexpr int kSequences = 3000;
    constexpr int kMostKeys = 14;

    std::mt19937 random(4); // fixed seed: a failure names its keys and repeats
    test::RecordingSink sink;
    EntryEditor editor(sink); // one editor for every request, as the keypad has
    for (const TENKEY& base : descriptors) {
        for (int sequence = 0; sequence < kSequences; ++sequence) {
            TENKEY d = base;
            if (random() % 4 == 0)
                d.Text = initialTexts[random() % std::size(initialTexts)];
            editor.BeginRequest(d);
            std::string keys;
            const int count = 1 + static_cast<int>(random() % kMostKeys);
            for (int n = 0; n < count; ++n) {
                // Key notation as in the key-sequence tables; zeros and points weigh more so
                // that the small ranges are met often.
                static constexpr std::string_view kKeys = "0123456789000..-<!A_==";
                char key = kKeys[random() % kKeys.size()];
                if (key == 'A')
                    key = static_cast<char>('A' + random() % 6);
                keys += key;
                bool accepted = false;
                if (key >= '0' && key <= '9') {
                    editor.PressDigit(key);
                } else if (key >= 'A' && key <= 'F') {
                    editor.PressLetterShortcut(key);
                } else if (key == '.') {
                    editor.PressDot();
                } else if (key == '-') {
                    editor.PressMinus();
                } else if (key == '<') {
                    editor.PressBackspace();
                } else if (key == '!') {
                    editor.PressClear();
                } else if (key == '_') {
                    editor.PressSpace();
                } else {
                    const Snapshot before(editor);
                    try {
                        accepted = editor.PressEnter();
                    } catch (const ConversionError&) {
                        EXPECT_THROW(StrToFloat(before.text), ConversionError);
                        EXPECT_TRUE(Snapshot(editor) == before);
                    }
                }
                SCOPED_TRACE("initial '" + d.Text + "', keys " + keys);
                if (accepted) {
                    expectResultForm(d, editor.ValueText());
                    EXPECT_TRUE(editor.Accepted());
                    break;
                }
                EXPECT_FALSE(editor.Accepted());
                // Once the text has been typed it never exceeds the limit.
                if (!editor.ReplaceNext()) {
                    EXPECT_LE(
                        trimmedLength(editor.ValueText()), static_cast<std::size_t>(d.Digits));
                }
                if (d.Kind == 0) {
                    EXPECT_FALSE(editor.DotKeyEnabled());
                }
                if (d.MinValue >= 0.0) {
                    EXPECT_FALSE(editor.MinusKeyEnabled());
                }
                EXPECT_FALSE(editor.HexKeysShown());
                if (HasFailure())
                    return;
            }
        }
    }
}

} // namespace
} // namespace orvanta
