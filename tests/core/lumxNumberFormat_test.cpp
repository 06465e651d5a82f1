/*
 * Checks how doubles are written through a pattern, how a precision becomes such a pattern, and
 * how text is read back as a number. TryParseNumber reports unreadable text by an empty optional,
 * while ReadNumber takes a script value and throws ELUMXConversionError instead.
 */
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxNumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// "#" drops a digit that is not needed and "0" forces one. With "##.E-" the mantissa has two whole
// digits: 99.6e10 rounds to 100, which is one digit too many, so it becomes 10 and the exponent
// goes from 10 to 11. "E+" also writes a plus sign, "E-" just a minus. A negative that rounds to
// zero loses its sign.
TEST(NumberFormat, Patterns) {
    struct Case {
        double x;
        std::string pattern, text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2, "0.##", "2"},
        {2.5, "0.##", "2.5"},
        {3.14159, "0.##", "3.14"},
        {0.004, "0.##", "0"},
        {-0.004, "0.##", "0"},
        {0.125, "0.##", "0.13"}, // halves away from zero
        {-0.125, "0.##", "-0.13"},
        {2.675, "0.##", "2.68"}, // as written, not as stored in binary
        {0.995, "0.##", "1"},
        {-9.999, "0.##", "-10"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.4, "0", "0"},
        {1234567890, "0.##", "1234567890"},
        {1e10, "0.##", "10000000000"},
        {0.1 + 0.2, "0.####", "0.3"},
        {3.14159, "0.####", "3.1416"},
        {1.5, "0.00", "1.50"},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {123456789012.0, "##.E-", "12E10"},
        {-123456789012.0, "##.E-", "-12E10"},
        {99.6e10, "##.E-", "10E11"}, // rounding carries into the exponent
        {1.5e300, "##.E-", "15E299"},
        {0.00012, "##.E-", "12E-5"},
        {12345, "0.0E+00", "1.2E+04"},
        {0, "##.E-", "0E0"},
        {std::nan(""), "0.##", "NAN"},
        {inf, "##.E-", "INF"},
        {-inf, "0.##", "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatPattern(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
}

TEST(NumberFormat, PrecisionPattern) {
    EXPECT_EQ(PrecisionPattern(2), "0.##");
    EXPECT_EQ(PrecisionPattern(0), "0");
    EXPECT_EQ(PrecisionPattern(-3), "0");
    EXPECT_EQ(PrecisionPattern(0.5), "0"); // halves to even
    EXPECT_EQ(PrecisionPattern(2.5), "0.##");
    EXPECT_EQ(PrecisionPattern(3.5), "0.####");
    EXPECT_EQ(PrecisionPattern(1e300), "0." + std::string(30, '#'));
    EXPECT_EQ(PrecisionPattern(std::nan("")), "0");
}

// The whole text must be one decimal number, with blanks allowed around it. An empty pair of
// braces means no value, which is also the result for 1e999, beyond the range of a double.
TEST(NumberFormat, NumericReading) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"42", 42},    {" -1.5 ", -1.5}, {"+3", 3},   {"5.", 5},  {".5", 0.5},  {"1e3", 1000},
        {"2E-1", 0.2}, {"abc", {}},      {"", {}},    {"1e", {}}, {"0x10", {}}, {"inf", {}},
        {"nan", {}},   {"1,5", {}},      {"1 2", {}}, {"-", {}},  {".", {}},    {"1e999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryParseNumber(c.text), c.value) << c.text;

    // An empty value reads as 0, though the empty string above is not a number to TryParseNumber.
    EXPECT_EQ(ReadNumber(TLUMXValue(7)), 7);
    EXPECT_EQ(ReadNumber(TLUMXValue()), 0);
    EXPECT_EQ(ReadNumber(TLUMXValue("12")), 12); // not its length
    // Caught by hand so that the message can be checked too; without ADD_FAILURE a call that does
    // not throw would pass unnoticed.
    try {
        ReadNumber(TLUMXValue("abc"));
        ADD_FAILURE();
    } catch (const ELUMXConversionError& e) {
        EXPECT_EQ(e.what(), std::string("Ошибка преобразования: \"abc\" не является числом"_cp));
    }
}

} // namespace
