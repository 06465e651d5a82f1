/*
 * Checks that expression text is parsed and evaluated correctly against the variables and
 * inventory of a quest context, and that the wildcard matcher agrees with its rules. An evaluator
 * works in two steps: SetExpression parses the text and reads the names in it, then Evaluate
 * computes the value. Syntax errors therefore come from the first step and division by zero from
 * the second. The tests share a fixture whose context is filled anew for each of them, so a
 * variable changed in one does not reach the next.
 */
#include "base/cp1251_literal.h"
#include "core/lumxExpr.h"
#include "lumxTestContext.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// Gives an owning string, which can be joined with + and stored in the tables; a string_view
// cannot be added to a string.
std::string Cp(std::string_view s) {
    return std::string(s);
}

class Expr : public ::testing::Test {
protected:
    // The values are chosen to tell rules apart: s is a text that counts as 3 in arithmetic, "my
    // var" and "old key" have a space inside, and the items are held in different amounts, 3, 2
    // and 1.
    Expr() {
        ctx_.SetVariable("s", TLUMXValue("abc"));
        ctx_.SetVariable("n", TLUMXValue(5));
        ctx_.SetVariable("zero", TLUMXValue(0));
        ctx_.SetVariable("my var", TLUMXValue(7));
        ctx_.ChangeInventory(Cp("ключ"_cp), 3);
        ctx_.ChangeInventory("old key", 2);
        ctx_.ChangeInventory("lamp", 1);
        ctx_.SetVariable("lamp", TLUMXValue(0)); // a variable hides the item
    }

    // Uses a new evaluator per call, so names are read afresh each time. Exceptions from either
    // step pass through to the test.
    TLUMXValue Eval(std::string_view text) {
        TlumxExprEvaluator evaluator(ctx_);
        evaluator.SetExpression(text);
        return evaluator.Evaluate();
    }

    // Must stay declared before ctx_, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    TLUMXCode code_ = test::LoadCode(":start\nend\n");
    test::TestContext ctx_{code_};
};

// The rows pick expressions whose value changes if the grouping does. 10-4-3 is 3 from the left
// but would be 9 from the right, and 12/3/2 would be 8 instead of 2. "not" binds tighter than +,
// so not 0 + 1 is 1+1.
TEST_F(Expr, Values) {
    struct Case {
        std::string text;
        TLUMXValue value;
    };
    // In s=3 the left side is a text, so "abc" is compared with the empty text of a number and
    // differs. In 3=s it is a number, so 3 is compared with the length of s and is equal. The
    // empty expression gives an empty value, unlike one of blanks, which is an error.
    const Case cases[] = {
        // Precedence and associativity.
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"-2*3+1", -5},
        {"-(2+3)", -5},
        {"+-+2", -2},
        {"10-4-3", 3},
        {"12/3/2", 2},
        {"not 0 + 1", 2},
        {"not (0 + 1)", 0},
        {"1 or 0 and 0", 1},
        {"2*3>5 and 1", 1},
        {"n>4 and not zero", 1},
        {"0 and 1/1 or 0", 0},
        {"1<2<3", 1},
        {"3>2>1", 0}, // (3>2) is 1, and 1>1 is 0
        {"2<=2", 1},
        {"2>=3", 0},
        {"1<>1", 0},
        // Strings: + concatenates only two strings; the left side decides =.
        {"s+1", 4},
        {"s+s", "abcabc"},
        {"'x'+\"y\"", "xy"},
        {"s='abc'", 1},
        {"s='ABC'", 0},
        {"s=3", 0},
        {"3=s", 1},
        {"s<>3", 1},
        {"3<>s", 0},
        {"s>2", 1},
        {"s*2", 6},
        {"-s", -3},
        {"''", ""},
        // Names, spaced names and what is left over.
        {"my var*2", 14},
        {"my  var", 0}, // another name: spaces count
        {"unknown", 0},
        {"1 2", 1},
        {"n n", 0}, // one name "n n"
        {"5.", 5},
        {"0xFFFFFFFF", 4294967295.0},
        {"", TLUMXValue()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text), c.value) << c.text;
}

