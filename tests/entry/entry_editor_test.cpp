// The keypad's editing rules, driven by key sequences without any window.
#include "entry/entry_editor.h"
#include "entry/value_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/decimal_comma_locale.h"
#include "tests/support/recording_sink.h"

namespace orvanta {
namespace {

using test::RecordingSink;

// Checks the keypad editor by feeding it keys and comparing its text, accepted state, key
// availability and messages with expected values. Most rules sit in one table whose rows hold a
// descriptor and a string of keys; pressKeys turns each character into an editor call, and the
// recording sink collects what the editor reports. The table runs once as it is and once under a
// decimal comma locale. The remaining tests call the editor directly for what a row cannot
// express, such as several requests on one editor, the change handler, and the hexadecimal and
// range label conversions.
const std::string kRange = "設定値が範囲外です。";
const std::string kEmpty = "ﾃﾞｰﾀを入力して下さい。";
// The number in the message is the descriptor's Digits, so a row passes the limit of its own
// descriptor: 5 for the cycle, 3 for free text.
std::string tooLong(int digits)
{
    return "桁数ｵｰﾊﾞｰです。" + std::to_string(digits) + "桁以内で入力して下さい。";
}
// The "error: " prefix is the one pressKeys puts before a caught ConversionError. It keeps
// exceptions apart from messages the editor sent to the sink, since both end up in one list.
std::string notANumber(const std::string& text)
{
    return "error: '" + text + "' は浮動小数点数ではありません";
}

// The main window's four values, and one descriptor each for free text and hexadecimal.
const TENKEY& kWidth = kMainWindowValueEntries[0];
// The four references depend on the order of the entries in kMainWindowValueEntries; a reordered
// array would run these rows against the wrong limits.
const TENKEY& kHeight = kMainWindowValueEntries[1];
const TENKEY& kCycle = kMainWindowValueEntries[2];
const TENKEY& kOffset = kMainWindowValueEntries[3];
// Both bounds are 0, yet texts such as "abc" and "..." are accepted: the range plays no part for
// free text. Digits is 3.
const TENKEY kFree { 2, 0.0, 0.0, 3, 0, "abc" };
// The upper bound 300 is 12C in hexadecimal (256 + 32 + 12), so the rows for 12C and 12D stand on
// either side of it.
const TENKEY kHex { 3, 0.0, 300.0, 4, 0, "00" };
// Ten characters leave room for more than the eight digits a 32-bit value can hold, which the
// overflow and leading zero rows need.
const TENKEY kLongHex { 3, 0.0, 2147483647.0, 10, 0, "0" };

// The descriptor is taken by value, so the shared constant keeps its own initial text and only the
// returned copy carries the new one.
TENKEY withText(TENKEY descriptor, const char* text)
{
    descriptor.Text = text;
    return descriptor;
}

// Key notation: '0'-'9' PressDigit, 'A'-'F' PressLetterShortcut, '.' PressDot, '-' PressMinus,
// '_' PressSpace, '<' PressBackspace, '!' PressClear, '=' PressEnter, and '\'' followed by a
// character: TypeText of that character (an on-screen hexadecimal or keyboard key).
// Messages and conversion errors are recorded in the order they arise.
void pressKeys(EntryEditor& editor, RecordingSink& sink, const std::string& keys)
{
    // The index is also advanced inside the loop, because a quote takes the character after it as
    // well.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char key = keys[i];
        switch (key) {
        case '.':
            editor.PressDot();
            break;
        case '-':
            editor.PressMinus();
            break;
        case '_':
            editor.PressSpace();
            break;
        case '<':
            editor.PressBackspace();
            break;
        case '!':
            editor.PressClear();
            break;
        case '\'':
            // A quote at the end of the string makes at() throw std::out_of_range instead of
            // reading past the last key.
            editor.TypeText(std::string(1, keys.at(++i)));
            break;
        case '=':
            // Enter throws when the text is no number. Catching it here lets the rest of the
            // sequence run, which "-=5=" needs: the first Enter records the conversion error, then
            // 5 is appended to give "-5" and the second Enter records the range message.
            try {
                editor.PressEnter();
            } catch (const ConversionError& e) {
                sink.messages.push_back(std::string("error: ") + e.what());
            }
            break;
        default:
            // Small letters are not part of the plain notation and have to be written with a
            // quote. FAIL returns from the function at once, which is why pressKeys must return
            // void.
            if (key >= '0' && key <= '9')
                editor.PressDigit(key);
            else if (key >= 'A' && key <= 'F')
                editor.PressLetterShortcut(key);
            else
                FAIL() << "no key '" << key << "' in the notation";
        }
    }
}

// Availability in the order digits, dot, minus, hexadecimal enabled, hexadecimal shown; a key
// that is off is '_'.
std::string keysOf(const EntryEditor& e)
{
    // The braces build the string from five single characters, so the length is fixed and each key
    // keeps its column. Enabled and shown are separate: "____S" is a hexadecimal keypad that is
    // visible with every key off.
    return { e.DigitKeysEnabled() ? 'D' : '_', e.DotKeyEnabled() ? '.' : '_',
        e.MinusKeyEnabled() ? '-' : '_', e.HexKeysEnabled() ? 'H' : '_',
        e.HexKeysShown() ? 'S' : '_' };
}

// One key sequence and the state expected after its last key. A row does not check the states in
// between, apart from the messages that arose on the way.
struct KeyRow
{
    const char* name;
    TENKEY descriptor;
    const char* keys;
    // The complete list in order of arrival; an empty list means that nothing at all may be
    // reported.
    std::vector<std::string> messages;
    const char* text;
    // The state at the end, not whether some Enter succeeded on the way: "5000=3" ends with a new
    // text and is not accepted.
    bool accepted;
    const char* availability;
};

// The table is built at the first call, from a running test, when the namespace-scope constants it
// copies are already initialised.
const std::vector<KeyRow>& keyRows()
{
    // Rounding rows depend on the binary value: 2.25 is exact, a true tie, and becomes 2.3, while
    // 0.15 is stored slightly below the tie and becomes 0.1. In the last column, reaching the
    // character limit also drops the H. Backspace or Enter brings the digits back but not the H,
    // except for the hexadecimal kind, so "1234<" on the width ends as "D____" and "10=" as
    // "D__H_".
    static const std::vector<KeyRow> rows = {
        // Width and height: whole numbers, 10 to 1000, four characters.
        { "width: first key replaces, the next append", kWidth, "5000", {}, "5000", false,
            "_____" },
        { "width: out of range keeps the text", kWidth, "5000=", { kRange }, "5000", false,
            "D____" },
        { "width: after a refusal the next key starts anew", kWidth, "5000=3", { kRange }, "3",
            false, "D____" },
        { "width: a fifth digit types nothing", kWidth, "12345", {}, "1234", false, "_____" },
        { "width: Backspace re-enables the digits", kWidth, "1234<", {}, "123", false, "D____" },
        { "width: leading zeros are dropped", kWidth, "0200=", {}, "200", true, "D____" },
        { "width: lower bound is accepted", kWidth, "10=", {}, "10", true, "D__H_" },
        { "width: upper bound is accepted", kWidth, "1000=", {}, "1000", true, "D____" },
        { "width: below the range", kWidth, "9=", { kRange }, "9", false, "D__H_" },
        { "width: above the range", kWidth, "1001=", { kRange }, "1001", false, "D____" },
        { "width: Enter at once accepts the initial text", kWidth, "=", {}, "200", true, "D__H_" },
        { "width: Backspace first empties the text", kWidth, "<=", { kEmpty }, "", false, "D__H_" },
        { "width: Clear, then Enter", kWidth, "12!=", { kEmpty }, "", false, "D__H_" },
        { "width: a period as the first key", kWidth, ".=", { kRange }, ".", false, "D__H_" },
        { "width: a period after a digit types nothing", kWidth, "5.0", {}, "50", false, "D__H_" },
        { "width: letters type nothing", kWidth, "AF=", {}, "200", true, "D__H_" },
        { "width: a lone minus is not a number and changes nothing", kWidth,
            "-=", { notANumber("-") }, "-", false, "D__H_" },
        { "width: after the conversion error the text goes on", kWidth,
            "-=5=", { notANumber("-"), kRange }, "-5", false, "D__H_" },
        { "height: leading zeros down to the bound", kHeight, "0010=", {}, "10", true, "D____" },
        // Repeat count: one place, 0.1 to 100, five characters, no minus.
        { "cycle: 0.1 meets the bound exactly", kCycle, "0.1=", {}, "0.1", true, "D._H_" },
        { "cycle: point first", kCycle, ".1=", {}, "0.1", true, "D._H_" },
        { "cycle: 0.09 is below", kCycle, "0.09=", { kRange }, "0.09", false, "D._H_" },
        { "cycle: a whole number gets its place", kCycle, "50=", {}, "50.0", true, "D._H_" },
        { "cycle: a tie rounds away from zero", kCycle, "2.25=", {}, "2.3", true, "D._H_" },
        { "cycle: 0.15 lies below the tie", kCycle, "0.15=", {}, "0.1", true, "D._H_" },
        { "cycle: upper bound", kCycle, "100=", {}, "100.0", true, "D._H_" },
        { "cycle: a lone point is zero", kCycle, ".=", { kRange }, ".", false, "D._H_" },
        { "cycle: Enter at once keeps 1.0", kCycle, "=", {}, "1.0", true, "D._H_" },
        { "cycle: Enter at once reformats 1", withText(kCycle, "1"), "=", {}, "1.0", true,
            "D._H_" },
        { "cycle: a second point types nothing", kCycle, "1..5", {}, "1.5", false, "D__H_" },
        { "cycle: a point after a refusal starts a new text", kCycle, "0.09=.5=", { kRange }, "0.5",
            true, "D._H_" },
        { "cycle: a point after Clear starts a new text", kCycle, "12!.5=", {}, "0.5", true,
            "D._H_" },
        { "cycle: the keyboard's minus starts a negative text", kCycle, "-5=", { kRange }, "-5",
            false, "D._H_" },
        { "cycle: the sixth character types nothing", kCycle, "100.05=", {}, "100.0", true,
            "D.___" },
        { "cycle: a long initial text", withText(kCycle, "100.00"), "=", { tooLong(5) }, "100.00",
            false, "D._H_" },
        { "cycle: after a long initial text the next key replaces", withText(kCycle, "100.00"),
            "=2=", { tooLong(5) }, "2.0", true, "D._H_" },
        // Offset: two places, -0.5 to 0.5, five characters.
        { "offset: negative half", kOffset, "-0.5=", {}, "-0.50", true, "D.-H_" },
        { "offset: a negative that rounds to zero", kOffset, "-.001=", {}, "0.00", true, "D.-__" },
        { "offset: 0.125 rounds up", kOffset, "0.125=", {}, "0.13", true, "D.-__" },
        { "offset: below the range", kOffset, "-0.6=", { kRange }, "-0.6", false, "D.-H_" },
        { "offset: above the range", kOffset, "0.51=", { kRange }, "0.51", false, "D.-H_" },
        { "offset: upper bound", kOffset, "0.5=", {}, "0.50", true, "D.-H_" },
        { "offset: lower bound, point first", kOffset, "-.5=", {}, "-0.50", true, "D.-H_" },
        { "offset: no minus after a digit", kOffset, "5-", {}, "5", false, "D._H_" },
        { "offset: Backspace takes the point back", kOffset, "-0.<", {}, "-0", false, "D.-H_" },
        { "offset: Backspace on the sign", kOffset, "-<", {}, "", false, "D.-H_" },
        { "offset: a lone minus", kOffset, "-=", { notANumber("-") }, "-", false, "D._H_" },
        // Free text: three characters, blanks around the text not counted.
        { "free: an inner blank makes the text too long", kFree, "'a'b_'c=", { tooLong(3) }, "ab c",
            false, "D.-__" },
        { "free: nothing is typed after Digits characters", kFree, "'a'b'c_=", {}, "abc", true,
            "D.-__" },
        { "free: blanks around the text are kept", kFree, "_'a_=", {}, " a ", true, "D.-H_" },
        { "free: any number of points", kFree, "...=", {}, "...", true, "D.-__" },
        { "free: the minus is an ordinary character", kFree, "'a-1=", {}, "a-1", true, "D.-__" },
        { "free: letter shortcuts type capitals", kFree, "AB1=", {}, "AB1", true, "D.-__" },
        { "free: Backspace removes at the position of the length", kFree, "__'a'b<=", {}, " ab",
            true, "D.-H_" },
        { "free: Clear, then Enter", kFree, "!=", { kEmpty }, "", false, "D.-H_" },
        // Hexadecimal: four characters, 0 to 300.
        { "hex: 1F is 31 and stays as typed", kHex, "1F=", {}, "1F", true, "D.-HS" },
        { "hex: on-screen letter keys", kHex, "1'F=", {}, "1F", true, "D.-HS" },
        { "hex: small letters typed on screen", kHex, "'f'f=", {}, "ff", true, "D.-HS" },
        { "hex: the point keeps its position (1.8 is 264)", kHex, "1.8=", {}, "1.8", true,
            "D.-HS" },
        { "hex: upper bound 12C", kHex, "12C=", {}, "12C", true, "D.-HS" },
        { "hex: 12D is above", kHex, "12D=", { kRange }, "12D", false, "D.-HS" },
        { "hex: a second point types nothing", kHex, ".1.", {}, ".1", false, "D.-HS" },
        { "hex: no minus after a digit", kHex, "1-", {}, "1", false, "D.-HS" },
        { "hex: a leading minus counts nothing", kHex, "-1=", {}, "-1", true, "D.-HS" },
        { "hex: four characters disable the keys", kHex, "1234", {}, "1234", false, "____S" },
        { "hex: more than 32 bits is out of range", kLongHex, "100000000=", { kRange }, "100000000",
            false, "D.-HS" },
        { "hex: leading zeros beyond eight digits fit", kLongHex, "000000001F=", {}, "000000001F",
            true, "D._HS" },
    };
    return rows;
}

void expectKeyRows()
{
    for (const auto& row : keyRows()) {
        SCOPED_TRACE(row.name);
        // Each row gets its own sink and editor. The hexadecimal flag survives from one request to
        // the next, so with a shared editor the expected availability would depend on the order of
        // the rows.
        RecordingSink sink;
        EntryEditor editor(sink);
        editor.BeginRequest(row.descriptor);
        pressKeys(editor, sink, row.keys);
        EXPECT_EQ(sink.messages, row.messages);
        EXPECT_EQ(editor.ValueText(), row.text);
        EXPECT_EQ(editor.Accepted(), row.accepted);
        EXPECT_EQ(keysOf(editor), row.availability);
    }
}

TEST(EntryEditor, KeySequences)
{
    expectKeyRows();
}

// The rows write their numbers with a point, so they hold here only if neither reading nor
// formatting takes the decimal sign from the locale.
TEST(EntryEditor, KeySequencesUnderADecimalCommaLocale)
{
    const DecimalCommaLocale locale;
    // Without an active comma locale the run would merely repeat KeySequences and prove nothing,
    // so it is reported as skipped.
    if (!locale.active())
        GTEST_SKIP() << locale.skipReason();
    expectKeyRows();
}

// The minus depends on the kind and the range: it is off for the width and the cycle, whose
// minimum is above zero, and on for the offset, which goes down to -0.5. Free text and hexadecimal
// have it although their minimum is 0.
TEST(EntryEditor, AvailabilityAtStartAndPerKind)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    // Before any request: digits on, point and minus off, the hexadecimal keys on and shown.
    EXPECT_EQ(keysOf(editor), "D__HS");
    struct Row
    {
        TENKEY descriptor;
        const char* availability;
    };
    const Row rows[] = {
        { kWidth, "D__H_" },
        { kCycle, "D._H_" },
        { kOffset, "D.-H_" },
        { kFree, "D.-H_" },
        { kHex, "D.-HS" },
    };
    // The requests follow one another on the same editor without a cancel, so each BeginRequest
    // has to replace the text and the flags of the one before.
    for (const auto& row : rows) {
        editor.BeginRequest(row.descriptor);
        EXPECT_EQ(keysOf(editor), row.availability) << row.descriptor.Text;
        EXPECT_EQ(editor.ValueText(), row.descriptor.Text);
        EXPECT_TRUE(editor.ReplaceNext());
        EXPECT_FALSE(editor.Accepted());
    }
}

