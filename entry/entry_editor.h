// The editing rules of one keypad request, without any window.
//
//   descriptor (TENKEY) -> BeginRequest -> key operations ... -> PressEnter -> result in ValueText
//   refusals -> MessageSink;  text and key availability -> change handler -> keypad window
//
// The keypad window maps its buttons and the physical keys onto the Press... operations, mirrors
// ValueText in its display and the availability flags on its buttons whenever the change handler
// fires, and closes when PressEnter returns true; the caller then reads the result text from
// ValueText. A text that is not a number makes PressEnter throw ConversionError, leaving the
// editor as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/message_sink.h"
#include "entry/number_text.h"

namespace orvanta {

// The refusals PressEnter reports.
// The text is longer than the request allows; %1 the most characters (Digits).
inline constexpr MessageKind kTooManyDigits { "entry.too-many-digits",
    "桁数ｵｰﾊﾞｰです。%1桁以内で入力して下さい。" };
// The text is empty.
inline constexpr MessageKind kNoValue { "entry.no-value", "ﾃﾞｰﾀを入力して下さい。" };
// The value lies outside the request's range.
inline constexpr MessageKind kOutOfRange { "entry.out-of-range", "設定値が範囲外です。" };
inline constexpr std::array<const MessageKind*, 3> kEntryMessages = { &kTooManyDigits, &kNoValue,
    &kOutOfRange };

// The description of one value to edit, handed over by value.
struct TENKEY
{
    std::int32_t Kind; // an EntryKind
    double MinValue; // lowest accepted value, inclusive
    double MaxValue; // highest accepted value, inclusive
    std::int32_t Digits; // most characters of the text, blanks around it not counted
    std::int32_t Decimals; // places of a Real result and of the range labels
    std::string Text; // the text the request starts from
};

enum class EntryKind : std::int32_t { Integer = 0, Real = 1, FreeText = 2, Hex = 3 };

class EntryEditor
{
public:
    explicit EntryEditor(MessageSink& sink);

    // Called whenever the display must show ValueText anew (at the start of a request and after
    // every typing step) and whenever a key's availability changes.
    void SetChangeHandler(std::function<void()> handler);

    // Throws std::invalid_argument for a Kind outside EntryKind.
    void BeginRequest(const TENKEY& descriptor);
    void TypeText(const std::string& piece);
    void PressDigit(char digit);
    void PressLetterShortcut(char letter);
    void PressDot();
    void PressMinus();
    void PressSpace();
    void PressBackspace();
    void PressClear();
    bool PressEnter();
    void CancelRequest();
    void EnableEntryKeys();
    void DisableEntryKeys();

    std::int32_t HexToInt(const std::string& text, std::int32_t length) const;
    std::string FormatRangeLabel(double bound) const;

    const std::string& ValueText() const { return valueText_; }
    bool ReplaceNext() const { return replaceNext_; }
    bool Accepted() const { return accepted_; }
    bool DigitKeysEnabled() const { return keys_.digits; }
    bool DotKeyEnabled() const { return keys_.dot; }
    bool MinusKeyEnabled() const { return keys_.minus; }
    bool HexKeysEnabled() const { return keys_.hex; }
    bool HexKeysShown() const { return keys_.hexShown; }

private:
    struct Keys
    {
        bool digits = true;
        bool dot = false;
        bool minus = false;
        bool hex = true;
        bool hexShown = true;
        bool operator==(const Keys&) const = default;
    };

    bool isKind(EntryKind kind) const { return kind_ == static_cast<std::int32_t>(kind); }
    bool isNumeric() const { return isKind(EntryKind::Integer) || isKind(EntryKind::Real); }
    std::size_t length() const;
    void setKeys(const Keys& keys);
    void changed() const;
    void expectNewText(); // keys enabled, the next key replaces the text

    MessageSink& sink_;
    std::function<void()> onChange_;
    std::int32_t kind_ = 0;
    double minValue_ = 0.0;
    double maxValue_ = 0.0;
    std::int32_t digits_ = 0;
    std::int32_t decimals_ = 0;
    std::string valueText_;
    bool replaceNext_ = true;
    bool accepted_ = false;
    Keys keys_;
};

} // namespace orvanta