// A number before an item name asks whether at least that many are held: with 3 of the key, 2 and
// 3 give 1 and 4 gives 0. A bare name asks for at least one, unless a variable has that name; "1
// lamp" still looks at the inventory. The inv_ prefix gives the amount itself.
TEST_F(Expr, InventoryTests) {
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {Cp("2 ключ"_cp), 1},
        {Cp("3 КЛЮЧ"_cp), 1},
        {Cp("4 ключ"_cp), 0},
        {Cp("ключ"_cp), 1},
        {Cp("Ключ and 1"_cp), 1},
        {"2 old key", 1},
        {"3 old key", 0},
        {"old key", 1},
        {"1 nothing", 0},
        {"nothing", 0},
        {"lamp", 0}, // the variable, not the item
        {"1 lamp", 1},
        {Cp("inv_ключ"_cp), 3},
        {"INV_old key", 2},
        {"inv_nothing", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.text), TLUMXValue(c.value)) << c.text;
}

// The pattern has to cover the whole text, and case is ignored for Cyrillic letters as well.
// "abab" against "*ab" needs the star to stretch past the first "ab", or the rest would be left
// over. An empty text matches a single star but not two.
TEST(Wildcards, Match) {
    struct Case {
        std::string text, pattern;
        bool match;
    };
    const Case cases[] = {
        {Cp("Привет, мир"_cp), Cp("пРИВ*"_cp), true},
        {Cp("привет"_cp), Cp("ПРИВЕТ"_cp), true},
        {Cp("ёж"_cp), Cp("Ё?"_cp), true},
        {Cp("ёж"_cp), Cp("?"_cp), false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "a*c", true},
        {"abc", "a*b", false},
        {"aXbXc", "a*b*c", true},
        {"abab", "*ab", true},
        {"abc", "*", true},
        {"abc", "abc*", true},
        {"", "", true},
        {"", "*", true},
        {"", "**", false},
        {"", "?", false},
        {"a", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.text << " == " << c.pattern;
}

// The right side is the pattern. Unlike =, this operator ignores case: 'A?C' matches "abc", while
// s='ABC' is 0.
TEST_F(Expr, WildcardOperatorTakesTexts) {
    EXPECT_EQ(Eval(Cp("'Шкаф' == 'ш*'"_cp)), TLUMXValue(1));
    EXPECT_EQ(Eval("s == 'A?C'"), TLUMXValue(1));
    EXPECT_EQ(Eval("n == ''"), TLUMXValue(1)); // a number has no text
}

// There are two kinds of message: a bracket left open after a complete operand, and an operand
// missing where one is due. An unclosed quote falls under the second.
TEST_F(Expr, ParseErrors) {
    struct Case {
        std::string text;
        std::string_view message;
    };
    const Case cases[] = {
        {"(1+2", "незакрытая скобка"_cp},
        {"((1)", "незакрытая скобка"_cp},
        {"1+", "ожидается константа или переменная"_cp},
        {"*2", "ожидается константа или переменная"_cp},
        {"not", "ожидается константа или переменная"_cp},
        {"'open", "ожидается константа или переменная"_cp},
        {")", "ожидается константа или переменная"_cp},
        {"  ", "ожидается константа или переменная"_cp},
    };
    for (const auto& c : cases) {
        try {
            Eval(c.text);
            // Records the failure without leaving the loop, so the remaining rows are still
            // checked.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ELUMXExpressionError& e) {
            EXPECT_EQ(e.what(), Cp("Ошибка в выражении: "_cp) + std::string(c.message)) << c.text;
        }
    }
}

// A refused text must drop the earlier result, so Evaluate gives an empty value and not the 2 of
// "1+1". It must not count as the current text either, or the check for an unchanged text would
// skip the second parse and no error would be thrown.
TEST_F(Expr, AFailedParseLeavesNoTree) {
    TlumxExprEvaluator evaluator(ctx_);
    evaluator.SetExpression("1+1");
    EXPECT_THROW(evaluator.SetExpression("(1"), ELUMXExpressionError);
    EXPECT_EQ(evaluator.Evaluate(), TLUMXValue());
    // The failed text is parsed, and refused, again.
    EXPECT_THROW(evaluator.SetExpression("(1"), ELUMXExpressionError);
}

// The limit has to stop the parser before the stack runs out, yet leave room for ordinary quests:
// 100 brackets and 200 additions pass. Brackets are not the only thing counted; a flat chain of
// limit + 10 multiplications is refused too.
TEST_F(Expr, DeepNestingIsRefusedNotCrashing) {
    const int limit = TlumxExprEvaluator::kMaxDepth;
    EXPECT_EQ(Eval(std::string(100, '(') + "1" + std::string(100, ')')), TLUMXValue(1));
    std::string sum = "1";
    for (int i = 0; i < 200; ++i)
        sum += "+1";
    EXPECT_EQ(Eval(sum), TLUMXValue(201));

    const std::string deep[] = {
        std::string(100000, '('),
        std::string(100000, '-') + "1",
        [&] {
            std::string s = "1";
            for (int i = 0; i < limit + 10; ++i)
                s += "*1";
            return s;
        }(),
    };
    for (const auto& text : deep)
        EXPECT_THROW(Eval(text), ELUMXExpressionError) << text.substr(0, 10);
}

// Parsing "1/zero" succeeds although zero is already known to be 0; only Evaluate throws. The same
// holds for the constants in 0/0.
TEST_F(Expr, DivisionByZeroIsAnArithmeticFaultAtEvaluation) {
    TlumxExprEvaluator evaluator(ctx_);
    evaluator.SetExpression("1/zero");
    EXPECT_THROW(evaluator.Evaluate(), ELUMXDivisionByZero);
    evaluator.SetExpression("0/0");
    try {
        evaluator.Evaluate();
        ADD_FAILURE();
    } catch (const ELUMXRunTimeError&) {
        ADD_FAILURE() << "not a quest error";
    } catch (const ELUMXDivisionByZero& e) {
        EXPECT_EQ(e.what(), Cp("Деление на ноль"_cp));
    }
    EXPECT_EQ(Eval("1/4"), TLUMXValue(0.25));
}

// n is 5 when "n+1" is parsed, so the result stays 6 after n becomes 100. Only a different text is
// parsed again and sees the new value: 100+2.
TEST_F(Expr, NamesAreResolvedWhenParsed) {
    TlumxExprEvaluator evaluator(ctx_);
    evaluator.SetExpression("n+1");
    ctx_.SetVariable("n", TLUMXValue(100));
    EXPECT_EQ(evaluator.Evaluate(), TLUMXValue(6));
    evaluator.SetExpression("n+1"); // same text: not parsed again
    EXPECT_EQ(evaluator.Evaluate(), TLUMXValue(6));
    evaluator.SetExpression("n+2");
    EXPECT_EQ(evaluator.Evaluate(), TLUMXValue(102));
}

TEST_F(Expr, SystemVariables) {
    // This tick count is above 2147483647, so it would turn negative if it passed through a signed
    // 32-bit integer.
    ctx_.SetTickSource([] { return 4000000000u; });
    EXPECT_EQ(Eval("time"), TLUMXValue(4000000000.0));
    EXPECT_EQ(Eval("TIME"), TLUMXValue(4000000000.0));
    EXPECT_EQ(Eval("count_start"), TLUMXValue(0));
    EXPECT_EQ(Eval("pi"), TLUMXValue(3.1415926535897932385));
}

// Plain rnd gives a fraction from 0 up to but not including 1, and rnd with a number N gives a
// whole number from 1 to N. With the seed fixed, the 600 throws are the same on every run and are
// plenty to show all six faces.
TEST_F(Expr, RandomNumbers) {
    ctx_.SeedRandom(7);
    std::set<double> dice;
    for (int i = 0; i < 600; ++i) {
        const double fraction = Eval("rnd").AsNumber();
        EXPECT_GE(fraction, 0);
        EXPECT_LT(fraction, 1);
        const double die = Eval("RND6").AsNumber();
        EXPECT_EQ(die, static_cast<int>(die));
        dice.insert(die);
    }
    EXPECT_EQ(dice, (std::set<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Eval("rnd1"), TLUMXValue(1));

    // Not a positive integer after "rnd": an ordinary name.
    ctx_.SetVariable("rnd0", TLUMXValue(42));
    EXPECT_EQ(Eval("rnd0"), TLUMXValue(42));
    EXPECT_EQ(Eval("rndx"), TLUMXValue(0));
    // Too large for a 32-bit integer, so it is read as the name of an unset variable, which is 0.
    EXPECT_EQ(Eval("rnd99999999999"), TLUMXValue(0));

    // A seed repeats the sequence.
    ctx_.SeedRandom(99);
    // The wide range makes it very unlikely that two unrelated draws would agree by chance.
    const TLUMXValue a = Eval("rnd1000000");
    ctx_.SeedRandom(99);
    EXPECT_EQ(Eval("rnd1000000"), a);
}

} // namespace
