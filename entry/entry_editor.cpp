/*
 * Holds the text of one keypad request, decides which keys may extend it and turns it into a
 * checked result. BeginRequest comes first, because it sets the kind, range and length limit the
 * key operations test. Those operations apply their own conditions and then go through TypeText,
 * which replaces or appends, fires the change handler and turns the keys off at the limit.
 * PressEnter checks length, emptiness and range in that order before it accepts the text.
 */
#include "entry/entry_editor.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace orvanta {

namespace {

// Whether the hexadecimal digits of the first `length` characters fit in 32 bits: no non-zero
// digit stands at a position worth 16^8 or more.
bool hexFitsIn32Bits(const std::string& text, std::int32_t length)
{
    // Only digits with eight or more places to their right are looked at. "100000000" has length
    // 9, so its leading 1 is tested and fails; "0FFFFFFFF" passes, and eight characters or fewer
    // pass without a test.
    for (std::int32_t i = 0; i + 8 < length && static_cast<std::size_t>(i) < text.size(); ++i) {
        if (HexDigitValue(text[static_cast<std::size_t>(i)]) > 0)
            return false;
    }
    return true;
}

// A double truncated toward zero into 32 bits, held at the limits beyond them.
std::int32_t truncatedToInt32(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return 2147483647;
    // The limit is one below the smallest 32-bit value because the cast drops the fraction:
    // -2147483648.5 still truncates to -2147483648.
    if (value <= -2147483649.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

} // namespace

EntryEditor::EntryEditor(MessageSink& sink)
    : sink_(sink)
{ }

void EntryEditor::SetChangeHandler(std::function<void()> handler)
{
    onChange_ = std::move(handler);
}

void EntryEditor::BeginRequest(const TENKEY& descriptor)
{
    // The kind is checked before any member is assigned, so a throw leaves the previous request
    // intact.
    if (descriptor.Kind < static_cast<std::int32_t>(EntryKind::Integer)
        || descriptor.Kind > static_cast<std::int32_t>(EntryKind::Hex))
        throw std::invalid_argument(
            "keypad request of unknown kind " + std::to_string(descriptor.Kind));
    kind_ = descriptor.Kind;
    minValue_ = descriptor.MinValue;
    maxValue_ = descriptor.MaxValue;
    digits_ = descriptor.Digits;
    decimals_ = descriptor.Decimals;
    EnableEntryKeys();

    // EnableEntryKeys only turns keys on, so a dot or minus left on by an earlier request has to
    // be turned off here.
    Keys keys = keys_;
    if (isKind(EntryKind::Integer))
        keys.dot = false;
    if (isKind(EntryKind::Real))
        keys.dot = true;
    keys.hexShown = isKind(EntryKind::Hex);
    keys.minus = !(isNumeric() && minValue_ >= 0.0);
    setKeys(keys);

    valueText_ = descriptor.Text;
    accepted_ = false;
    replaceNext_ = true;
    changed();
}

void EntryEditor::TypeText(const std::string& piece)
{
    if (replaceNext_) {
        // A replacing piece starts a new text whatever its length.
        valueText_ = piece;
        replaceNext_ = false;
    } else if (static_cast<long long>(length()) < digits_) {
        valueText_ += piece;
    }
    changed();
    if (isNumeric() && length() > 0) {
        Keys keys = keys_;
        keys.minus = false;
        setKeys(keys);
    }
    // PressBackspace, PressClear, a refusal for length or range, or a new request turns the keys
    // on again. With Digits 3, typing the 3 of "123" turns them off.
    if (static_cast<long long>(length()) >= digits_)
        DisableEntryKeys();
}

void EntryEditor::PressDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        TypeText(std::string(1, digit));
}

void EntryEditor::PressLetterShortcut(char letter)
{
    const int value = HexDigitValue(letter);
    if (value < 10 || isNumeric())
        return;
    // A digit value of 12 gives 'A' + 2, that is 'C', so the text always receives a capital
    // letter.
    TypeText(std::string(1, static_cast<char>('A' + value - 10)));
}

void EntryEditor::PressDot()
{
    // Outside free text a second dot is refused, unless it starts a new text and the old one with
    // its dot goes away.
    const bool taken = (valueText_.find('.') == std::string::npos && kind_ > 0)
        || isKind(EntryKind::FreeText) || replaceNext_;
    if (!taken)
        return;
    TypeText(".");
    if (isNumeric()) {
        Keys keys = keys_;
        keys.dot = false;
        keys.minus = false;
        setKeys(keys);
    }
}

void EntryEditor::PressMinus()
{
    // Outside free text a minus can only open the text: "12" being typed refuses it, while a text
    // about to be replaced gives way to "-".
    const bool taken = length() == 0 || replaceNext_ || isKind(EntryKind::FreeText);
    if (!taken)
        return;
    // In numbers the minus always starts a new text.
    if (isNumeric())
        replaceNext_ = true;
    TypeText("-");
    if (isNumeric()) {
        Keys keys = keys_;
        keys.minus = false;
        setKeys(keys);
    }
}

void EntryEditor::PressSpace()
{
    if (isKind(EntryKind::FreeText))
        TypeText(" ");
}

void EntryEditor::PressBackspace()
{
    // The character removed is the one at the position of the length, counted in the text as
    // stored: the last one unless the text starts with blanks.
    const std::size_t before = length();
    if (before > 0) {
        valueText_.erase(before - 1, 1);
        // The empty piece refreshes the display. While replaceNext_ is set it also replaces the
        // whole text, so a backspace as the first key of a request clears everything.
        TypeText("");
    }
    if (static_cast<long long>(length()) < digits_)
        EnableEntryKeys();
    Keys keys = keys_;
    if (length() == 0 && minValue_ < 0.0)
        keys.minus = true;
    if (kind_ > 0 && valueText_.find('.') == std::string::npos)
        keys.dot = true;
    setKeys(keys);
}

void EntryEditor::PressClear()
{
    valueText_.clear();
    EnableEntryKeys();
    TypeText("");
    // This has to follow TypeText, which has just reset the flag.
    replaceNext_ = true;
}

bool EntryEditor::PressEnter()
{
    // The text can exceed the limit here, because TypeText tests the length before it appends and
    // takes a replacing piece whole: with Digits 4, "12" followed by the piece "345" makes five
    // characters.
    const std::size_t textLength = length();
    if (static_cast<long long>(textLength) > digits_) {
        sink_.report(kTooManyDigits, { std::to_string(digits_) });
        expectNewText();
        return false;
    }
    if (valueText_.empty()) {
        sink_.report(kNoValue, {});
        return false;
    }
    if (!isKind(EntryKind::FreeText)) {
        // A text that is not a number throws here, before anything has changed.
        double value = 0.0;
        bool fits = true;
        if (isNumeric()) {
            value = StrToFloat(valueText_);
        } else {
            const auto hexLength = static_cast<std::int32_t>(textLength);
            value = HexToInt(valueText_, hexLength);
            fits = hexFitsIn32Bits(valueText_, hexLength);
        }
        // Without the fits test, "100000000" would wrap to 0 in HexToInt and could pass as being
        // in range.
        if (!fits || value < minValue_ || value > maxValue_) {
            sink_.report(kOutOfRange, {});
            expectNewText();
            return false;
        }
        // Numbers are rewritten from the parsed value; hexadecimal text stays as typed.
        if (isKind(EntryKind::Integer))
            valueText_ = FloatToStr(value);
        else if (isKind(EntryKind::Real))
            valueText_ = FloatToStrF(value, decimals_, digits_);
    }
    accepted_ = true;
    expectNewText(); // no visible effect: the keypad closes
    return true;
}

void EntryEditor::CancelRequest()
{
    // The text stays as it was typed; only Accepted() tells that the request was dropped.
    accepted_ = false;
}

void EntryEditor::EnableEntryKeys()
{
    Keys keys = keys_;
    keys.digits = true;
    if (!isKind(EntryKind::Integer))
        keys.dot = true;
    if (minValue_ < 0.0 || isKind(EntryKind::FreeText))
        keys.minus = true;
    if (isKind(EntryKind::Hex))
        keys.hex = true;
    setKeys(keys);
}

void EntryEditor::DisableEntryKeys()
{
    Keys keys = keys_;
    keys.digits = keys.dot = keys.minus = keys.hex = false;
    setKeys(keys);
}

std::int32_t EntryEditor::HexToInt(const std::string& text, std::int32_t length) const
{
    // Each digit adds its value times 16^(length - 1 - position), summed modulo 2^32; a digit
    // worth 16^8 or more adds a multiple of 2^32, that is nothing. A position past the end of
    // the text holds no digit.
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        // For "1F" the powers are 1 and 0, giving 16 + 15 = 31. Skipping powers of 8 and more also
        // keeps the shift below 32 bits, beyond which it is undefined.
        const int power = length - 1 - i;
        if (static_cast<std::size_t>(i) >= text.size() || power >= 8)
            continue;
        const int value = HexDigitValue(text[static_cast<std::size_t>(i)]);
        if (value > 0)
            sum += static_cast<std::uint32_t>(value) << (4 * power);
    }
    // The sum is read as signed, so "FFFFFFFF" gives -1 and is compared with the range as such.
    return static_cast<std::int32_t>(sum);
}

