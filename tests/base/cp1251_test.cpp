#include "base/cp1251.h"
#include "base/cp1251_literal.h"

#include <gtest/gtest.h>

namespace cp = lumbrix::cp1251;

namespace {

// cp1251 bytes written out so that the test does not depend on this file's encoding.
const std::string kRussianLower = "\xE0\xE1\xE2\xB8\xFF"; // абвёя
const std::string kRussianUpper = "\xC0\xC1\xC2\xA8\xDF"; // АБВЁЯ

TEST(Cp1251Case, FoldsLatinAndEveryCyrillicLetterOfTheCodePage) {
    EXPECT_EQ(cp::Upper("abcXYZ_09"), "ABCXYZ_09");
    EXPECT_EQ(cp::Upper(kRussianLower), kRussianUpper);
    EXPECT_EQ(cp::Lower(kRussianUpper), kRussianLower);
    // Every letter of the Cyrillic block 0xC0..0xFF pairs with the one 32 below.
    for (int c = 0xE0; c <= 0xFF; ++c)
        EXPECT_EQ(static_cast<unsigned char>(cp::ToUpper(static_cast<char>(c))), c - 32) << c;
    // The other Cyrillic letters: Ђ/ђ, Ў/ў, Ї/ї, Є/є, Ґ/ґ, Љ/љ.
    const std::pair<int, int> others[] = {{0x80, 0x90}, {0xA1, 0xA2}, {0xAF, 0xBF},
                                          {0xAA, 0xBA}, {0xA5, 0xB4}, {0x8A, 0x9A}};
    for (auto [up, low] : others) {
        EXPECT_EQ(static_cast<unsigned char>(cp::ToLower(static_cast<char>(up))), low) << up;
        EXPECT_EQ(static_cast<unsigned char>(cp::ToUpper(static_cast<char>(low))), up) << low;
    }
    // Signs without a case stay as they are.
    for (int c : {0x96, 0xAB, 0xB9, 0x31, 0x20})
        EXPECT_EQ(static_cast<unsigned char>(cp::ToUpper(static_cast<char>(c))), c) << c;
}

TEST(Cp1251Case, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(cp::EqualNoCase("use_Key", "USE_key"));
    EXPECT_TRUE(cp::EqualNoCase(kRussianLower, kRussianUpper));
    EXPECT_FALSE(cp::EqualNoCase("abc", "abcd"));
    EXPECT_LT(cp::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(cp::CompareNoCase("b", "A"), 0);
    EXPECT_LT(cp::CompareNoCase("ab", "AB c"), 0);
    EXPECT_TRUE(cp::StartsWithNoCase("USE_lamp", "use_"));
    EXPECT_FALSE(cp::StartsWithNoCase("us", "use_"));
}

TEST(Cp1251Utf8, ConvertsBothWaysAndMarksUnmappable) {
    EXPECT_EQ(cp::ToUtf8(kRussianUpper), "\xD0\x90\xD0\x91\xD0\x92\xD0\x81\xD0\xAF");
    EXPECT_EQ(cp::FromUtf8("\xD0\x90\xD0\x91\xD0\x92\xD0\x81\xD0\xAF"), kRussianUpper);
    // A Chinese character and an emoji have no cp1251 form; a broken sequence neither.
    EXPECT_EQ(cp::FromUtf8("a\xE4\xB8\xADz"), "a?z");
    EXPECT_EQ(cp::FromUtf8("a\xF0\x9F\x98\x80z"), "a?z");
    EXPECT_EQ(cp::FromUtf8("a\xC3z"), "a?z");
    // 0x98 is the one byte cp1251 leaves undefined.
    EXPECT_EQ(cp::ToUtf8("a\x98z"), "a?z");
}

TEST(Cp1251Utf8, FileNamesSurviveTheWayThroughCp1251) {
    const std::string names[] = {"/home/user/quests/game.qst",
                                 "/home/user/Загрузки/Ёлка?.qst",
                                 "/home/José/Téléchargements",
                                 "/tmp/日本語/квест",
                                 "/tmp/bad\xFF\xC3"
                                 "byte",
                                 "/tmp/\xF0\x9F\x8E\xB2",
                                 ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cp::PathToUtf8(cp::PathFromUtf8(name)), name);
    }
    // Names that cp1251 can write are written as ever, so existing files keep
    // their names.
    EXPECT_EQ(cp::PathFromUtf8("/home/user/Загрузки/Ёлка?.qst"),
              cp::FromUtf8("/home/user/Загрузки/Ёлка?.qst"));
    EXPECT_EQ(cp::PathFromUtf8("/é"), "/\x98"
                                      "c3a9;");
    // A stray 0x98 that is not an escape converts as any cp1251 text does.
    EXPECT_EQ(cp::PathToUtf8("a\x98zz;"), cp::ToUtf8("a\x98zz;"));
}

TEST(Cp1251Utf8, QuestSourceDetection) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xEF\xBB\xBFpln hi", "pln hi"},           // BOM, ASCII only
        {"\xEF\xBB\xBF\xD0\xAF", "\xDF"},           // BOM and Cyrillic
        {"pln \xD0\xAF\xD0\x90", "pln \xDF\xC0"},   // valid UTF-8 without BOM
        {"pln \xDF\xC0", "pln \xDF\xC0"},           // cp1251 stays
        {"\xD0\xAF and \xDF", "\xD0\xAF and \xDF"}, // mixed, not valid UTF-8
        {"\xE2\x80\x94", "\x97"},                   // em dash
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp::QuestSourceToCp1251(c.in), c.out) << c.in;
}

TEST(Cp1251Utf8, RejectsMalformedUtf8) {
    EXPECT_TRUE(cp::IsValidUtf8("abc\xD0\xAF"));
    EXPECT_FALSE(cp::IsValidUtf8("\xC0\x80"));         // overlong
    EXPECT_FALSE(cp::IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(cp::IsValidUtf8("\xE0\x80\x80"));     // overlong three bytes
    EXPECT_FALSE(cp::IsValidUtf8("\xD0"));             // truncated
    EXPECT_FALSE(cp::IsValidUtf8("\xF4\x90\x80\x80")); // beyond U+10FFFF
}

} // namespace

namespace {
using namespace lumbrix::cp1251_literals;

TEST(Cp1251Literal, ConvertsAtCompileTime) {
    constexpr std::string_view s = "Ёж строка — №1"_cp;
    EXPECT_EQ(s, "\xA8\xE6 \xF1\xF2\xF0\xEE\xEA\xE0 \x97 \xB9"
                 "1");
    EXPECT_EQ(""_cp.size(), 0u);
}
} // namespace