TEST(EntryEditor, HexKeysEnabledCarriesOverToTheNextRequest)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    editor.BeginRequest(kWidth);
    // The fourth digit meets the width's limit of four characters.
    pressKeys(editor, sink, "1234"); // reaching the limit switches every key off
    editor.CancelRequest();
    editor.BeginRequest(kWidth);
    // A fresh editor would show "D__H_" here. The new request restores the digits but leaves the
    // hexadecimal flag off; only the request of the hexadecimal kind below switches it on again.
    EXPECT_EQ(keysOf(editor), "D____");
    editor.BeginRequest(kHex);
    EXPECT_EQ(keysOf(editor), "D.-HS");
}

TEST(EntryEditor, ConversionErrorLeavesTheEditorUnchanged)
{
    for (const TENKEY& descriptor : { kWidth, kCycle, kOffset }) {
        RecordingSink sink;
        EntryEditor editor(sink);
        editor.BeginRequest(descriptor);
        // The call stands for the keyboard's minus, which enters the sign even for the width and
        // the cycle, where the on-screen minus key is off.
        editor.PressMinus();
        // The state is taken after the minus and before Enter, so the comparisons below measure
        // only what the failed Enter changed.
        const std::string text = editor.ValueText();
        const bool replaceNext = editor.ReplaceNext();
        const std::string availability = keysOf(editor);
        try {
            editor.PressEnter();
            ADD_FAILURE() << "a lone minus was accepted";
        } catch (const ConversionError& e) {
            // This is the bare exception text; the "error: " seen in the table is added by
            // pressKeys.
            EXPECT_STREQ(e.what(), "'-' は浮動小数点数ではありません");
        }
        EXPECT_EQ(editor.ValueText(), text);
        EXPECT_EQ(editor.ReplaceNext(), replaceNext);
        EXPECT_EQ(keysOf(editor), availability);
        EXPECT_FALSE(editor.Accepted());
        // A conversion error reaches the caller as an exception only, unlike a range or length
        // refusal, which goes to the sink.
        EXPECT_TRUE(sink.messages.empty());
    }
}

