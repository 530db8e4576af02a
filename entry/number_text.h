// The program's number texts: every conversion between a value and its text goes through here.
//
// Texts always use '.' as the decimal point, whatever the user's locale: nothing in this file
// reads the C or C++ locale (std::from_chars / std::to_chars underneath).
//
//   StrToFloat   decimal text -> double. Grammar, blanks (codes 0 to 32) allowed around it:
//                [+|-] digits [. digits] [(E|e) [+|-] digits], with at least one digit or the
//                point before the exponent. A mantissa without digits ('.', '-.', '.e1') is 0.
//                Correctly rounded to the nearest double. Overflow is not a number; a value
//                too small for a double becomes a signed zero.
//   StrToInt     whole-number text -> 32-bit int. [+|-] digits with blanks around; no point,
//                no exponent, no hexadecimal prefix; values beyond 32 bits are not numbers.
//   FloatToStr   general form: at most 15 significant digits, no superfluous zeros or point;
//                fixed notation from 0.00001 up to 15 integer digits, otherwise "1.5E20",
//                "1E-6". Zero is "0" (also negative zero); non-finite values are "INF",
//                "-INF" and "NAN".
//   FloatToStrF  fixed-point form with `decimals` places and `precision` significant digits:
//                "2.0", "0.13", "-0.50"; scientific as in FloatToStr, with at most
//                `precision` significant digits, when the integer part has more than
//                `precision` digits.
//   IsBlank, Trimmed, HexDigitValue  the character rules the keypad's editing shares with them:
//                blanks are the codes 0 to 32; a hexadecimal digit is 0-9, A-F or a-f.
//
// Rounding, in both forms, is half away from zero on the exact decimal expansion of the double,
// done once: 0.15 with one place is "0.1" (the double lies below 0.15), 0.125 with two is "0.13".
#pragma once

#include "common/message_sink.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta {

// What a text that does not convert is reported as; %1 the text.
inline constexpr MessageKind kNotAWholeNumber { "entry.not-a-whole-number",
    "'%1' は整数ではありません" };
inline constexpr MessageKind kNotADecimalNumber { "entry.not-a-decimal-number",
    "'%1' は浮動小数点数ではありません" };
inline constexpr std::array<const MessageKind*, 2> kConversionMessages = { &kNotAWholeNumber,
    &kNotADecimalNumber };

// A text that does not convert: its kind and the text. what() is the kind's designed text.
class ConversionError : public std::runtime_error
{
public:
    ConversionError(const MessageKind& kind, const std::string& text)
        : std::runtime_error(FormatMessage(kind.designedText, { text }))
        , kind_(kind)
        , text_(text)
    { }
    const MessageKind& kind() const { return kind_; }
    const std::string& text() const { return text_; }

private:
    const MessageKind& kind_;
    std::string text_;
};

double StrToFloat(const std::string& text);
std::int32_t StrToInt(const std::string& text);
std::string FloatToStr(double value);
std::string FloatToStrF(double value, int decimals, int precision);

bool IsBlank(char c);
// `text` without the blanks at either end.
std::string_view Trimmed(std::string_view text);
// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c);

} // namespace orvanta
