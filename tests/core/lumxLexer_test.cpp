/*
 * Feeds short texts to the lexer and compares token types, texts, values and positions with what
 * is expected. The table of token cases goes through Scan, which collects tokens until tkEnd,
 * while the other tests step a TlumxLexer by hand. SetText already reads the first token, so the
 * accessors are used before any call to Next. Next then moves on by one token, or, when given a
 * character set, tries to take a run of those characters first.
 */
#include "base/cp1251_literal.h"
#include "core/lumxLexer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// Members are filled by position as {type, text}, so their order matters to the tables below. The
// defaulted comparison lets whole token vectors be compared at once.
struct Token {
    TlumxTokenType Type;
    std::string Text;
    bool operator==(const Token&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show tokens in a failed
// comparison. The type appears as its enum number.
void PrintTo(const Token& t, std::ostream* os) {
    *os << "{" << static_cast<int>(t.Type) << ", \"" << t.Text << "\"}";
}

// Every token up to the end, with the text the lexer gives for it.
std::vector<Token> Scan(std::string_view text, bool spaced = true, bool quoted = true) {
    // Both flags must be set before SetText, since that call already scans the first token under
    // them.
    TlumxLexer lexer;
    lexer.SpacedNames = spaced;
    lexer.QuotedStrings = quoted;
    lexer.SetText(text);
    std::vector<Token> out;
    while (lexer.TokenType() != tkEnd) {
        out.push_back({lexer.TokenType(), std::string(lexer.TokenText())});
        lexer.Next();
    }
    return out;
}

TEST(Lexer, Tokens) {
    struct Case {
        std::string text;
        std::vector<Token> tokens;
        bool spaced = true;
        bool quoted = true;
    };
    // In Windows-1251 Ё lies outside the unbroken А to я range, so a letter check made of that
    // range alone would cut this name in two.
    const std::string cyr = std::string("моя Ёлка"_cp);
    // Cases that leave out the flags run with both on. In the operator case ">===" splits into
    // ">=" and "==", and the blank before it keeps "<" and ">" from joining into "<>".
    const Case cases[] = {
        // Spaced names stop before a keyword, a digit and any sign.
        {"my  var+1", {{tkName, "my  var"}, {tkPlus, "+"}, {tkNumber, "1"}}},
        {"a and b", {{tkName, "a"}, {tkAnd, "and"}, {tkName, "b"}}},
        {"x 5 y", {{tkName, "x"}, {tkNumber, "5"}, {tkName, "y"}}},
        {"not d", {{tkNot, "not"}, {tkName, "d"}}},
        {"a OR Not b", {{tkName, "a"}, {tkOr, "OR"}, {tkNot, "Not"}, {tkName, "b"}}},
        {"IF a Then b ELSE c",
         {{tkIf, "IF"},
          {tkName, "a"},
          {tkThen, "Then"},
          {tkName, "b"},
          {tkElse, "ELSE"},
          {tkName, "c"}}},
        {"android orange", {{tkName, "android orange"}}},
        {cyr + " 2", {{tkName, cyr}, {tkNumber, "2"}}},
        {"_a1 b2", {{tkName, "_a1 b2"}}},
        {"a b", {{tkName, "a"}, {tkName, "b"}}, false},
        // Operators.
        {"<><=>=< >===&(),*/-",
         {{tkNotEqual, "<>"},
          {tkLessOrEqual, "<="},
          {tkGreaterOrEqual, ">="},
          {tkLess, "<"},
          {tkGreaterOrEqual, ">="},
          {tkSimular, "=="},
          {tkAmpersand, "&"},
          {tkOpen, "("},
          {tkClose, ")"},
          {tkComma, ","},
          {tkMultiply, "*"},
          {tkDivide, "/"},
          {tkMinus, "-"}}},
        {"= ; #", {{tkEqual, "="}, {tkOther, ";"}, {tkOther, "#"}}},
        // Strings: no escapes, the other quote is text; an open literal ends all.
        {R"('a"b' "c'd")", {{tkString, "a\"b"}, {tkString, "c'd"}}},
        {R"("" 1)", {{tkString, ""}, {tkNumber, "1"}}},
        {R"(1 "open)", {{tkNumber, "1"}}},
        {R"("a")", {{tkOther, "\""}, {tkName, "a"}, {tkOther, "\""}}, true, false},
        // Control characters are blanks.
        {"\t1\x01+\n2", {{tkNumber, "1"}, {tkPlus, "+"}, {tkNumber, "2"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.text, c.spaced, c.quoted), c.tokens) << c.text;
}

// Whatever the value, the token stays tkNumber and keeps its full source text, so a literal too
// large for a double yields 0 and not an error. For "00x5" just the first token, "00", is checked.
// The values compare exactly because each one is representable as a double.
TEST(Lexer, NumberValues) {
    struct Case {
        std::string text;
        double value;
        std::string token;
    };
    const Case cases[] = {
        {"42", 42, "42"},
        {"3.25", 3.25, "3.25"},
        {"5.", 5, "5."},
        {"0x10", 16, "0x10"},
        {"0XfF", 255, "0XfF"},
        {"0xFFFFFFFF", 4294967295.0, "0xFFFFFFFF"},
        {"0x1FFFFFFFF", 4294967295.0, "0x1FFFFFFFF"},      // low 32 bits
        {"0x10000000000000000", 0, "0x10000000000000000"}, // beyond 64 bits
        {"0x", 0, "0x"},
        {"00x5", 0, "00"}, // only a lone 0 starts a hexadecimal literal
        {std::string(400, '9'), 0, std::string(400, '9')}, // out of range
    };
    for (const auto& c : cases) {
        TlumxLexer lexer;
        lexer.SetText(c.text);
        EXPECT_EQ(lexer.TokenType(), tkNumber) << c.text;
        EXPECT_EQ(lexer.TokenNumber(), c.value) << c.text;
        EXPECT_EQ(lexer.TokenText(), c.token) << c.text;
        EXPECT_EQ(lexer.TokenValue(), TLUMXValue(c.value)) << c.text;
    }
}

// TokenStart counts from 1 and TokenEnd is one past the last character: "ab" fills columns 3 and
// 4, giving 3 and 5. The string's span, 8 to 11, includes its quotes though its value does not. At
// the end the position is the length plus one, 10 + 1 = 11, and a further Next stays there.
TEST(Lexer, PositionsAreOneBased) {
    TlumxLexer lexer;
    lexer.SetText("  ab + 'x'");
    EXPECT_EQ(lexer.TokenStart(), 3);
    EXPECT_EQ(lexer.TokenEnd(), 5);
    lexer.Next();
    EXPECT_EQ(lexer.TokenType(), tkPlus);
    EXPECT_EQ(lexer.TokenStart(), 6);
    lexer.Next();
    EXPECT_EQ(lexer.TokenType(), tkString);
    EXPECT_EQ(lexer.TokenStart(), 8);
    EXPECT_EQ(lexer.TokenEnd(), 11);
    EXPECT_EQ(lexer.TokenValue(), TLUMXValue("x"));
    lexer.Next();
    EXPECT_EQ(lexer.TokenType(), tkEnd);
    EXPECT_EQ(lexer.TokenStart(), 11);
    EXPECT_EQ(lexer.Pos(), 11);
    lexer.Next();
    EXPECT_EQ(lexer.TokenType(), tkEnd);
}

// The rest of an overlong word is not dropped but comes back as a second name: 1500 - 1024 = 476.
TEST(Lexer, LongWordsAreCutAt1024) {
    TlumxLexer lexer;
    lexer.SetText(std::string(1500, 'a'));
    EXPECT_EQ(lexer.TokenText().size(), 1024u);
    lexer.Next();
    EXPECT_EQ(lexer.TokenType(), tkName);
    EXPECT_EQ(lexer.TokenText().size(), 476u);
}

TEST(Lexer, CharacterRuns) {
    const TlumxCharSet digits = MakeCharSet("0123456789.");
    TlumxLexer lexer;
    lexer.SetText("x 12.5abc 7");
    // SetText has taken "x", so this call skips the blank and gathers "12.5", stopping at "a". The
    // value is the string "12.5" and not a number.
    lexer.Next(digits);
    EXPECT_EQ(lexer.TokenType(), tkCharRun);
    EXPECT_EQ(lexer.TokenValue(), TLUMXValue("12.5"));
    EXPECT_EQ(lexer.TokenStart(), 3);
    lexer.Next(digits); // not in the set: an ordinary token
    EXPECT_EQ(lexer.TokenType(), tkName);
    EXPECT_EQ(lexer.TokenText(), "abc");

    // A second SetText restarts the same lexer on new text. Runs share the 1024 limit of words.
    lexer.SetText(std::string(2000, '.'));
    lexer.Next(digits);
    EXPECT_EQ(lexer.TokenText().size(), 1024u);
}

} // namespace
