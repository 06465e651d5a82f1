/*
 * Runs small quests through the interpreter and compares the printed text, variables, state and
 * reported errors. The fixture loads source and runs it to a wait, and a test may then send
 * answers to carry it further. Errors in the quest's own statements reach OnError and the run goes
 * on, while division by zero, failed number conversions, the statement limit and foreign
 * exceptions leave Execute. Several tests repeat statements or load new code into the same
 * interpreter, since what it has stored from an earlier pass must not change the result.
 */
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxEvalNodes.h"
#include "core/lumxExpr.h"
#include "lumxInterpTestFixture.h"

#include <stdexcept>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

std::string S(std::string_view s) {
    return std::string(s);
}

using Interp = test::QuestFixture;

// --- Lines and statements ------------------------------------------------------

struct OutputCase {
    const char* name;
    std::string source; // runs from the top with a = 1 and b = 0 set first
    std::string output;
};

class InterpOutput : public Interp, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(InterpOutput, PrintsWhatTheLinesSay) {
    const OutputCase& c = GetParam();
    Load("a = 1 & b = 0\n" + c.source + "\nend\n");
    Run();
    EXPECT_EQ(Output(), c.output);
    // GoogleTest evaluates the streamed part on failure alone, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(ctx_->State(), rsWaiting);
}

