// The rows of the dialect modes: each fixture quest behaves as its dialect
// means it, and quests of our own language keep their meaning.

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxDialect.h"
#include "lumxInterpTestFixture.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// Makes an owning string from a _cp literal's view, so it can stand in the
// std::vector<std::string> that errors_ is compared with.
std::string S(std::string_view text) {
    return std::string(text);
}

// Load builds a new quest and context from source text, and Start also runs it. Load leaves
// errors_ alone, so a test that starts several quests and checks each for errors has to clear the
// list itself.
class Dialect : public test::QuestFixture {
protected:
    void Load(const std::string& source, TLUMXDialectMode mode = TLUMXDialectMode::Lumbrix) {
        // The context was built on code_, so it goes first, before code_ is replaced under it.
        ctx_.reset();
        code_ = TLUMXCode();
        // Set ahead of Load so that the dialect is already in force while the source is read.
        code_.SetDialect(TLUMXDialect(mode));
        // The reader ignores the file name, so whatever file is asked for yields the same text.
        code_.Load("main.qst", [&](const std::string&) { return source; });
        ctx_ = std::make_unique<test::RecordingContext>(code_);
        ctx_->SeedRandom(1);
    }
    void Start(const std::string& source, TLUMXDialectMode mode = TLUMXDialectMode::Lumbrix) {
        Load(source, mode);
        Run();
    }
};

// --- Always on -------------------------------------------------------------------

struct AlwaysCase {
    const char* name;
    std::string source;
    std::string output;
};

// WithParamInterface adds the parameter on top of the fixture, which the plain TEST_F rows can
// then go on using without one.
class AlwaysOn : public Dialect, public ::testing::WithParamInterface<AlwaysCase> {};

TEST_P(AlwaysOn, RunsWithoutErrorInEveryMode) {
    for (auto mode : {TLUMXDialectMode::Lumbrix, TLUMXDialectMode::Urqw, TLUMXDialectMode::DosUrq,
                      TLUMXDialectMode::RipUrq, TLUMXDialectMode::AkUrq}) {
        errors_.clear();
        Start(GetParam().source, mode);
        // The streamed part is evaluated only when the check fails, so front() is reached only
        // with an error in the list.
        EXPECT_TRUE(errors_.empty()) << TLUMXDialect(mode).Name() << ": " << errors_.front();
        EXPECT_EQ(Output(), GetParam().output) << TLUMXDialect(mode).Name();
    }
}