std::string EntryEditor::FormatRangeLabel(double bound) const
{
    if (isKind(EntryKind::FreeText))
        return "------";
    if (isKind(EntryKind::Hex)) {
        static const char hexDigits[] = "0123456789ABCDEF";
        auto value = static_cast<std::uint32_t>(truncatedToInt32(bound));
        std::string hex;
        // The body runs before the test, so that 0 still yields one digit.
        do {
            hex.insert(hex.begin(), hexDigits[value & 0xF]);
            value >>= 4;
        } while (value != 0);
        // The signed comparison comes first so that the subtraction cannot wrap. With Digits 4, a
        // bound of 255 becomes "FF" and then "00FF".
        if (static_cast<long long>(hex.size()) < digits_)
            hex.insert(0, static_cast<std::size_t>(digits_) - hex.size(), '0');
        return hex;
    }
    return FloatToStrF(bound, decimals_, digits_);
}

std::size_t EntryEditor::length() const
{
    return Trimmed(valueText_).size();
}

void EntryEditor::setKeys(const Keys& keys)
{
    // The handler fires only on a real change, so operations can set the same keys repeatedly
    // without redrawing the keypad.
    if (keys == keys_)
        return;
    keys_ = keys;
    changed();
}

void EntryEditor::changed() const
{
    if (onChange_)
        onChange_();
}

void EntryEditor::expectNewText()
{
    EnableEntryKeys();
    replaceNext_ = true;
}

} // namespace orvanta
