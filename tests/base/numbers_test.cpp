/*
 * Checks which texts the number parsers accept: a text is taken whole or refused with an empty
 * optional, never read up to its first bad character.
 */
#include "base/numbers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;

namespace {

TEST(Numbers, DecimalsHaveOnePlainForm) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // Empty braces stand for a refusal. A value too large for a double, such as 1e999, is refused
    // and does not become infinity. The last case compares equal to plain 0 too, so it does not
    // prove that the sign is kept.
    const Case cases[] = {
        {"42", 42},    {"-1.5", -1.5}, {"+3", 3},    {"5.", 5},  {".5", 0.5},  {"1e3", 1000},
        {"2E-1", 0.2}, {"abc", {}},    {"", {}},     {"1e", {}}, {"0x10", {}}, {"inf", {}},
        {"nan", {}},   {"1,5", {}},    {"1 2", {}},  {"-", {}},  {".", {}},    {"1e999", {}},
        {" 1", {}},    {"--1", {}},    {"-0", -0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, IntegersAreWholeAndInRange) {
    EXPECT_EQ(ParseInteger<int>("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseInteger<int>("2147483647"), INT32_MAX);
    // One past the largest int is refused, not wrapped round to the smallest.
    EXPECT_EQ(ParseInteger<int>("2147483648"), std::nullopt);
    EXPECT_EQ(ParseInteger<int>("-2147483649"), std::nullopt);
    EXPECT_EQ(ParseInteger<int>("+7"), 7);
    EXPECT_EQ(ParseInteger<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(ParseInteger<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseInteger<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInteger<int>("ff", 16), 255);
    // The sign comes before the digits in base 16 as well.
    EXPECT_EQ(ParseInteger<int>("-FF", 16), -255);
    for (const char* bad : {"", "+", "-", "1.0", " 1", "1 ", "+-1", "--1", "0x10", "1e3"})
        EXPECT_EQ(ParseInteger<int>(bad), std::nullopt) << '"' << bad << '"';
}

} // namespace