// The typed 300 must not leak into the next request, which starts again from the descriptor's text
// "200".
TEST(EntryEditor, CancelEndsWithoutAResult)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    editor.BeginRequest(kWidth);
    pressKeys(editor, sink, "300");
    editor.CancelRequest();
    EXPECT_FALSE(editor.Accepted());
    editor.BeginRequest(kWidth);
    EXPECT_EQ(editor.ValueText(), "200");
}

// Kind 0 is the whole number and 3 the hexadecimal one, so 4 and -1 are the nearest values outside
// on either side.
TEST(EntryEditor, UnknownKindIsRefused)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    EXPECT_THROW(editor.BeginRequest(TENKEY { 4, 0.0, 1.0, 3, 0, "0" }), std::invalid_argument);
    EXPECT_THROW(editor.BeginRequest(TENKEY { -1, 0.0, 1.0, 3, 0, "0" }), std::invalid_argument);
}

// The keypad window mirrors the editor from its change handler: each call must find the text the
// display is to show and the availability the buttons are to show.
TEST(EntryEditor, ChangeHandlerSeesEveryDisplayedTextAndAvailability)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    std::vector<std::string> seen;
    // The handler reads the editor at the moment of the call, so a notification sent before the
    // text or the flags were updated would record a stale state.
    editor.SetChangeHandler([&] { seen.push_back(editor.ValueText() + " " + keysOf(editor)); });
    editor.BeginRequest(kWidth);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "200 D__H_");
    pressKeys(editor, sink, "1234<");
    EXPECT_EQ(seen.back(), "123 D____");
    // The states are searched for rather than compared as a list, so extra or repeated
    // notifications are allowed. "123" occurs with H on the way up and without it after the
    // Backspace.
    for (const char* state : { "1 D__H_", "12 D__H_", "123 D__H_", "1234 _____" })
        EXPECT_NE(std::find(seen.begin(), seen.end(), state), seen.end()) << state;
}

