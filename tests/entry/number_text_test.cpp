// The number texts against hand-checked values, in the "C" locale and again while a locale with a
// decimal comma is active (as it is once the windowing toolkit has started).
#include "entry/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "tests/support/decimal_comma_locale.h"

namespace orvanta {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FloatRow
{
    const char* text;
    double value;
};

const FloatRow kFloats[] = {
    { "0", 0.0 },
    { "200", 200.0 },
    { "007", 7.0 },
    { "-0.50", -0.5 },
    { "+.5", 0.5 },
    { ".5", 0.5 },
    { "5.", 5.0 },
    { " 5. ", 5.0 },
    { "\t12\r\n", 12.0 },
    { ".", 0.0 },
    { "-.", -0.0 },
    { ".e1", 0.0 },
    { "-.E-7", -0.0 },
    { "5.e1", 50.0 },
    { "1e2", 100.0 },
    { "1E-2", 0.01 },
    { "2.5e+3", 2500.0 },
    { "0.1", 0.1 },
    { "0.1000000000000000055511151231257827021181583404541015625", 0.1 },
    { "9007199254740993", 9007199254740992.0 }, // a tie between two doubles: to even
    { "1.7976931348623157e308", kMax },
    { "2.4703282292062328e-324", kTrueMin },
    { "1e-400", 0.0 },
    { "-1e-400", -0.0 },
    { "0e99999999999999999999", 0.0 },
    { "1000e-99999999999999999999", 0.0 },
};

const char* const kNotFloats[] = {
    "",
    "   ",
    "-",
    "+",
    "+-1",
    "--1",
    "e1",
    "-e1",
    "1e",
    "1e+",
    "1.2.3",
    "..",
    "1 2",
    ". 5",
    "1,5",
    "0x10",
    "inf",
    "-INF",
    "nan",
    "1d",
    "5%",
    "1e400",
    "-1.8e308",
    "0.0001e99999999999999999999",
};

struct IntRow
{
    const char* text;
    std::int32_t value;
};

const IntRow kInts[] = {
    { "200", 200 },
    { "0200", 200 },
    { " 7 ", 7 },
    { "+5", 5 },
    { "-0", 0 },
    { "-17", -17 },
    { "2147483647", 2147483647 },
    { "-2147483648", -2147483647 - 1 },
};

const char* const kNotInts[] = {
    "",
    " ",
    "-",
    "+",
    "+-1",
    "2147483648",
    "-2147483649",
    "1.0",
    "1.",
    "1e3",
    "$10",
    "0x10",
    "12a",
    "1 2",
    "99999999999999999999",
};

struct GeneralRow
{
    double value;
    const char* text;
};

const GeneralRow kGeneral[] = {
    { 0.0, "0" },
    { -0.0, "0" },
    { 300.0, "300" },
    { -5.0, "-5" },
    { 0.1, "0.1" },
    { 0.1 + 0.2, "0.3" },
    { 100.5, "100.5" },
    { 1234.5678, "1234.5678" },
    { 1.0 / 3.0, "0.333333333333333" },
    { 2.0 / 3.0, "0.666666666666667" },
    { -2.0 / 3.0, "-0.666666666666667" },
    { 0.0001, "0.0001" },
    { 0.00001, "0.00001" },
    { 0.000012345, "0.000012345" },
    { 0.000001, "1E-6" },
    { -0.0000015, "-1.5E-6" },
    { 0.0000099999999999999997, "0.00001" }, // reaches 0.00001 once rounded to 15 digits
    { 123456789012345.0, "123456789012345" },
    { 999999999999999.0, "999999999999999" },
    { 999999999999999.9, "1E15" },
    { 1e15, "1E15" },
    { 1000000000000005.0, "1.00000000000001E15" }, // exact tie at 15 digits: away from zero
    { 1e20, "1E20" },
    { -1.5e300, "-1.5E300" },
    { kMax, "1.79769313486232E308" },
    { kTrueMin, "4.94065645841247E-324" },
    { kInf, "INF" },
    { -kInf, "-INF" },
    { std::numeric_limits<double>::quiet_NaN(), "NAN" },
};

struct FixedRow
{
    double value;
    int decimals;
    int precision;
    const char* text;
};

const FixedRow kFixed[] = {
    { 2.0, 1, 5, "2.0" },
    { 0.1, 1, 5, "0.1" },
    { 50.0, 1, 5, "50.0" },
    { 100.0, 1, 5, "100.0" },
    { 10.0, 0, 4, "10" },
    { 1000.0, 0, 4, "1000" },
    { -0.5, 2, 5, "-0.50" },
    { 0.0, 2, 5, "0.00" },
    { -0.0, 2, 5, "0.00" },
    // Exact ties on the double: away from zero.
    { 0.125, 2, 5, "0.13" },
    { -0.125, 2, 5, "-0.13" },
    { 0.375, 2, 5, "0.38" },
    { 2.25, 1, 5, "2.3" },
    { 2.5, 0, 5, "3" },
    { -2.5, 0, 5, "-3" },
    { 0.5, 0, 5, "1" },
    // Nearest double just below the half: down.
    { 0.15, 1, 5, "0.1" },
    { 0.35, 1, 5, "0.3" },
    { 1.005, 2, 5, "1.00" },
    { 2.675, 2, 5, "2.67" },
    { 0.49999999999999994, 0, 5, "0" },
    // Nearest double just above the half: up.
    { 0.45, 1, 5, "0.5" },
    { -0.005, 2, 5, "-0.01" },
    { 1.0000000000000002, 0, 5, "1" },
    // Negative values that round to zero carry no sign.
    { -0.001, 2, 5, "0.00" },
    { -0.004999, 2, 5, "0.00" },
    { -1e-300, 1, 5, "0.0" },
    // Carries through the integer part.
    { 9.96, 1, 5, "10.0" },
    { 99.99, 1, 5, "100.0" },
    { 0.999, 2, 5, "1.00" },
    // Precision limits the significant digits; the places are still written.
    { 123.456, 2, 4, "123.50" },
    { 123.456, 2, 5, "123.46" },
    { 0.000123456, 8, 3, "0.00012300" },
    // More integer digits than the precision: scientific.
    { 123456.0, 1, 5, "1.2346E5" },
    { 99999.6, 1, 5, "1E5" },
    { 99999.4, 1, 5, "99999.0" },
    { -123456.0, 0, 3, "-1.23E5" },
    { 1e20, 2, 4, "1E20" },
    // The exact expansion, beyond the 17 digits that round-trip.
    { 0.1, 20, 30, "0.10000000000000000555" },
    { kTrueMin, 0, 5, "0" },
    { kInf, 2, 5, "INF" },
};

void expectAllConversions()
{
    for (const auto& row : kFloats) {
        SCOPED_TRACE(row.text);
        const double v = StrToFloat(row.text);
        EXPECT_EQ(v, row.value);
        EXPECT_EQ(std::signbit(v), std::signbit(row.value));
    }
    for (const char* text : kNotFloats) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToFloat(text), ConversionError);
    }
    for (const auto& row : kInts) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StrToInt(row.text), row.value);
    }
    for (const char* text : kNotInts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToInt(text), ConversionError);
    }
    for (const auto& row : kGeneral) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FloatToStr(row.value), row.text);
    }
    for (const auto& row : kFixed) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FloatToStrF(row.value, row.decimals, row.precision), row.text);
    }
}