// The comment row gives ABC because the // lines drop out before _B is joined, so _B continues "p
// A". In the names row the five variables add up to 3+2+1+4+5 = 15. In the hash row "#000" has no
// closing $ and stays text, while #1$ in the same kind of quotes is still substituted.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlwaysOn,
    ::testing::Values(
        AlwaysCase{"BangEqualIsNotEqual",
                   "a = 1 & b = \"x\"\nif a != 1 then p A else p B\nif b!=\"y\" then p C\n", "BC"},
        AlwaysCase{"SlashLinesAreComments", "p A\n// p B\n  //p C\n_B\np C", "ABC"},
        AlwaysCase{"VarkillClearsVariables", "x = 5\nvarkill\np #x$", "0"},
        AlwaysCase{"HtmlSwitchAndFrameLines",
                   "<html>\nhtml true\np A\nhtml FALSE\n</html>\n"
                   "<HTML> </html>",
                   "A"},
        AlwaysCase{"UkrainianAndBelarusianLettersMakeNames",
                   cp1251::FromUtf8("кіт = 3 & Їжак = 2 & ґанок = 1 & ўзор = 4 & Єва = 5\n"
                                    "p #кіт + Їжак + ґанок + ўзор + Єва$"),
                   "15"},
        AlwaysCase{"UnclosedHashInQuotesIsText", "c = \"#000\" & p #%c$\np \"#ab #1$\"",
                   "#000\"#ab 1\""},
        AlwaysCase{"NamesWithHyphensTakeAssignments", "hide_use_x_on-off = 1\np ok", "ok"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Dialect, InvVisibleSwitchesTheInventory) {
    Start("inv_visible false\np #inventory_enabled$\ninv_visible true\np #inventory_enabled$\n");
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(Output(), "01");
}

TEST_F(Dialect, AssignmentsToTheNewWordsKeepTheirMeaning) {
    // Our own quests may use these words as variables.
    Start("varkill = 2 & html = 3 & p #varkill$#html$\ninv_visible = 4\np #inv_visible$");
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(Output(), "234");
    // Through the inv_ prefix the assignment sets the count of an item called "visible", which
    // #inv_visible$ reads back as 4. The bare word with true or false is the switch instead.
    ASSERT_EQ(ctx_->Inventory().size(), 1u);
    EXPECT_EQ(ctx_->Inventory().front().Name, "visible");
}

// The fault costs only its own statement: A and B around it are still printed, and one error is
// recorded.
TEST_F(Dialect, UnclosedHashOutsideQuotesStillFails) {
    Start("p A& p #x&p B\n");
    EXPECT_EQ(Output(), "AB");
    EXPECT_EQ(errors_, std::vector<std::string>{S("Подстановка не закрыта"_cp)});
}

// The first line is cut after "a, so s gets no text and #%s$ prints nothing before the bar. The
// tag is cut in the same way at its first semicolon.
TEST_F(Dialect, SemicolonEndsTheLineInOurLanguageEvenInQuotes) {
    Start("s = \"a;b\"\np #%s$|\np <i style=\"x;\">; trailing\n");
    EXPECT_EQ(Output(), "|<i style=\"x");
}

// --- dosurq and urqw -------------------------------------------------------------

struct ModeCase {
    TLUMXDialectMode mode;
    std::string output;
};

class DosAndUrqw : public Dialect, public ::testing::WithParamInterface<ModeCase> {};

// Read the outputs piece by piece. count_loc is 0 or 1 after the goto. 1 == 3 is true where ==
// matches texts, as both numbers have an empty text, and false where it compares numbers. Choosing
// Next first runs the common location: common_extra by the text, or common_5 by the length of
// "extra". N comes last. The space in "0T 5N" is the one before else.
TEST_P(DosAndUrqw, GotoCountsNumbersCompareAndCommonNamesItsLocation) {
    Start(":start\ngoto loc\n:loc\np #count_loc$\n"
          "a = 1 & if a == 3 then p T else p F\n"
          "common = \"extra\"\nbtn next, Next\nend\n"
          ":common_extra\np E\nend\n:common_5\np 5\nend\n:next\np N\nend\n",
          GetParam().mode);
    Choose("Next");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Modes, DosAndUrqw,
                         ::testing::Values(ModeCase{TLUMXDialectMode::Lumbrix, "0T 5N"},
                                           ModeCase{TLUMXDialectMode::RipUrq, "0T 5N"},
                                           ModeCase{TLUMXDialectMode::DosUrq, "1FEN"},
                                           ModeCase{TLUMXDialectMode::Urqw, "1FEN"}),
                         [](const ::testing::TestParamInfo<ModeCase>& mode_case) {
                             return TLUMXDialect(mode_case.param.mode).Name();
                         });

// Comparing by number is for numbers only; with a text on the left, == still takes a pattern and
// ignores case, so "Hello" matches "he*".
TEST_F(Dialect, NumericSimilarStillMatchesTexts) {
    Start("s = \"Hello\"\nif s == \"he*\" then p A\nif 2 == 2 then p B\n",
          TLUMXDialectMode::DosUrq);
    EXPECT_EQ(Output(), "AB");
}

// --- ripurq ----------------------------------------------------------------------

TEST_F(Dialect, UnderscoreLinesSeparateInRipurq) {
    const std::string source = ":start\np A\nend\n\n______\n:other\np B\nend\n";
    Start(source, TLUMXDialectMode::RipUrq);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(Output(), "A");
    // Elsewhere the line continues the END before it.
    Start(source);
    // Joined with the underscores, END no longer stops the run. It is reported as one error and
    // control falls through into :other, which prints B.
    EXPECT_EQ(Output(), "AB");
    EXPECT_EQ(errors_.size(), 1u);
}

// In ripurq the parentheses belong to the label name, so proc runs :rnd() and goto reaches
// :tail(). In our language proc rnd() runs :rnd instead, and goto tail() does not reach :tail(),
// so the run falls into :rnd() on the next line and ends there: "plain", then "paren".
TEST_F(Dialect, ProcWithEmptyParenthesesFindsItsLabelInRipurq) {
    const std::string source =
        ":start\nproc rnd()\ngoto tail()\n:rnd()\np paren\nend\n:rnd\np plain\nend\n"
        ":tail()\np T\nend\n";
    Start(source, TLUMXDialectMode::RipUrq);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), "parenT");
    Start(source);
    EXPECT_EQ(Output(), "plainparen");
}

// --- urqw ------------------------------------------------------------------------

TEST_F(Dialect, UrqwStringsSubstituteAndJoin) {
    const std::string source = "loc = \"there\" & label = \"en\" & n = 2.5\n"
                               "x = label + 1 & y = 1 + label & z = label + n\n"
                               "p #x$ #y$ #z$ #%x$|\ngoto #loc$\n:there\np !\n";
    Start(source, TLUMXDialectMode::Urqw);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), "en1 1en en2.5 en1|!");
    Start(source);
    EXPECT_EQ(Output(), "3 3 4.5 |!");
}

// A semicolon starts a comment in urqw only outside quotes and tags. The unquoted x;y shows that
// the tag alone protects it, and the one after the closing > is a comment again.
TEST_F(Dialect, UrqwKeepsSemicolonsInQuotesAndTags) {
    Start("s = \"a;b\" ; a comment\np #%s$|\np <div style=\"text-align: center;\">C</div>"
          "<b style=x;y>; comment\n",
          TLUMXDialectMode::Urqw);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), "a;b|<div style=\"text-align: center;\">C</div><b style=x;y>");
}