// Each position counts by its distance from the given length, and a character that is no digit
// counts zero but keeps its place: "1.8" with length 3 is 1 * 256 + 0 * 16 + 8 = 264.
TEST(EntryEditor, HexToInt)
{
    RecordingSink sink;
    const EntryEditor editor(sink);
    struct Row
    {
        const char* text;
        // May differ from the real length of the text: zero or less gives 0, and "1F" with length
        // 3 gives 1 * 256 + 15 * 16 = 496.
        std::int32_t length;
        std::int32_t value;
    };
    // Eight digits fill 32 bits, so 80000000 comes out as the smallest negative value. It is
    // written as a subtraction because 2147483648 does not fit an int. Since higher digits are
    // dropped, 100000000 would convert to 0, so the editor's range refusal of that text cannot
    // rest on this result alone.
    const Row rows[] = {
        { "1F", 2, 31 },
        { "ff", 2, 255 },
        { "1.8", 3, 264 },
        { "-1", 2, 1 },
        { "7FFFFFFF", 8, 2147483647 },
        { "80000000", 8, -2147483647 - 1 },
        { "FFFFFFFF", 8, -1 },
        { " 1F", 2, 1 }, // the length counts positions from the start of the text as stored
        { "1F", 3, 0x1F0 }, // a position past the end holds no digit
        { "1F", 0, 0 },
        { "1F", -1, 0 },
        { "123456789", 9, 0x23456789 }, // beyond eight digits only the last eight count
        { "G1", 2, 1 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(editor.HexToInt(row.text, row.length), row.value)
            << row.text << "," << row.length;
}

// The label takes its form from the current request: whole numbers plain, fixed-point values with
// the descriptor's decimals, free text as dashes, hexadecimal padded with zeros to Digits.
TEST(EntryEditor, RangeLabels)
{
    RecordingSink sink;
    EntryEditor editor(sink);
    struct Row
    {
        TENKEY descriptor;
        double bound;
        const char* label;
    };
    // Hexadecimal bounds are cut toward zero, so 31.9 becomes 1F and -0.9 becomes 0. Values beyond
    // 32 bits stop at the nearest limit, 7FFFFFFF or 80000000. Digits is only a minimum width: -1
    // shows all eight digits although kHex has four.
    const Row rows[] = {
        { kWidth, 10.0, "10" },
        { kWidth, 1000.0, "1000" },
        { kCycle, 0.1, "0.1" },
        { kCycle, 100.0, "100.0" },
        { kOffset, -0.5, "-0.50" },
        { kOffset, 0.5, "0.50" },
        { kFree, 0.0, "------" },
        { kHex, 255.0, "00FF" },
        { kHex, 31.9, "001F" },
        { kHex, -0.9, "0000" },
        { kHex, -1.0, "FFFFFFFF" },
        { kHex, 1e10, "7FFFFFFF" },
        { kHex, -1e10, "80000000" },
        { kLongHex, 2147483647.0, "007FFFFFFF" },
    };
    for (const auto& row : rows) {
        // Has to come before FormatRangeLabel, which receives only the bound and would otherwise
        // use the descriptor of the previous row.
        editor.BeginRequest(row.descriptor);
        EXPECT_EQ(editor.FormatRangeLabel(row.bound), row.label) << row.bound;
    }
}

} // namespace
} // namespace orvanta