// An else belongs to the nearest open if, so with b = 0 the line "if a then if b then p X else p
// Z" prints Z. Quotes do not shield an ampersand: p "x & p y" runs as two prints, of "x and of y".
// Spaces before an ampersand or an else belong to the printed text, hence "x y " in the first
// case. A continuation line is joined across blank lines, so Hel and _lo become Hello.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterpOutput,
    ::testing::Values(
        OutputCase{"ThenBranchRunsAllItsStatements", "if a = 1 then p x & p y else p z", "x y "},
        OutputCase{"ElseBranchRunsAlone", "if b = 1 then p x & p y else p z", "z"},
        OutputCase{"StatementsBeforeTheIf", "p 1 & p 2 & if a then p 3", "1 2 3"},
        OutputCase{"ElsePairsWithInnermostIf_TT", "if a then if a then p X else p Y else p Z",
                   "X "},
        OutputCase{"ElsePairsWithInnermostIf_TF", "if a then if b then p X else p Y else p Z",
                   "Y "},
        OutputCase{"ElsePairsWithInnermostIf_F", "if b then if a then p X else p Y else p Z", "Z"},
        OutputCase{"InnerIfWithoutElse", "if a then if b then p X else p Z", "Z"},
        OutputCase{"AmpersandInsideQuotesStillSplits", "p \"x & p y\"", "\"x y\""},
        OutputCase{"IfAfterOtherWordsIsText", "p if a then p b else c", "if a then p b else c"},
        // Outside an IF these words are plain text that leaves a statement's
        // start where it was.
        OutputCase{"ThenOutsideAnIfKeepsTheStatementStart", "p 1 & then if a then p 2", "1 2"},
        OutputCase{"ElseOutsideAnIfKeepsTheStatementStart", "else if a then p X", "X"},
        OutputCase{"EmptyThenBranch", "if a then\np after", "after"},
        OutputCase{"TrailingSpacesStay", "p A  & p B", "A  B"},
        OutputCase{"ContinuationJoinsWithoutSpace", "p Hel\n\n   \n_lo", "Hello"},
        OutputCase{"TabIndentedContinuation", "p A\n\t_ & p B", "A B"},
        OutputCase{"LeadingUnderscoreLineIsText", ":x\n_   \n_p X\np Y", "XY"},
        OutputCase{"LabelsArePassedOver", ":one\np 1\n  :two\np 2", "12"},
        OutputCase{"PlnEndsTheLine", "pln one\nprintln\nprint two", "one\r\n\r\ntwo"},
        OutputCase{"KeywordsInAnyCase", "Pln A\nPRINT B\nIf a Then P C", "A\r\nBC"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct SubstitutionCase {
    const char* name;
    std::string statement;
    std::string output;
};

class InterpSubstitution : public Interp, public ::testing::WithParamInterface<SubstitutionCase> {};

TEST_P(InterpSubstitution, WritesTheValue) {
    const SubstitutionCase& c = GetParam();
    Load("n = 5 & s = \"abc\" & i = 2 & v2 = \"yes\" & f = 2.5 & cmd = \"p\"\n" + c.statement +
         "\nend\n");
    Run();
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Output(), c.output);
}

// ## turns a number into the character with that code: n + 61 is 66, a B. Plain # prints a number,
// 5 / 3 as 1.67, but for a string its length, 3 for abc. #% prints a string and gives nothing for
// a number. In #%v#i$$ the inner form becomes 2 first, and the outer one then reads v2.
// Substitution comes before the keyword is looked up, so #%cmd$ ok runs as p ok.
INSTANTIATE_TEST_SUITE_P(
    Forms, InterpSubstitution,
    ::testing::Values(SubstitutionCase{"EmptyIsSpace", "p a#$b", "a b"},
                      SubstitutionCase{"SlashIsLineBreak", "p a#/$b", "a\r\nb"},
                      SubstitutionCase{"CharacterForm", "p ##65$##n+61$", "AB"},
                      SubstitutionCase{"NumberForm", "p #n$ #f$ #n/3$", "5 2.5 1.67"},
                      SubstitutionCase{"NumberFormOfStringIsLength", "p #s$", "3"},
                      SubstitutionCase{"StringFormOfNumberIsEmpty", "p [#%n$]", "[]"},
                      SubstitutionCase{"StringForm", "p #%s$!", "abc!"},
                      SubstitutionCase{"NestedBuildsAName", "p #%v#i$$", "yes"},
                      SubstitutionCase{"MakesTheKeyword", "#%cmd$ ok", "ok"},
                      SubstitutionCase{"InsideACondition", "if #i$ = 2 then p two", "two"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Interp, FailingStatementIsReportedAndSkipped) {
    Start(":start\np A& p #x&p B\nif then p C\nif a p D\np E\n1x = 5\nhello there\n"
          "y = (1\np F\nend\n");
    EXPECT_EQ(Output(), "ABEF");
    const std::vector<std::string> expected{
        S("Подстановка не закрыта"_cp),
        S("Ошибка в выражении: ожидается константа или переменная"_cp),
        S("IF без THEN"_cp),
        S("Недопустимое имя переменной: \"1x\""_cp),
        S("Неизвестный оператор: \"hello there\""_cp),
        S("Ошибка в выражении: незакрытая скобка"_cp),
    };
    EXPECT_EQ(errors_, expected);
    // Each error names the line after the failing statement.
    EXPECT_EQ(error_lines_, (std::vector<int>{2, 3, 4, 6, 7, 8}));
}

TEST_F(Interp, StringsStopGrowingAtTheirBoundWithAQuestError) {
    // Each way of doubling a string: joining with "+", and a substitution of
    // the string into itself. Every loop stops at the bound with a reported
    // error and the quest goes on.
    const char* const doublings[] = {"s = s + s", "s = \"#%s$#%s$\""};
    for (const char* doubling : doublings) {
        errors_.clear();
        Start(std::string(":start\ns = \"ab\"\n:loop\nn = n + 1\n") + doubling +
              "\nif n < 40 then goto loop\np done\nend\n");
        EXPECT_EQ(Output(), "done") << doubling;
        ASSERT_FALSE(errors_.empty()) << doubling;
        EXPECT_EQ(errors_.front(), S("Слишком длинная строка"_cp)) << doubling;
        // An assignment that fails leaves s as it was, so s stops at the last length that fitted,
        // at least half the bound. Forty doublings of ab without a bound would reach 2^41
        // characters.
        EXPECT_LE(Var("s").AsText().size(), kMaxStringLength) << doubling;
        EXPECT_GE(Var("s").AsText().size(), kMaxStringLength / 2) << doubling;
        // The interpreter is as usable as before.
        Start(":start\nt = \"x\" + \"y\"\np #%t$\nend\n");
        EXPECT_EQ(Output(), "xy") << doubling;
    }
}

TEST_F(Interp, DivisionByZeroLeavesExecute) {
    // The text printed before the division stays, and p B is not reached: the exception ends the
    // run instead of skipping one statement.
    Load(":start\np A\nz = 1/0\np B\nend\n");
    EXPECT_THROW(Run(), ELUMXDivisionByZero);
    EXPECT_EQ(Output(), "A");
    EXPECT_TRUE(errors_.empty()) << "not reported as a quest error";
}

TEST_F(Interp, ErrorsOfOtherKindsLeaveExecute) {
    struct Throwing : test::TestContext {
        using TestContext::TestContext;
        void OutText(const std::string&) override { throw std::logic_error("broken"); }
    };
    Load(":start\np x\nend\n");
    Throwing throwing(code_);
    EXPECT_THROW(interp_.Execute(throwing), std::logic_error);
}

TEST_F(Interp, RepeatedExpressionsReadTheirNamesAfresh) {
    // Each statement must see the values of the moment, random numbers drawn
    // in the order a fresh parse draws them, also around a failing parse.
    Start(":start\ninv 2, key\n:loop\nx = rnd6 * 10 + rnd + 2 key\nz = rnd6 + (\n"
          "p #x$|\nn = n + 1 & if n < 40 then goto loop\nend\n");
    // The twin starts from the seed that Load uses and holds the same two keys, so its fresh
    // parses give the values the quest should have printed.
    test::TestContext twin(code_);
    twin.SeedRandom(1);
    twin.ChangeInventory("key", 2);
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        TlumxExprEvaluator x(twin);
        x.SetExpression("rnd6 * 10 + rnd + 2 key");
        expected += twin.FormatNumber(x.Evaluate().AsNumber()) + "|";
        TlumxExprEvaluator z(twin);
        // The quest parses this broken expression in each pass too. Leaving it out here would let
        // the two random sequences drift apart if it draws a number before failing.
        EXPECT_THROW(z.SetExpression("rnd6 + ("), ELUMXExpressionError);
    }
    EXPECT_EQ(Output(), expected);
    EXPECT_EQ(Var("n"), TLUMXValue(40));
    EXPECT_EQ(errors_.size(), 40u);
}

// "check EXPR" evaluates EXPR through the interpreter's store of parsed
// expressions and with a fresh evaluator, from the same random state, and
// records any difference in the value, the error or the random numbers used.
class CheckingInterp : public TLUMXInterpreter {
public:
    std::vector<std::string> Differences;
    int Checks = 0;

protected:
    bool ExecExtOperator(const std::string& keyword, const std::string& argument) override {
        // The keyword comes in upper case. Returning false hands other statements back to the
        // interpreter, among them the assignments between the checks.
        if (keyword != "CHECK")
            return false;
        ++Checks;
        auto outcome = [&](bool cached) {
            // The same seed before both ways and the next random number after them show whether
            // one drew more numbers than the other, even where the values agree.
            Ctx().SeedRandom(7);
            std::string text;
            try {
                TLUMXValue value;
                if (cached) {
                    value = Evaluate(argument);
                } else {
                    TlumxExprEvaluator fresh(Ctx());
                    fresh.SetExpression(argument);
                    value = fresh.Evaluate();
                }
                text = value.IsString()  ? "s:" + value.AsText()
                       : value.IsEmpty() ? "empty"
                                         : Ctx().FormatNumber(value.AsNumber());
            } catch (const ELUMXRunTimeError& e) {
                text = e.what();
            } catch (const ELUMXDivisionByZero& e) {
                text = e.what();
            }
            return text + " next " + std::to_string(Ctx().Random());
        };
        const std::string cached = outcome(true);
        const std::string fresh = outcome(false);
        if (cached != fresh)
            Differences.push_back(argument + ": " + cached + " / " + fresh);
        return true;
    }
};

TEST_F(Interp, StoredExpressionsEvaluateAsAFreshParse) {
    const std::vector<std::string> expressions{"rnd",
                                               "rnd6 + RND3 * 10",
                                               "rnd0",
                                               "rnd06 * 2",
                                               "rnd 6",
                                               "rndx + rnd",
                                               "2 key",
                                               "4 key + 1 key",
                                               "key",
                                               "later",
                                               "later + later",
                                               "inv_key",
                                               "count_x",
                                               "3 rnd5",
                                               "rnd5",
                                               "rnd6 + (",
                                               "",
                                               " ",
                                               "1 / later",
                                               "not later and key",
                                               "\"a\" + s",
                                               "s == \"A*\"",
                                               "(rnd2 + rnd2) * rnd2"};
    std::string checks;
    for (const auto& e : expressions)
        checks += "check " + e + "\n";
    // The same texts before and after the names change their meaning: an
    // item arrives, names become variables, a variable hides "rnd5".
    Load(":start\n" + checks + "inv 3, key & later = 2 & s = \"abc\" & count_x = 4 & rnd5 = 9\n" +
         checks + checks + "invkill & later = \"text\"\n" + checks + "end\n");
    CheckingInterp checking;
    checking.Execute(*ctx_);
    // The block of checks stands four times in the source: before the names are set, twice after
    // that, and once more when the items are gone and later has become a string. A lower count
    // would mean that some check never ran.
    EXPECT_EQ(checking.Checks, static_cast<int>(4 * expressions.size()));
    EXPECT_TRUE(checking.Differences.empty()) << checking.Differences.front();
}

TEST_F(Interp, SplitLinesFollowTheCodeBeingRun) {
    // One interpreter runs a reloaded quest whose lines sit where the old
    // ones did; a continuation changes where the logical line ends.
    Start(":start\np old & p 1\n_ & p 2\nend\n");
    EXPECT_EQ(Output(), "old 1 2");
    Start(":start\np new & p 1\n  \nend\n");
    EXPECT_EQ(Output(), "new 1");
    Start(":start\np new & p 1\n_ & p 3\nend\n");
    EXPECT_EQ(Output(), "new 1 3");
}

TEST_F(Interp, StatementsRunAgainAsOnTheirFirstRun) {
    // Every pass through the loop fails as the first did, at the same lines,
    // and a statement whose substitution changes takes its new meaning: an
    // assignment becomes the print operator.
    Start(":start\nk = 0\nop = \"x\"\n:loop\nk = k + 1\n1x = 5\ny = (1\n#%op$ = k * 10\n"
          "if k = 2 then op = \"p\"\nif k < 3 then goto loop\nend\n");
    // Passes 1 and 2 run x = k * 10, giving 10 and 20. Then op becomes p, and in pass 3 the same
    // statement reads p = k * 10, which prints its text and leaves x at 20.
    EXPECT_EQ(Var("x"), TLUMXValue(20));
    EXPECT_EQ(Output(), "= k * 10");
    const std::string bad_name = S("Недопустимое имя переменной: \"1x\""_cp);
    const std::string bad_expression = S("Ошибка в выражении: незакрытая скобка"_cp);
    EXPECT_EQ(errors_, (std::vector<std::string>{bad_name, bad_expression, bad_name, bad_expression,
                                                 bad_name, bad_expression}));
    EXPECT_EQ(error_lines_, (std::vector<int>{6, 7, 6, 7, 6, 7}));
}

TEST_F(Interp, StatementWordsSpelledLikeOperatorsAreOperators) {
    // The first word decides before the equals sign is looked at, so end = 5 runs END: the quest
    // waits, the print is not reached and no variable is made.
    Start(":start\nend = 5\np never\n");
    EXPECT_EQ(ctx_->State(), rsWaiting);
    EXPECT_EQ(Output(), "");
    EXPECT_FALSE(ctx_->Variables().Contains("end"));
}

TEST_F(Interp, AssignmentsEvaluateAndInstrDoesNot) {
    // An assignment takes the name up to the equals sign, inner spaces included, and ignores its
    // letter case. INSTR stores the text behind the sign with outer spaces trimmed; without a sign
    // it is not recognised as an operator.
    Start(":start\nx = 1 + 2\nName Two = \"a\" + \"b\"\ninstr t = 1 + 2 \ninstr u\n"
          "= 7\nend\n");
    EXPECT_EQ(Var("x"), TLUMXValue(3));
    EXPECT_EQ(Var("name two"), TLUMXValue("ab"));
    EXPECT_EQ(Var("t"), TLUMXValue("1 + 2"));
    EXPECT_EQ(errors_, std::vector<std::string>{S("Неизвестный оператор: \"instr u\""_cp)});
    EXPECT_TRUE(ctx_->Variables().Contains("")); // an empty name is allowed
}

TEST_F(Interp, EndOfCodeAndEndOfFileStopTheRun) {
    TLUMXCode two_files;
    two_files.Load("main.qst", [](const std::string& path) -> std::string {
        if (path == "main.qst")
            return "%include more.qst\n:start\np main\n";
        return ":more\np more\nend\n";
    });
    test::TestContext context(two_files);
    interp_.Execute(context);
    // The main file ends without END. The run stops at its last line and does not carry on into
    // the included file, which would print more.
    EXPECT_EQ(context.Output, "main");
    EXPECT_EQ(context.State(), rsWaiting);
}

// --- Procedures, jumps and parameters ---------------------------------------------

TEST_F(Interp, ProcReturnsToTheStatementAfterIt) {
    // The output is a, then b from sub, then c from the rest of the same line; in the then branch
    // again b and d, and e from the line after.
    Start(":start\np a& proc sub& p c\nif 1 then proc sub & p d\np e\nend\n"
          ":sub\np b\nend\n");
    EXPECT_EQ(Output(), "abcbde");
    EXPECT_EQ(ctx_->CurrentPoint().Caller, nullptr);
    EXPECT_EQ(ctx_->State(), rsWaiting);
}

TEST_F(Interp, GotoAndProcPassParameters) {
    // Parameters become variables named after the label: loc(1, "two") sets loc_1 and loc_2 and
    // removes the old loc_3, which then prints as 0. sub gets 1 + 1 = 2, and sub_1 is still there
    // after the return, so [2] is printed. The call of _power leaves 4 in _result.
    Start(":start\nloc_1 = 7 & loc_2 = 8 & loc_3 = 9\ngoto loc(1, \"two\")\n"
          ":loc\np #loc_1$#%loc_2$#loc_3$\nproc sub(loc_1 + 1) & p [#sub_1$]\nend\n"
          ":sub\np (#sub_1$)\nproc _power(sub_1)\nend\n");
    EXPECT_EQ(Output(), "1two0(2)[2]");
    EXPECT_FALSE(ctx_->Variables().Contains("loc_3"));
    EXPECT_EQ(Var("_result"), TLUMXValue(4));
}

TEST_F(Interp, LoopsSeeVariablesComeAndGo) {
    // The same statements run again while the variables they read are
    // deleted, made anew and, on a jump, replaced as parameters.
    Start(":start\nn = 0 & x = 1\n:loop\nn = n + 1 & y = x + 0 & p #y$,\n"
          "if n = 1 then varkill x\nif n = 2 then x = 7 & back_1 = 5\n"
          "if n < 4 then goto back\nend\n"
          ":back\np [#back_1$]\ngoto loop\n");
    // Pass 1 prints 1 and deletes x, so pass 2 prints 0 and then sets x to 7 for the last two. A
    // jump without parameters removes back_1, so the 5 set in pass 2 is gone before it can be
    // printed.
    EXPECT_EQ(Output(), "1,[0]0,[0]7,[0]7,");
    EXPECT_FALSE(ctx_->Variables().Contains("back_1"));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(Interp, TargetErrors) {
    // GOTO names its whole argument as written, PROC only the name.
    Start(":start\ngoto loc(1)(2)\ngoto loc(f(1, 2))\ngoto loc(1\ngoto !loc\n"
          "goto loc, caption\nproc nowhere(1)\ngoto  nowhere(1) \nproc _scopy(\"abc\")\n"
          "btn\n:bad-name\ngoto bad-name(1)\nend\n:loc\nend\n");
    // A failed jump leaves the run where it is, so the next line is tried. The label bad-name does
    // exist, but its name cannot carry parameters, which gives an error of its own.
    const std::string bad = S("Ошибка в описании целевой локации"_cp);
    const std::string missing = S("Переход на несуществующую метку: "_cp);
    EXPECT_EQ(
        errors_,
        (std::vector<std::string>{
            bad, bad, bad, bad, bad, missing + "nowhere", missing + " nowhere(1) ",
            missing + "_scopy", bad,
            S("Локация с именем \"bad-name\" не может быть использована для передачи параметров"_cp)}));
}

TEST_F(Interp, VisitCountsFollowDosurqCount) {
    // The jump to a comes before dosurq_count is set and is not counted. The two calls of b come
    // after it, so procedures count as visits and count_b ends at 2.
    Start(":start\ngoto a\n:a\nif count_b = 0 then dosurq_count = 1 & proc b\nproc b\nend\n"
          ":b\nend\n");
    EXPECT_EQ(Var("count_a"), TLUMXValue(0));
    EXPECT_EQ(Var("count_b"), TLUMXValue(2));
}

TEST_F(Interp, StatementLimitStopsARunawayQuest) {
    interp_.SetStatementLimit(1000);
    Load(":start\n:loop\ngoto loop\n");
    EXPECT_THROW(Run(), ELUMXStatementLimit);
    EXPECT_EQ(interp_.StatementsExecuted(), 1000u);
    // Each Execute has a budget of its own.
    EXPECT_THROW(Run(), ELUMXStatementLimit);
    EXPECT_EQ(interp_.StatementsExecuted(), 2000u);
}

// --- Buttons, answers and menus ----------------------------------------------------

const char* const kRooms = ":start\n"
                           "btn hall(5), To the hall\n"
                           "btn nowhere, Phantom\n"
                           "btn !peek, Peek\n"
                           "btn %menu\n"
                           "end\n"
                           ":hall\n"
                           "pln hall #hall_1$\n"
                           "end\n"
                           ":peek\n"
                           "pln peek\n"
                           "end\n"
                           ":menu\n"
                           "btn take, Take\n"
                           "pln not here\n"
                           "btn %deeper, Deeper\n"
                           "inv lamp\n"
                           "end\n"
                           ":take\n"
                           "pln taken\n"
                           "end\n"
                           ":deeper\n"
                           "btn take, Again\n"
                           "end\n"
                           ":use_lamp\n"
                           "pln lamp used\n"
                           "end\n";

TEST_F(Interp, ButtonsCarryTheirTargets) {
    Start(kRooms);
    EXPECT_EQ(Captions(ctx_->Buttons()),
              (std::vector<std::string>{"To the hall", "Phantom", "Peek", "menu"}));
    // A missing target still gives a button, but with an empty key.
    EXPECT_TRUE(ctx_->Buttons()[1].Key.empty());
    EXPECT_TRUE(ctx_->IsMenuAction(ctx_->Buttons()[3].Key));

    Choose("To the hall");
    EXPECT_EQ(Output(), "hall 5\r\n");
    EXPECT_EQ(Var("current_loc"), TLUMXValue("hall"));
    EXPECT_TRUE(ctx_->Buttons().empty());
}

TEST_F(Interp, RefusedAnswerChangesNothing) {
    Start(kRooms);
    const auto buttons = ctx_->Buttons();
    // An unknown key, the empty key that the phantom button has, an index that is no number and
    // one that fits no label. The refused answer stays in the context and nothing runs, so the
    // count remains at the four btn statements and end.
    for (const std::string answer : {"b:0123", "b:", "i:x", "i:999"}) {
        ctx_->SetAnswer(answer);
        Run();
        EXPECT_EQ(ctx_->State(), rsWaiting);
        EXPECT_EQ(ctx_->Answer(), answer);
        EXPECT_EQ(ctx_->Buttons(), buttons);
    }
    EXPECT_EQ(interp_.StatementsExecuted(), 5u); // only the first run
}

TEST_F(Interp, WaitingWithAnyOtherAnswerStaysWaiting) {
    Start(kRooms);
    Answer("hello");
    EXPECT_EQ(ctx_->State(), rsWaiting);
    // Text without a b: or i: prefix is taken and dropped, unlike a refused button or item answer,
    // which stays.
    EXPECT_EQ(ctx_->Answer(), "");
    EXPECT_EQ(Output(), "");
}

TEST_F(Interp, InventoryAnswerRunsTheUseLocationWithoutMoving) {
    Start(kRooms);
    // An item is chosen by the index of its use_ label, and the prefix may be in upper case.
    const int label = code_.UseLabels().front().LabelIndex;
    Answer("I:" + std::to_string(label));
    EXPECT_EQ(Output(), "lamp used\r\n");
    EXPECT_EQ(Var("current_loc"), TLUMXValue(0));
    EXPECT_EQ(ctx_->Buttons().size(), 4u);
}

TEST_F(Interp, MenuIsBuiltFromTheLocationsButtons) {
    Start(kRooms);
    const std::string key = ctx_->Buttons()[3].Key;
    ctx_->SetAnswer("pending");
    ctx_->OpArg(1) = "arg";
    TLUMXExecutionPoint* before = &ctx_->CurrentPoint();

    interp_.BuildMenu(*ctx_, key, false);
    // btn adds entries to the menu here, while pln and inv in the same location are refused and
    // reported: two entries and two errors, with no output and no lamp.
    EXPECT_EQ(Captions(ctx_->MenuButtons()), (std::vector<std::string>{"Take", "Deeper"}));
    EXPECT_EQ(ctx_->MenuActions().size(), 2u);
    EXPECT_EQ(errors_, (std::vector<std::string>(
                           2, S("Оператор нельзя использовать при построении меню!"_cp))));
    EXPECT_EQ(Output(), "");
    EXPECT_TRUE(ctx_->Inventory().empty());
    EXPECT_FALSE(ctx_->BuildingMenu());
    EXPECT_EQ(ctx_->State(), rsWaiting);
    EXPECT_EQ(&ctx_->CurrentPoint(), before);
    EXPECT_EQ(ctx_->Answer(), "pending");
    EXPECT_EQ(ctx_->OpArg(1), "arg");
    EXPECT_EQ(ctx_->Buttons().size(), 4u);

    // A submenu keeps the entries of the level above reachable.
    const std::string deeper = ctx_->MenuButtons()[1].Key;
    interp_.BuildMenu(*ctx_, deeper, true);
    EXPECT_EQ(Captions(ctx_->MenuButtons()), std::vector<std::string>{"Again"});
    EXPECT_NE(ctx_->FindAction(deeper), nullptr);
}

TEST_F(Interp, MenuBuildIsUndoneWhenTheRunFails) {
    Start(":start\nbtn %m, M\nend\n:m\np x\nend\n");
    const std::string key = ctx_->Buttons()[0].Key;
    // p is refused inside a menu. This handler turns the report into an exception in the middle of
    // the build, and the building mark and the state must still be put back.
    interp_.OnError = [](const std::string&, int) { throw std::runtime_error("host"); };
    EXPECT_THROW(interp_.BuildMenu(*ctx_, key, false), std::runtime_error);
    EXPECT_FALSE(ctx_->BuildingMenu());
    EXPECT_EQ(ctx_->State(), rsWaiting);
}

// --- Waiting operators and their answers --------------------------------------------

TEST_F(Interp, InputTakesTextOrNumberByTheVariablesType) {
    // The variable's present type decides how the answer is read. s holds a string, so 42 stays
    // text; n and m are new and take numbers, " 2.5 " with its spaces ignored and many as 0. Each
    // input waits for its own answer, hence three in a row.
    Start(":start\ns = \"\"\ninput s\ninput n\ninput m\np #%s$/#n$/#m$\nend\n");
    EXPECT_EQ(ctx_->State(), rsInput);
    EXPECT_EQ(ctx_->OpArg(1), "s");
    Answer("42");
    Answer(" 2.5 ");
    Answer("many");
    EXPECT_EQ(Output(), "42/2.5/0");
    EXPECT_EQ(Var("s"), TLUMXValue("42"));
    EXPECT_EQ(ctx_->OpArg(1), "");
}

TEST_F(Interp, AnyKeyAndPauseArguments) {
    // ANYKEY passes its time as a whole number in the second argument, PAUSE with two decimals in
    // the first: 1000 * 2 gives 2000 and 1500 / 4 gives 375.00. PAUSE alone waits 1000.00. anykey
    // 5 fails on its variable name and does not wait, so the second empty answer runs on to the
    // end.
    Start(":start\nanykey k, 1000 * 2\nanykey\npause\npause 1500 / 4\nanykey 5\np k=#k$\n"
          "input\ninput 9x\nend\n");
    EXPECT_EQ(ctx_->State(), rsAnyKey);
    EXPECT_EQ(ctx_->OpArg(1), "k");
    EXPECT_EQ(ctx_->OpArg(2), "2000");
    Answer("65");
    EXPECT_EQ(Var("k"), TLUMXValue(65));
    EXPECT_EQ(ctx_->State(), rsAnyKey);
    EXPECT_EQ(ctx_->OpArg(1), "");
    EXPECT_EQ(ctx_->OpArg(2), "");
    Answer("13");
    EXPECT_EQ(ctx_->State(), rsPause);
    EXPECT_EQ(ctx_->OpArg(1), "1000.00");
    Answer("");
    EXPECT_EQ(ctx_->OpArg(1), "375.00");
    Answer("");
    EXPECT_EQ(ctx_->State(), rsWaiting);
    EXPECT_EQ(Output(), "k=65");
    EXPECT_EQ(errors_, (std::vector<std::string>{S("Недопустимое имя переменной: \"5\""_cp),
                                                 S("Не указана переменная для INPUT"_cp),
                                                 S("Недопустимое имя переменной: \"9x\""_cp)}));
}

TEST_F(Interp, WaitTimesReadNumbersFromTexts) {
    // INSTR stores texts: a time held in one is its number, not its length.
    Start(":start\ninstr t = 250\npause t\nanykey , t\nanykey , \"2.5\"\npause \"soon\"\n"
          "end\n");
    EXPECT_EQ(ctx_->State(), rsPause);
    EXPECT_EQ(ctx_->OpArg(1), "250.00");
    Answer("");
    EXPECT_EQ(ctx_->State(), rsAnyKey);
    EXPECT_EQ(ctx_->OpArg(2), "250");
    Answer("");
    EXPECT_EQ(ctx_->OpArg(2), "2");
}

TEST_F(Interp, NumbersThatAreNoNumbersLeaveExecute) {
    // Not quest errors: like a division by zero they reach the host, which
    // shows them in every mode.
    for (const char* statement : {"pause \"soon\"", "anykey k, \"soon\"", "proc _sqrt(\"soon\")"}) {
        Load(std::string(":start\n") + statement + "\npln after\nend\n");
        // Caught by hand rather than with EXPECT_THROW because the message is compared too.
        try {
            Run();
            ADD_FAILURE() << statement << " did not leave Execute";
        } catch (const ELUMXConversionError& e) {
            EXPECT_EQ(e.what(), S("Ошибка преобразования: \"soon\" не является числом"_cp))
                << statement;
        }
        EXPECT_TRUE(errors_.empty()) << statement;
        EXPECT_EQ(Output(), "") << statement;
    }
}

TEST_F(Interp, LocalButtonDuringPauseReturnsToThePause) {
    Start(":start\nbtn !aside, Aside\np before\npause 100\np after\nend\n:aside\np aside\nend\n");
    EXPECT_EQ(ctx_->State(), rsPause);
    // One answer is enough: aside runs as a procedure would, control comes back behind the pause,
    // and after is printed without a second answer.
    Choose("Aside");
    EXPECT_EQ(Output(), "beforeasideafter");
    EXPECT_EQ(ctx_->State(), rsWaiting);
}

struct SaveArgsCase {
    const char* name;
    std::string statement;
    std::string location, caption, slot;
};

class InterpSaveArgs : public Interp, public ::testing::WithParamInterface<SaveArgsCase> {};

TEST_P(InterpSaveArgs, FillsTheOperatorArguments) {
    const SaveArgsCase& c = GetParam();
    Start(":start\n" + c.statement + "\nend\n");
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(ctx_->State(), rsSave);
    EXPECT_EQ(ctx_->OpArg(1), c.location);
    EXPECT_EQ(ctx_->OpArg(2), c.caption);
    EXPECT_EQ(ctx_->OpArg(3), c.slot);
}

// The kind of an argument tells its role: a bare name is the location, a string the caption and a
// number the slot, so leading ones may be left out. A comma inside quotes does not split. Slots
// are evaluated, 1 + 2 giving 3. SAVE without arguments fills in a caption and slot 0; otherwise
// missing ones stay empty. A slot that cannot be evaluated is left empty without an error.
INSTANTIATE_TEST_SUITE_P(
    Forms, InterpSaveArgs,
    ::testing::Values(SaveArgsCase{"Empty", "save", "", S("Автосохранение"_cp), "0"},
                      SaveArgsCase{"LocationOnly", "save start", "start", "", ""},
                      SaveArgsCase{"LocationCaption", "save start, \"A, b\"", "start", "A, b", ""},
                      SaveArgsCase{"LocationCaptionSlot", "save start, \"c\", 1 + 2", "start", "c",
                                   "3"},
                      SaveArgsCase{"CaptionSlot", "save \"c\", 3", "", "c", "3"},
                      SaveArgsCase{"SlotOnly", "save 4", "", "", "4"},
                      SaveArgsCase{"FailingSlotExpression", "save \"c\", (", "", "c", ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Interp, SaveArgumentErrors) {
    // Wrong in kind or order: a slot right after a location, a string as slot, or an empty place
    // beside a comma. The save is then skipped and the run reaches end, hence rsWaiting.
    for (const char* statement :
         {"save start, 3", "save \"a\", \"b\"", "save , 1", "save \"a\",", "save start,,1"}) {
        errors_.clear();
        Start(std::string(":start\n") + statement + "\nend\n");
        EXPECT_EQ(errors_, std::vector<std::string>{S("Ошибка в параметрах"_cp)}) << statement;
        EXPECT_EQ(ctx_->State(), rsWaiting) << statement;
    }
}

TEST_F(Interp, LoadQuitAndWaitingStates) {
    Start(":start\nx = 1\ninv key\nbtn start, B\nload\nquit\nend\n");
    EXPECT_EQ(ctx_->State(), rsLoad);
    // Resuming after LOAD goes on with the next statement, and QUIT then clears buttons, inventory
    // and variables.
    Run();
    EXPECT_EQ(ctx_->State(), rsQuit);
    EXPECT_TRUE(ctx_->Buttons().empty());
    EXPECT_TRUE(ctx_->Inventory().empty());
    EXPECT_FALSE(ctx_->Variables().Contains("x"));
}

// --- Other operators ---------------------------------------------------------------

TEST_F(Interp, InventoryOperators) {
    Start(":start\ninv key\ninv+ key\ninv 3, coin\ninv -coin\ninv - key\ninv  +  gem \n"
          "inv\ninv 2,\ninv -ghost\n");
    // key goes 1, 2, 1 and coin 3, 2, while gem arrives as 1. Removing ghost, which is not held,
    // adds no entry and no error. The items keep the order in which they came.
    ASSERT_EQ(ctx_->Inventory().size(), 3u);
    EXPECT_EQ(ctx_->Inventory()[0].Name, "key");
    EXPECT_EQ(ctx_->Inventory()[0].Count, 1);
    EXPECT_EQ(ctx_->Inventory()[1].Count, 2);
    EXPECT_EQ(ctx_->Inventory()[2].Name, "gem");
    EXPECT_EQ(errors_, std::vector<std::string>(2, S("Не указан предмет для INV"_cp)));

    Start(":start\ninv a\ninv b\ninvkill a\nend\n");
    EXPECT_EQ(ctx_->Inventory().size(), 1u);
    Start(":start\ninv a\ninv b\ninvkill\nperkill\nend\n");
    EXPECT_TRUE(ctx_->Inventory().empty());
}

TEST_F(Interp, ScreenOperators) {
    Start(":start\nbtn start, B\ncls\nbtn start, C\nclst\nclsb\nforget_procs\nend\n");
    EXPECT_TRUE(ctx_->Buttons().empty());
    EXPECT_EQ(ctx_->Calls, (std::vector<std::string>{"cleartext", "cleartext"}));
}

TEST_F(Interp, TokensSplitAtDelimiters) {
    Start(":start\ntoken4 = \"old\" & token5 = \"older\"\ntokens \"  one,, two!three \"\n"
          "p #tokens_num$ #%token1$ #%token2$ #%token3$ #%token4$|\n"
          "tokens_delim = \"chAR\" & tokens \"xy\"\np #tokens_num$ #%token1$#%token2$|\n"
          "tokens \"\" & p #tokens_num$|\ntokens 5 & p #tokens_num$\nend\n");
    // Spaces, commas and ! separate by default, and neighbouring ones make no empty token. TOKENS
    // writes as many variables as it finds and leaves later ones alone, so token4 is still old.
    // With char as the delimiter, in any letter case, each character is a token: xy gives two. An
    // empty string or a number gives none.
    EXPECT_EQ(Output(), "3 one two three old|2 xy|0|0");
}

struct SoundCase {
    std::string statement;
    std::vector<std::string> calls;
};

class InterpSound : public Interp, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(InterpSound, ReachesTheContext) {
    Start(":start\n" + GetParam().statement + "\nend\n");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(ctx_->Calls, GetParam().calls) << GetParam().statement;
}

// A bare number names a file: 5.mid for MUSIC, 3.wav for PLAY. The volume is kept within 0 and
// 255, so 999 becomes 255 and -5 becomes 0; a missing or unreadable one counts as 255, and such a
// fade time as 0. music=7 without a space plays 7.mid, but in music = 7 the text behind the space,
// = 7, is the file name. Without an argument nothing is called and no error is reported.
INSTANTIATE_TEST_SUITE_P(
    MusicAndPlay, InterpSound,
    ::testing::Values(
        SoundCase{"music 5", {"music 5.mid 0"}},
        SoundCase{"music theme.ogg , 300", {"music theme.ogg 300"}},
        SoundCase{"music stop, 100", {"stopmusic 100"}}, SoundCase{"music STOP", {"stopmusic 0"}},
        SoundCase{"music 0, x", {"stopmusic 0"}}, SoundCase{"music", {}},
        SoundCase{"music=7", {"music 7.mid 0"}}, SoundCase{"Music=\"a.mp3\"", {"music a.mp3 0"}},
        SoundCase{"music = 7", {"music = 7 0"}}, SoundCase{"play 3", {"sound 3.wav 255"}},
        SoundCase{"play LOOP  3 , 100", {"sound 3.wav 100 loop"}},
        SoundCase{"play stop x.wav", {"stopsound x.wav"}}, SoundCase{"play Stop", {"stopsound "}},
        SoundCase{"play a.wav, 999", {"sound a.wav 255"}},
        SoundCase{"play a.wav, -5", {"sound a.wav 0"}},
        SoundCase{"play a.wav, loud", {"sound a.wav 255"}}, SoundCase{"play", {}}));

TEST_F(Interp, ExtensionOperatorsComeBeforeAssignments) {
    struct Extended : TLUMXInterpreter {
        bool ExecExtOperator(const std::string& keyword, const std::string& argument) override {
            Seen.push_back(keyword + "|" + argument);
            return keyword == "BEEP";
        }
        std::vector<std::string> Seen;
    } extended;
    Load(":start\nbeep twice\nx = 1\nbtn start\nend\n");
    extended.Execute(*ctx_);
    // The hook gets the keyword in upper case and the argument as text. Accepted, BEEP ends there;
    // X is refused and then handled as an assignment. BTN and END do not reach the hook, so
    // built-in operators come before it.
    EXPECT_EQ(extended.Seen, (std::vector<std::string>{"BEEP|twice", "X|= 1"}));
    EXPECT_EQ(Var("x"), TLUMXValue(1));
    EXPECT_EQ(extended.Context(), nullptr);
}

} // namespace

namespace {

// Tells what a run read and which buttons it added, in order.
class RunLog : public ILUMXRunObserver {
public:
    void LineRead(int line_index) override {
        Events.push_back("line " + std::to_string(line_index));
    }
    void ButtonAdded(const std::string& key, int line_index) override {
        Events.push_back("button " + key.substr(0, 4) + " " + std::to_string(line_index));
    }
    std::vector<std::string> Events;
};

TEST_F(Interp, RunObserverHearsLogicalLinesAndButtonsButNotMenuEntries) {
    RunLog log;
    // The interpreter calls back into log, so it must live through the run and the menu build.
    interp_.SetRunObserver(&log);
    Load(":start\n"          // 0
         "pln a &\n"         // 1
         "_ pln b\n"         // 2: one logical line with 1
         "proc sub\n"        // 3
         "btn %menu, M\n"    // 4
         "end\n"             // 5
         ":sub\n"            // 6
         "btn next, N\n"     // 7
         "end\n"             // 8
         ":menu\n"           // 9
         "btn next, Entry\n" // 10
         "end\n"             // 11
         ":next\n"           // 12
         "end\n");
    Run();
    const std::string next = ctx_->Buttons()[0].Key.substr(0, 4);
    const std::string menu = ctx_->Buttons()[1].Key.substr(0, 4);
    EXPECT_EQ(log.Events,
              (std::vector<std::string>{"line 1", "line 3", "line 7", "button " + next + " 7",
                                        "line 8", "line 4", "button " + menu + " 4", "line 5"}));
    log.Events.clear();
    interp_.BuildMenu(*ctx_, ctx_->Buttons()[1].Key, false);
    EXPECT_EQ(log.Events, std::vector<std::string>({"line 10", "line 11"}));
}

} // namespace
