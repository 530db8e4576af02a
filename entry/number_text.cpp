/*
 * Converts between numbers and text in two directions that share no state. Parsing trims blanks,
 * checks the grammar by hand, lets std::from_chars compute the value, and throws ConversionError
 * with the caller's untrimmed text on failure. Formatting expands the double into its exact
 * decimal digits, rounds those digits once, and then lays them out in fixed or scientific
 * notation. Non-finite values leave before the expansion, which handles finite input only.
 */
#include "entry/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace orvanta {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void notAFloat(const std::string& text)
{
    throw ConversionError(kNotADecimalNumber, text);
}

[[noreturn]] void notAnInteger(const std::string& text)
{
    throw ConversionError(kNotAWholeNumber, text);
}

// A non-negative decimal number 0.digits x 10^exponent. `digits` has no leading and no trailing
// zeros; zero is the empty digit string.
struct Decimal
{
    std::string digits;
    int exponent = 0;
};

// The exact decimal expansion of a finite |value|. A double has at most 309 integer digits and
// 1074 significant fractional digits, so 1100 places hold every one of them.
Decimal exactDecimal(double value)
{
    // The longest text is 309 integer digits, the point and 1100 places, 1410 characters in all,
    // so 1500 is enough.
    std::array<char, 1500> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
        std::fabs(value), std::chars_format::fixed, 1100);
    if (ec != std::errc {})
        throw std::logic_error("exact decimal expansion does not fit its buffer");
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t point = text.find('.');

    Decimal d;
    d.digits.reserve(text.size());
    d.digits.append(text.substr(0, point));
    d.digits.append(text.substr(point + 1));
    // With the point removed, the exponent starts as the count of integer digits and drops by one
    // for each leading zero erased. 0.03125 gives "003125" and 1, then "3125" and -1, that is
    // 0.3125 x 10^-1.
    d.exponent = static_cast<int>(point);
    const std::size_t firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return {};
    d.digits.erase(0, firstNonZero);
    d.exponent -= static_cast<int>(firstNonZero);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the digits dropped.
