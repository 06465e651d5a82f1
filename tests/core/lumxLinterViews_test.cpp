// The read-only views of the core that the quest linter shares with the
// interpreter: logical lines, the keyword split and the substitution finder.

#include "core/lumxCode.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "core/lumxLogicalLine.h"
#include "core/lumxSubstitution.h"
#include "core/lumxTargets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;

namespace {

TEST(LogicalLines, JoinContinuationsAndPassOverLabelsAndBlanks) {
    TLUMXCode code;
    // Load gets the source from this callback, which ignores the name it is given, so no file is
    // read.
    code.Load("q.qst", [](const std::string&) {
        return std::string(":a\n\n  pln one\n\n_two\n_\n:b\n_ three\nx = 1\n");
    });
    struct Read {
        int first;
        std::int32_t next;
        std::string text;
    };
    std::vector<Read> reads;
    std::int32_t next = 0;
    std::string text;
    // The caller holds the reading position in next, and each call moves it past the lines used.
    // Index 0 is a valid result, so the end is told by a negative one.
    for (int first; (first = ReadLogicalLine(code, next, text)) >= 0;)
        reads.push_back({first, next, text});
    // Stops the test here on a wrong count, because the checks below index the vector.
    ASSERT_EQ(reads.size(), 4u);
    // "_" alone adds nothing; a label ends a continued statement.
    EXPECT_EQ(reads[0].first, 2);
    // Indentation before the statement is dropped and the pieces are joined with no space between
    // them.
    EXPECT_EQ(reads[0].text, "pln onetwo");
    EXPECT_EQ(reads[0].next, 6);
    EXPECT_EQ(reads[1].first, 7);
    EXPECT_EQ(reads[1].text, " three");
    EXPECT_EQ(reads[2].text, "x = 1");
    EXPECT_EQ(reads[3].text, "end"); // the line closing the file
    EXPECT_EQ(next, code.LineCount());
    EXPECT_EQ(text, "");
}

// One space is used up as the separator and further ones stay in the argument, so "pln  text"
// gives " text". A sign is not used up: "inv+ key" gives "+ key". "=" does not split, and a
// leading sign leaves the keyword empty.
TEST(KeywordSplit, AtTheFirstSpaceOrBeforeASign) {
    const struct {
        const char* text;
        const char* keyword;
        const char* argument;
    } cases[] = {
        {"pln  text", "pln", " text"},
        {"inv+ key", "inv", "+ key"},
        {"inv- key", "inv", "- key"},
        {"end", "end", ""},
        {"x=1", "x=1", ""},
        {"+ a", "", "+ a"},
    };
    for (const auto& c : cases) {
        const auto parts = TLUMXInterpreter::SplitKeyword(c.text);
        EXPECT_EQ(parts.Keyword, c.keyword) << c.text;
        EXPECT_EQ(parts.Argument, c.argument) << c.text;
    }
    EXPECT_TRUE(TLUMXInterpreter::IsCoreOperator("FORGET_PROCS"));
    EXPECT_FALSE(TLUMXInterpreter::IsCoreOperator("pln"));
    EXPECT_FALSE(TLUMXInterpreter::IsCoreOperator("DECORADD"));
}

// Start is the offset of the opening mark and End is one past the closing "$". In "#%s#i$$" the
// first "$" closes the nested "#i", so the outer span runs from 8 to 15. Inner leaves out the
// outer marks and the sign that selects the form.
TEST(SubstitutionSpans, FormsNestingAndTheUnclosedError) {
    const std::string text = "a #x$ b #%s#i$$ c ##65$";
    std::vector<TlumxSubstitutionSpan> spans;
    std::size_t pos = 0;
    // Going on from End yields outer spans only; a nested one stays as raw text within Inner.
    while (const auto span = FindSubstitution(text, pos)) {
        spans.push_back(*span);
        pos = span->End;
    }
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].Start, 2u);
    EXPECT_EQ(spans[0].End, 5u);
    EXPECT_EQ(spans[0].Form, TlumxSubstitutionForm::Number);
    EXPECT_EQ(spans[0].Inner, "x");
    EXPECT_EQ(spans[1].Form, TlumxSubstitutionForm::String);
    EXPECT_EQ(spans[1].Inner, "s#i$");
    EXPECT_EQ(text.substr(spans[1].Start, spans[1].End - spans[1].Start), "#%s#i$$");
    EXPECT_EQ(spans[2].Form, TlumxSubstitutionForm::Character);
    EXPECT_EQ(spans[2].Inner, "65");
    EXPECT_FALSE(FindSubstitution("no marks").has_value());
    // The single "$" closes "#c" and leaves "#b" open, which throws, whereas a text with no marks
    // gives an empty result.
    EXPECT_THROW(FindSubstitution("a #b#c$"), ELUMXRunTimeError);
}

} // namespace

namespace {

// Only the first separating comma counts, so "a, b, c" gives the caption " b, c". The blank after
// the comma is kept, and a missing caption is an empty optional, not an empty string.
TEST(ButtonCaption, SplitsAtTheFirstCommaOutsideQuotesAndParentheses) {
    const struct {
        const char* argument;
        const char* target;
        const char* caption; // null: none
    } cases[] = {
        {"room, Войти", "room", " Войти"},
        {"x = \"a,b\" & goto y, Дальше", "x = \"a,b\" & goto y", " Дальше"},
        {"proc f(1, 2), Вызов", "proc f(1, 2)", " Вызов"},
        {"room", "room", nullptr},
        {"a, b, c", "a", " b, c"},
        // An unbalanced ")" does not hide the comma after it.
        {"a), b", "a)", " b"},
    };
    for (const auto& c : cases) {
        const auto [target, caption] = SplitButtonCaption(c.argument);
        EXPECT_EQ(target, c.target) << c.argument;
        EXPECT_EQ(caption.has_value(), c.caption != nullptr) << c.argument;
        // A failed EXPECT does not stop the test, so both sides are checked before either is
        // dereferenced.
        if (caption && c.caption) {
            EXPECT_EQ(*caption, c.caption) << c.argument;
        }
    }
}

// Keywords are passed in upper case, while arguments may have any case and outer blanks, as " TRUE
// " shows. For "<HTML>" the argument is empty and the full text decides: a row of html tags
// passes, but a "<b>" among them does not. A true or false argument alone is not enough, as PLN
// shows.
TEST(DialectStatements, AreTheOnesEveryDialectAccepts) {
    const struct {
        const char* keyword;
        const char* argument;
        const char* text;
        bool accepted;
    } cases[] = {
        {"VARKILL", "", "varkill", true},
        {"VARKILL", "a, b", "varkill a, b", true},
        {"VARKILL", "= 1", "varkill = 1", false},
        {"INV_VISIBLE", " TRUE ", "inv_visible TRUE", true},
        {"HTML", "false", "html false", true},
        {"HTML", "maybe", "html maybe", false},
        {"<HTML>", "", "<html></html> <html>", true},
        {"<HTML>", "", "<html><b>", false},
        {"PLN", "true", "pln true", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLUMXInterpreter::IsDialectStatement(c.keyword, c.argument, c.text), c.accepted)
            << c.text;
    // A hyphen is allowed inside a name but not at its start, and a period is refused.
    EXPECT_TRUE(TLUMXInterpreter::IsAssignableName("hide_use_Item_on-off"));
    EXPECT_FALSE(TLUMXInterpreter::IsAssignableName("-x"));
    EXPECT_FALSE(TLUMXInterpreter::IsAssignableName("a.b"));
}

} // namespace