TEST(NumberText, ConvertsAndFormats)
{
    expectAllConversions();
}

TEST(NumberText, IgnoresADecimalCommaLocale)
{
    const DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << locale.skipReason();
    expectAllConversions();
}

TEST(NumberText, ConversionErrorsCarryTheMessageWithTheText)
{
    const auto messageOf = [](auto convert, const std::string& text) {
        try {
            convert(text);
        } catch (const ConversionError& e) {
            return std::string(e.what());
        }
        return std::string("(converted)");
    };
    EXPECT_EQ(messageOf(StrToFloat, "-"), "'-' は浮動小数点数ではありません");
    EXPECT_EQ(messageOf(StrToFloat, " 1,5 "), "' 1,5 ' は浮動小数点数ではありません");
    EXPECT_EQ(messageOf(StrToInt, "1.0"), "'1.0' は整数ではありません");
    EXPECT_EQ(messageOf(StrToInt, ""), "'' は整数ではありません");
}

// Every double written in the general form reads back as itself rounded to 15 digits, and every
// fixed-point text reads back within half a unit of its last place.
TEST(NumberText, FormsReadBack)
{
    for (double v : { 0.1, 1.0 / 3.0, 123.456, 1e-5, 2.0e-7, 6.02214076e23, -987654321.123 }) {
        SCOPED_TRACE(v);
        const double back = StrToFloat(FloatToStr(v));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
        EXPECT_EQ(FloatToStr(back), FloatToStr(v));
    }
    for (int i = -1000; i <= 1000; ++i) {
        const double v = i / 997.0;
        const double back = StrToFloat(FloatToStrF(v, 2, 5));
        EXPECT_LE(std::fabs(back - v), 0.005 + 1e-12) << v;
    }
}

} // namespace
} // namespace orvanta