// The right side is not a valid expression, so the absence of errors shows that it is never
// evaluated. The variable is not set either and prints as 0.
TEST_F(Dialect, UrqwJavascriptIsSilent) {
    Start("javascript = \"x;\" + (( \np #javascript$", TLUMXDialectMode::Urqw);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), "0");
}

// A word stays a text, so both #%a$ and #a$ print it. An answer of digits must become a number: as
// a text, "41" + 1 would join to "411" instead of giving 42.
TEST_F(Dialect, UrqwInputKeepsWords) {
    Start("input a\np #%a$|#a$\ninput b\np #b$+1=#b+1$\n", TLUMXDialectMode::Urqw);
    Answer("cheese");
    Answer("41");
    EXPECT_EQ(Output(), "cheese|cheese41+1=42");
}

// Everything up to the comma is the button's code, so its & does not end the statement, while the
// & after the caption does. Choosing runs the code in order: x is 1 by the time y prints it.
TEST_F(Dialect, UrqwButtonsCarryCode) {
    Start(":start\nbtn x=1 & goto y, Set and go & btn y, Plain\nbtn p #x$, Print\nend\n"
          ":y\np Y#x$\nend\n",
          TLUMXDialectMode::Urqw);
    ASSERT_EQ(Captions(ctx_->Buttons()),
              (std::vector<std::string>{"Set and go", "Plain", "Print"}));
    Choose("Set and go");
    EXPECT_EQ(Output(), "Y1");
    EXPECT_TRUE(ctx_->Buttons().empty()) << "a choice moves on";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Without a jump the code runs once, taking x from 0 to 1, and the quest goes back to waiting for
// a choice.
TEST_F(Dialect, UrqwCodeThatDoesNotJumpWaits) {
    Start(":start\nbtn x = x + 1, Add\nend\n", TLUMXDialectMode::Urqw);
    Choose("Add");
    EXPECT_EQ(ctx_->State(), rsWaiting);
    EXPECT_EQ(Var("x").AsNumber(), 1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Dialect, ButtonCodeIsATargetElsewhere) {
    Start(":start\nbtn x=1 & goto y, Caption\nend\n:y\nend\n");
    // Our language splits the statement at "&": a phantom button, then a jump.
    EXPECT_EQ(ctx_->State(), rsWaiting);
    // The cut leaves "btn x=1" without a comma, so the target text serves as the caption too.
    EXPECT_EQ(Captions(ctx_->Buttons()), std::vector<std::string>{"x=1"});
}

// The & between the double brackets does not split the statement, and the link is printed as it
// was written. The & after it does, hence the separate B.
TEST_F(Dialect, UrqwLinksKeepTheirCodeTogether) {
    Start("p [[a|x=\"1\" & goto y]] & p B\n", TLUMXDialectMode::Urqw);
    EXPECT_EQ(Output(), "[[a|x=\"1\" & goto y]] B");
}

// n is not set before the save, so the 7 can come only from button code that runs after loading.
// The second Start gives a new context for the stream to be loaded into.
TEST_F(Dialect, CodeButtonsSurviveASaveInTheirMode) {
    const std::string source = ":start\nbtn n=7 & goto y, Go\nend\n:y\np #n$\nend\n";
    Start(source, TLUMXDialectMode::Urqw);
    std::stringstream save;
    ctx_->SaveToStream(save, "", "s");
    Start(source, TLUMXDialectMode::Urqw);
    ctx_->LoadFromStream(save, false);
    ctx_->SetState(rsWaiting);
    Choose("Go");
    EXPECT_EQ(Output(), "7");
}

TEST(DialectRecord, NamesAndImageFiles) {
    for (const char* name : {"lumbrix", "urqw", "dosurq", "ripurq", "akurq"})
        EXPECT_EQ(TLUMXDialect::FromName(name)->Name(), name);
    // Lookup ignores case and surrounding spaces; an unknown name gives an empty result rather
    // than a default mode.
    EXPECT_EQ(TLUMXDialect::FromName(" UrqW ")->Mode(), TLUMXDialectMode::Urqw);
    EXPECT_FALSE(TLUMXDialect::FromName("fireurq"));

    const TLUMXDialect urqw(TLUMXDialectMode::Urqw);
    // In urqw the quotes, the outer spaces and the caption after the bar are all dropped. For the
    // default dialect the bar is part of the file name.
    EXPECT_EQ(ImageFileName(urqw, " \"img/a.png|A picture\" "), "img/a.png");
    EXPECT_EQ(ImageFileName(urqw, "img/b.png | B"), "img/b.png");
    EXPECT_EQ(ImageFileName(TLUMXDialect(), "img/a|b.png"), "img/a|b.png");
}

} // namespace