void roundToDigits(Decimal& d, int keep)
{
    // A negative count means the value is below a tenth of the last place kept, so it becomes
    // zero. A count of 0 must go on, because 0.5 with no decimals still rounds up to 1.
    if (keep < 0) {
        d = {};
        return;
    }
    const auto kept = static_cast<std::size_t>(keep);
    if (kept >= d.digits.size())
        return;
    // The digits are exact, so the first dropped one settles the rounding: 5 or more means at
    // least half.
    const bool up = d.digits[kept] >= '5';
    d.digits.resize(kept);
    if (up) {
        std::size_t i = kept;
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        // The carry ran through every kept digit: 0.995 kept to two digits becomes "00", then
        // "100" with exponent 1, and the trim below leaves "1".
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// "1.2345E6", "1E-7": all significant digits, no '+' in the exponent.
std::string scientific(const Decimal& d)
{
    // Needs at least one digit, so callers must deal with zero first.
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += 'E';
    // Moving the point behind the first digit costs one power of ten: 0.15 x 10^21 is written
    // 1.5E20.
    out += std::to_string(d.exponent - 1);
    return out;
}

// The digit of d at `place` places after the point (0 is the units digit, -1 the tens).
char digitAt(const Decimal& d, int place)
{
    // For 123.45 (digits "12345", exponent 3) place 0 is index 2, the '3', and place 1 is the '4'.
    // Places outside the stored digits read as '0', which supplies the padding on both sides.
    const long index = static_cast<long>(d.exponent) + place - 1;
    if (index < 0 || index >= static_cast<long>(d.digits.size()))
        return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string integerPart(const Decimal& d)
{
    if (d.exponent <= 0)
        return "0";
    std::string out;
    // Starts at the highest place: 1200 is "12" with exponent 4, so places -3 to 0 give '1', '2',
    // '0', '0'.
    for (int place = -d.exponent + 1; place <= 0; ++place)
        out += digitAt(d, place);
    return out;
}

std::string nonFinite(double value)
{
    // NaN compares false with 0 and would otherwise come out as "INF".
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Saturating value of an exponent's digits, enough to tell overflow from underflow.
long long exponentValue(std::string_view digits, bool negative)
{
    long long v = 0;
    for (char c : digits)
        v = std::min(v * 10 + (c - '0'), 1'000'000'000LL);
    return negative ? -v : v;
}

} // namespace

// Scans the whole text before converting, so that leftovers such as "1x" are refused, and records
// where the first non-zero digit lies in case the conversion goes out of range.
double StrToFloat(const std::string& text)
{
    const std::string_view s = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    std::size_t mantissaDigits = 0;
    std::size_t integerDigits = 0;
    std::size_t firstNonZero = std::string_view::npos; // index in the mantissa
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            ++mantissaDigits;
            if (!seenPoint)
                ++integerDigits;
            if (firstNonZero == std::string_view::npos && s[i] != '0')
                firstNonZero = i - mantissaStart;
        } else if (s[i] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0 && !seenPoint)
        notAFloat(text);
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exponentNegative = s[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == exponentStart)
            notAFloat(text);
        exponent = exponentValue(s.substr(exponentStart, i - exponentStart), exponentNegative);
    }
    if (i != s.size())
        notAFloat(text);

    double magnitude = 0.0;
    // A lone point is valid here but not for from_chars, so it skips the conversion and stays 0.
    if (mantissaDigits > 0) {
        // Begins after the sign because from_chars refuses '+'; the sign is applied at the end,
        // which also keeps negative zero.
        const std::string_view number = s.substr(mantissaStart);
        const auto [end, ec] = std::from_chars(
            number.data(), number.data() + number.size(), magnitude, std::chars_format::general);
        if (end != number.data() + number.size())
            notAFloat(text);
        if (ec == std::errc::result_out_of_range) {
            // The value is 0.d x 10^(lead + exponent), d its first non-zero digit. Beyond the
            // largest double it is not a number; below the smallest double it is zero.
            if (firstNonZero == std::string_view::npos)
                notAFloat(text);
            const auto index = static_cast<long long>(firstNonZero);
            // The index counts the point, so a digit behind it needs one added back: in "0.001"
            // the index is 4, and 1 - 4 + 1 = -2 matches 0.1 x 10^-2. "1e400" sums to 401 and is
            // refused; "1e-400" sums to -399 and becomes zero.
            const long long lead = static_cast<long long>(integerDigits) - index
                + (index > static_cast<long long>(integerDigits) ? 1 : 0);
            if (lead + exponent > 0)
                notAFloat(text);
            magnitude = 0.0;
        } else if (ec != std::errc {}) {
            notAFloat(text);
        }
    }
    return negative ? -magnitude : magnitude;
}

std::int32_t StrToInt(const std::string& text)
{
    const std::string_view s = Trimmed(text);
    const bool negative = !s.empty() && s.front() == '-';
    const bool signed_ = negative || (!s.empty() && s.front() == '+');
    const std::string_view digits = signed_ ? s.substr(1) : s;
    // Checking for digits here also refuses "+-5", which from_chars would accept as -5 once the
    // '+' is gone.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        notAnInteger(text);
    // Keeping the '-' lets -2147483648 convert, although its magnitude doesn't fit in 32 bits.
    const std::string_view number = negative ? s : digits; // from_chars takes '-' but not '+'
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc {} || end != number.data() + number.size())
        notAnInteger(text);
    return value;
}

std::string FloatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    constexpr int precision = 15;
    Decimal d = exactDecimal(value);
    roundToDigits(d, precision);
    if (d.digits.empty())
        return "0";
    std::string out = value < 0 ? "-" : "";
    // 0.00001 is 0.1 x 10^-4; 15 integer digits are 10^15 > value >= 10^14.
    if (d.exponent > precision || d.exponent < -4)
        return out + scientific(d);
    out += integerPart(d);
    // Digits left over after the integer part: 123.45 has 5 - 3 = 2 places, while 1200 has 2 - 4 =
    // -2 and gets no point.
    const int places = static_cast<int>(d.digits.size()) - d.exponent;
    if (places > 0) {
        out += '.';
        for (int place = 1; place <= places; ++place)
            out += digitAt(d, place);
    }
    return out;
}

std::string FloatToStrF(double value, int decimals, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::max(decimals, 0);
    precision = std::max(precision, 1);
    Decimal d = exactDecimal(value);
    // Rounds at whichever limit comes first. 123.456 with 4 decimals and precision 5 keeps min(7,
    // 5) digits and prints "123.4600".
    if (!d.digits.empty())
        roundToDigits(d, std::min(d.exponent + decimals, precision));
    // Tested after rounding, so -0.004 with two decimals gives "0.00" without a sign.
    std::string out = value < 0 && !d.digits.empty() ? "-" : "";
    // Rounding may have raised the exponent: 999.6 with no decimals and precision 3 becomes 1000,
    // four integer digits, and prints "1E3".
    if (d.exponent > precision)
        return out + scientific(d);
    out += integerPart(d);
    if (decimals > 0) {
        out += '.';
        for (int place = 1; place <= decimals; ++place)
            out += digitAt(d, place);
    }
    return out;
}

bool IsBlank(char c)
{
    // Without the cast, bytes above 127, as in UTF-8 text, would be negative where char is signed
    // and count as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

// The result points into the caller's characters and must not outlive them; text of blanks alone
// gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace orvanta
