/*
 * Tests the state of a running quest: variables, inventory, buttons with their actions, the call
 * stack, menu building and the built-in procedures. The fixture loads one small quest and builds a
 * context on it, so labels and lines can be named in the checks. Buttons refer to actions by key;
 * performing an action moves the current point, whose chain of callers says where execution goes
 * on afterwards. A menu build sets that point aside until it ends. Tests that need other behaviour
 * derive from the test context and override its system variables.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxExpr.h"
#include "core/lumxFiler.h"
#include "lumxTestContext.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sstream>
#include <stdexcept>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// Copies the view, as std::string does not convert from one implicitly.
std::string Cp(std::string_view s) {
    return std::string(s);
}

// Labels sort as: common, common_2, Hall, loc, start, use_key.
const char* const kQuest = ":start\n"
                           "pln Start\n"
                           "end\n"
                           ":loc\n"
                           "pln Loc\n"
                           "end\n"
                           ":common\n"
                           "end\n"
                           ":common_2\n"
                           "end\n"
                           ":Hall\n"
                           "end\n"
                           ":use_key\n"
                           "end\n";

class Context : public ::testing::Test {
protected:
    int Label(std::string_view name) const { return code_.LabelIndex(name); }
    // The name must be one of the quest's labels; a missing one would pass -1 on to LabelLine.
    int LineOf(std::string_view name) const { return code_.LabelLine(Label(name)); }
    // Makes an action without adding it to any table of the context. An unknown name gives a label
    // index of -1.
    TLUMXActionPtr Action(std::string_view name, std::uint8_t kind = akPlain) const {
        return std::make_shared<TLUMXActionData>(Label(name), kind);
    }

    // The context is built on this code, so the code has to be declared first: members are built
    // in this order and destroyed in reverse.
    TLUMXCode code_ = test::LoadCode(kQuest);
    test::TestContext ctx_{code_};
};

// --- Variables ---------------------------------------------------------------

TEST_F(Context, FreshStateAfterConstructionAndReset) {
    // The first round checks the state after construction. It then disturbs the variables,
    // inventory, buttons, stack and run state and calls Reset, so the second round finds out
    // whether everything came back.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ctx_.State(), rsNotStarted);
        EXPECT_EQ(ctx_.CurrentPoint().Line, 0);
        EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
        EXPECT_TRUE(ctx_.Inventory().empty());
        EXPECT_TRUE(ctx_.Buttons().empty());
        EXPECT_TRUE(ctx_.Actions().empty());
        EXPECT_EQ(ctx_.Variables().Size(), 4u);
        EXPECT_EQ(ctx_.GetVariable("fp_prec"), TLUMXValue(2));
        EXPECT_EQ(ctx_.GetVariable("tokens_delim"), TLUMXValue(" ,!.?\""));
        EXPECT_EQ(ctx_.GetVariable("pi"), TLUMXValue(3.1415926535897932385));
        EXPECT_EQ(ctx_.GetVariable("inventory_enabled"), TLUMXValue(1));
        EXPECT_EQ(ctx_.NumberFormat(), "0.##");

        ctx_.SetVariable("x", TLUMXValue(1));
        ctx_.SetVariable("fp_prec", TLUMXValue(5));
        ctx_.ChangeInventory("item", 1);
        ctx_.AddButton("loc", {}, akPlain, "Go");
        ctx_.CallLine(3);
        ctx_.SetState(rsWaiting);
        ctx_.Reset();
    }
}

TEST_F(Context, VariablesIgnoreLetterCaseAndKeepTheFirstSpelling) {
    const std::string upper = Cp("ИМЯ"_cp), lower = Cp("имя"_cp);
    ctx_.SetVariable(upper, TLUMXValue("a"));
    ctx_.SetVariable(lower, TLUMXValue(2));
    EXPECT_EQ(ctx_.GetVariable(Cp("Имя"_cp)), TLUMXValue(2));
    ctx_.SetVariable("b", TLUMXValue(1));
    ctx_.SetVariable("A", TLUMXValue(1));
    ctx_.SetVariable("_c", TLUMXValue(1));
    std::vector<std::string> names;
    for (const TLUMXVariable* variable : ctx_.Variables().Sorted())
        names.push_back(variable->Name);
    // "_c" stands behind the Latin names because upper-case forms are compared: the underscore
    // (0x5F) lies above "Z" (0x5A) but below "a" (0x61). The Cyrillic name keeps the spelling it
    // was first set with, though its value was later set through the lower-case one.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "fp_prec", "inventory_enabled", "pi",
                                               "tokens_delim", "_c", upper}));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), cp1251::LessNoCase()));

    // Reading an unknown variable gives 0 and does not create it.
    EXPECT_EQ(ctx_.GetVariable("never"), TLUMXValue(0));
    EXPECT_FALSE(ctx_.IsKnownVariable("never"));
    EXPECT_TRUE(ctx_.IsKnownVariable(lower));
    // Names with these prefixes, and the clock, count as known without ever having been set.
    EXPECT_TRUE(ctx_.IsKnownVariable("COUNT_anything"));
    EXPECT_TRUE(ctx_.IsKnownVariable("inv_anything"));
    EXPECT_TRUE(ctx_.IsKnownVariable("Time"));

    EXPECT_TRUE(ctx_.DeleteVariable(lower));
    EXPECT_FALSE(ctx_.DeleteVariable(lower));
    ctx_.SetVariable("y", TLUMXValue(1));
    ctx_.ClearVariables();
    EXPECT_FALSE(ctx_.IsKnownVariable("y"));
    // The built-in variables are there again after a clear; only the quest's own are gone.
    EXPECT_TRUE(ctx_.IsKnownVariable("pi"));
}

TEST_F(Context, ReferencesFollowTheirVariableThroughDeletionsClearsAndLoads) {
    // One reference is used through the whole test, so anything it remembers about where the
    // variable lies must be given up once the variable is deleted, cleared or loaded anew.
    TLUMXVarRef x("X");
    ctx_.SetVariable(x, TLUMXValue(1));
    EXPECT_EQ(ctx_.GetVariable("x"), TLUMXValue(1));
    ctx_.SetVariable("other", TLUMXValue(1)); // moves nothing
    EXPECT_EQ(ctx_.GetVariable(x), TLUMXValue(1));

    ctx_.DeleteVariable("x");
    EXPECT_EQ(ctx_.GetVariable(x), TLUMXValue(0));
    EXPECT_FALSE(ctx_.KnownVariable(x));
    ctx_.SetVariable("x", TLUMXValue(2)); // back after it was found missing
    EXPECT_EQ(ctx_.KnownVariable(x), TLUMXValue(2));

    std::stringstream save;
    ctx_.SaveToStream(save, "", "caption");
    // Changed after the save, so the 2 read below can only come from the loaded state.
    ctx_.SetVariable(x, TLUMXValue(3));
    ctx_.LoadFromStream(save, false);
    EXPECT_EQ(ctx_.GetVariable(x), TLUMXValue(2));
    ctx_.SetVariable(x, TLUMXValue(4));
    EXPECT_EQ(ctx_.GetVariable("x"), TLUMXValue(4));

    ctx_.ClearVariables();
    EXPECT_FALSE(ctx_.HasStoredVariable(x));
    EXPECT_EQ(ctx_.GetVariable(x), TLUMXValue(0));

    // One reference serves two contexts, each with its own table.
    test::TestContext other(code_);
    other.SetVariable(x, TLUMXValue(9));
    EXPECT_EQ(ctx_.GetVariable(x), TLUMXValue(0));
    EXPECT_EQ(other.GetVariable("x"), TLUMXValue(9));

    // System variables keep their own rules.
    TLUMXVarRef key("inv_key");
    // A write to an "inv_" name goes to the inventory, even through a reference, and leaves
    // nothing in the variable table.
    ctx_.SetVariable(key, TLUMXValue(2));
    EXPECT_EQ(ctx_.FindItem("key")->Count, 2);
    EXPECT_EQ(ctx_.GetVariable(key), TLUMXValue(2));
    EXPECT_FALSE(ctx_.HasStoredVariable(key));
}

TEST_F(Context, TimeIsReadFromTheClockAndNeverStored) {
    std::uint32_t now = 123;
    // The source captures now by reference, so the later assignment moves the clock.
    ctx_.SetTickSource([&] { return now; });
    EXPECT_EQ(ctx_.GetVariable("time"), TLUMXValue(123));
    ctx_.SetVariable("TIME", TLUMXValue(5));
    now = 4294967295u;
    // The largest 32-bit tick count must stay positive, and the 5 written above has no effect.
    EXPECT_EQ(ctx_.GetVariable("time"), TLUMXValue(4294967295.0));
    EXPECT_FALSE(ctx_.Variables().Contains("time"));
}

TEST_F(Context, FpPrecSetsTheNumberFormat) {
    struct Case {
        std::string name;
        TLUMXValue prec;
        double x;
        std::string text;
    };
    // A half is rounded away from zero, so 2.5 gives "3", and zeros at the end are dropped. Very
    // large numbers get an exponent and a whole number before it: 123456789012 is about 12.3 times
    // ten to the tenth, hence "12E10".
    const Case cases[] = {
        {"fp_prec", 2, 3.14159, "3.14"},         {"FP_Prec", 0, 2.5, "3"},
        {"fp_prec", 4, 3.14159, "3.1416"},       {"fp_prec", 4, 2, "2"},
        {"fp_prec", "abc", 1.23456, "1.235"}, // a string's number is its length
        {"fp_prec", 2, 123456789012.0, "12E10"}, {"fp_prec", 2, -1e11, "-10E10"},
    };
    for (const auto& c : cases) {
        ctx_.SetVariable(c.name, c.prec);
        EXPECT_EQ(ctx_.FormatNumber(c.x), c.text) << c.name << " " << c.x;
    }
}

TEST_F(Context, OverridesReachVariablesAndExpressions) {
    struct Player : test::TestContext {
        // Virtual calls made while the base class is being constructed do not reach the overrides
        // here. Reset runs the set-up again once they are in place, which is how gametitle gets
        // its value.
        explicit Player(const TLUMXCode& c) : TestContext(c) { Reset(); }
        std::optional<TLUMXValue> GetSystemVariable(std::string_view name) override {
            if (cp1251::EqualNoCase(name, "mouse_x"))
                return TLUMXValue(42);
            return TestContext::GetSystemVariable(name);
        }
        bool IsSystemVariable(std::string_view name) override {
            return cp1251::EqualNoCase(name, "mouse_x") || TestContext::IsSystemVariable(name);
        }
        bool SetSystemVariable(std::string_view name, const TLUMXValue& value) override {
            if (!cp1251::EqualNoCase(name, "mouse_x"))
                return TestContext::SetSystemVariable(name, value);
            Writes.push_back(value);
            // True reports the write as dealt with, so the value does not go into the variable
            // table as well.
            return true;
        }
        void InitSystemVariables() override {
            TestContext::InitSystemVariables();
            SetVariable("gametitle", TLUMXValue("Quest"));
        }
        std::vector<TLUMXValue> Writes;
    } player(code_);

    EXPECT_EQ(player.GetVariable("gametitle"), TLUMXValue("Quest"));
    player.SetVariable("MOUSE_X", TLUMXValue(5));
    EXPECT_EQ(player.Writes, std::vector<TLUMXValue>{TLUMXValue(5)});
    EXPECT_FALSE(player.Variables().Contains("mouse_x"));
    TlumxExprEvaluator evaluator(player);
    evaluator.SetExpression("mouse_x + 1");
    EXPECT_EQ(evaluator.Evaluate(), TLUMXValue(43));
}

// --- Inventory ---------------------------------------------------------------

TEST_F(Context, ChangeInventory) {
    const std::string key = Cp("Ключ"_cp);
    // Taking away, or adding nothing, does not create an item that is not there.
    ctx_.ChangeInventory(key, 0);
    ctx_.ChangeInventory(key, -1);
    EXPECT_TRUE(ctx_.Inventory().empty());

    ctx_.ChangeInventory(key, 1);
    ctx_.ChangeInventory("lamp", 2.5);
    // Another letter case adds to the same item, which keeps its first spelling.
    ctx_.ChangeInventory(Cp("КЛЮЧ"_cp), 1);
    ASSERT_EQ(ctx_.Inventory().size(), 2u);
    EXPECT_EQ(ctx_.Inventory()[0].Name, key);
    EXPECT_EQ(ctx_.Inventory()[0].Count, 2);
    EXPECT_EQ(ctx_.Inventory()[1].Name, "lamp");

    ctx_.ChangeInventory(Cp("ключ"_cp), -2);
    ASSERT_EQ(ctx_.Inventory().size(), 1u);
    // A count that falls to zero or below removes the item; nothing negative is kept: 2.5 - 10
    // simply ends the lamp.
    ctx_.ChangeInventory("lamp", -10);
    EXPECT_TRUE(ctx_.Inventory().empty());

    ctx_.ChangeInventory("a", 1);
    ctx_.ChangeInventory("b", 1);
    ctx_.RemoveItem("A");
    ASSERT_EQ(ctx_.Inventory().size(), 1u);
    EXPECT_EQ(ctx_.Inventory()[0].Name, "b");
    ctx_.ClearInventory();
    EXPECT_TRUE(ctx_.Inventory().empty());
}

TEST_F(Context, InvVariablesSetCountsWithoutRemoving) {
    ctx_.SetVariable("inv_rope", TLUMXValue(3));
    EXPECT_EQ(ctx_.GetVariable("INV_ROPE"), TLUMXValue(3));
    // Unlike ChangeInventory, setting the variable to 0 leaves the item in the list with a count
    // of 0.
    ctx_.SetVariable("inv_rope", TLUMXValue(0));
    ASSERT_EQ(ctx_.Inventory().size(), 1u);
    EXPECT_EQ(ctx_.Inventory()[0].Count, 0);
    ctx_.SetVariable("inv_bag", TLUMXValue("xy")); // a string's number is its length
    EXPECT_EQ(ctx_.GetVariable("inv_bag"), TLUMXValue(2));
    EXPECT_FALSE(ctx_.Variables().Contains("inv_rope"));
    EXPECT_EQ(ctx_.GetVariable("inv_none"), TLUMXValue(0));
}

TEST_F(Context, InventoryCaption) {
    ctx_.ChangeInventory("sword", 1);
    ctx_.ChangeInventory("coin", 2);
    ctx_.ChangeInventory("gem", 0.5);
    ctx_.SetVariable("idisp_coin", TLUMXValue(Cp("Монета"_cp)));
    ctx_.SetVariable("idisp_sword", TLUMXValue(5)); // no text: the name stays
    // A count of exactly 1 is not shown; other counts, fractions included, follow in brackets.
    EXPECT_EQ(ctx_.InventoryCaption(0), "sword");
    EXPECT_EQ(ctx_.InventoryCaption(1), Cp("Монета (2)"_cp));
    EXPECT_EQ(ctx_.InventoryCaption(2), "gem (0.5)");
}

// --- Buttons and actions -----------------------------------------------------

TEST_F(Context, ActionKeyIsTheWordOrderedMd5OfItsText) {
    TLUMXActionData action(Label("loc"), akPlain, {"1", "x"});
    ASSERT_EQ(Label("loc"), 3);
    // The text is the kind, the label index and the parameters, joined by dashes. It holds the
    // index and not the name, so the key depends on where the label sorts.
    EXPECT_EQ(ActionKeyText(action), "0-3-1-x");
    // md5sum of "0-3-1-x" is 3164fb2a 29cd517a 65a5ffbd b2f9f0c3; each group
    // of four bytes is written as a little-endian word.
    EXPECT_EQ(ActionKey(action), "2AFB64317A51CD29BDFFA565C3F0F9B2");
    // The second dash is the minus sign of the label index -1.
    EXPECT_EQ(ActionKeyText(TLUMXActionData(-1, akMenu)), "2--1");
}

TEST_F(Context, ActionSavesItsTextsNotItsValues) {
    TLUMXActionData action(Label("loc"), akLocal, {"a", Cp("б"_cp)});
    action.Params()[0].Value = TLUMXValue(9);
    std::stringstream stream;
    // A stringstream is both an input and an output stream; the cast chooses which constructor of
    // the filer is meant.
    TmoxFiler out(static_cast<std::ostream&>(stream));
    action.SaveTo(out);
    TmoxFiler in(static_cast<std::istream&>(stream));
    EXPECT_EQ(in.ReadInt(), Label("loc"));
    EXPECT_EQ(in.ReadByte(), akLocal);
    EXPECT_EQ(in.ReadInt(), 2);
    EXPECT_EQ(in.ReadString(), "a");
    EXPECT_EQ(in.ReadString(), Cp("б"_cp));
    // Nothing is left behind the two texts, so the value 9 was not written.
    EXPECT_EQ(stream.peek(), EOF);
}

TEST_F(Context, EqualButtonsShareOneAction) {
    ctx_.AddButton("loc", {"1"}, akPlain, "One");
    // The label is looked up without regard to case, so both buttons lead to the same index and
    // thus to the same key.
    ctx_.AddButton("LOC", {"1"}, akPlain, "Same");
    ctx_.AddButton("loc", {"2"}, akPlain, "Other");
    ASSERT_EQ(ctx_.Buttons().size(), 3u);
    EXPECT_EQ(ctx_.Buttons()[0].Key, ctx_.Buttons()[1].Key);
    EXPECT_NE(ctx_.Buttons()[0].Key, ctx_.Buttons()[2].Key);
    EXPECT_EQ(ctx_.Actions().size(), 2u);

    // The first action stays, with the values it has taken.
    TLUMXActionPtr first = ctx_.FindAction(ctx_.Buttons()[0].Key);
    first->Params()[0].Value = TLUMXValue(1);
    ctx_.AddButton("loc", {"1"}, akPlain, "Again");
    EXPECT_EQ(ctx_.FindAction(ctx_.Buttons()[3].Key), first);
    EXPECT_TRUE(first->Params()[0].Value.has_value());
}

TEST_F(Context, PhantomButtons) {
    ctx_.AddButton("nowhere", {}, akPlain, "Lost");
    ASSERT_EQ(ctx_.Buttons().size(), 1u);
    // A button whose label does not exist is still shown, with an empty key and no action behind
    // it.
    EXPECT_EQ(ctx_.Buttons()[0], (TLUMXButton{"Lost", ""}));
    EXPECT_TRUE(ctx_.Actions().empty());

    ctx_.SetVariable("hide_phantoms", TLUMXValue(1));
    ctx_.AddButton("nowhere", {}, akPlain, "Hidden");
    EXPECT_EQ(ctx_.Buttons().size(), 1u);

    // hide_phantoms is still 1 here, yet the entry appears: menus show their phantoms regardless.
    ctx_.BeginMenuBuild(false);
    ctx_.AddButton("nowhere", {}, akPlain, "In menu");
    ctx_.EndMenuBuild();
    ASSERT_EQ(ctx_.MenuButtons().size(), 1u);
    EXPECT_EQ(ctx_.MenuButtons()[0], (TLUMXButton{"In menu", ""}));
}

TEST_F(Context, ActionKinds) {
    ctx_.AddButton("loc", {}, akPlain, "plain");
    ctx_.AddButton("loc", {}, akLocal, "local");
    ctx_.AddButton("loc", {}, akMenu, "menu");
    const auto& b = ctx_.Buttons();
    EXPECT_TRUE(ctx_.IsPlainAction(b[0].Key));
    EXPECT_FALSE(ctx_.IsMenuAction(b[0].Key));
    EXPECT_FALSE(ctx_.IsPlainAction(b[1].Key));
    EXPECT_FALSE(ctx_.IsMenuAction(b[1].Key));
    EXPECT_FALSE(ctx_.IsPlainAction(b[2].Key));
    EXPECT_TRUE(ctx_.IsMenuAction(b[2].Key));
    // A key that no table holds counts as plain, so IsPlainAction alone does not prove that an
    // action exists.
    EXPECT_TRUE(ctx_.IsPlainAction("NO SUCH KEY"));
    EXPECT_FALSE(ctx_.IsMenuAction("NO SUCH KEY"));
}

TEST_F(Context, AddActionChoosesItsTable) {
    TLUMXActionTable own;
    const std::string key = ctx_.AddAction(Action("loc"), &own);
    EXPECT_TRUE(own.contains(key));
    EXPECT_TRUE(ctx_.Actions().empty());
    EXPECT_EQ(ctx_.FindAction(key), nullptr); // decorators' tables are searched by their owner

    // While a menu is being built, the action goes to the menu's table even though another table
    // is passed.
    ctx_.BeginMenuBuild(false);
    ctx_.AddAction(Action("Hall"), &own);
    ctx_.EndMenuBuild();
    EXPECT_EQ(own.size(), 1u);
    EXPECT_EQ(ctx_.MenuActions().size(), 1u);
}

// --- Performing actions ------------------------------------------------------

TEST_F(Context, ChoosingALocation) {
    ctx_.SetVariable("common", TLUMXValue(0));
    ctx_.AddButton("start", {}, akPlain, "b");
    ctx_.BeginMenuBuild(false);
    ctx_.AddButton("start", {}, akPlain, "m");
    ctx_.EndMenuBuild();

    ASSERT_TRUE(ctx_.PerformAction(Action("loc")));
    EXPECT_EQ(ctx_.GetVariable("count_loc"), TLUMXValue(1));
    EXPECT_EQ(ctx_.GetVariable("current_loc"), TLUMXValue("loc"));
    // There was no location before this one, so the variable still reads as 0.
    EXPECT_EQ(ctx_.GetVariable("previous_loc"), TLUMXValue(0));
    EXPECT_TRUE(ctx_.Buttons().empty());
    EXPECT_TRUE(ctx_.Actions().empty());
    EXPECT_TRUE(ctx_.MenuActions().empty());
    EXPECT_TRUE(ctx_.MenuButtons().empty());
    // "common" runs first as a procedure; the location follows at its end.
    EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf("common"));
    ASSERT_NE(ctx_.CurrentPoint().Caller, nullptr);
    EXPECT_EQ(ctx_.CurrentPoint().Caller->Line, LineOf("loc"));

    // Drops the waiting caller, so the next choice starts from a single point.
    ctx_.ForgetProcs();
    ASSERT_TRUE(ctx_.PerformAction(Action("hall")));
    ASSERT_TRUE(ctx_.PerformAction(Action("loc")));
    EXPECT_EQ(ctx_.GetVariable("count_loc"), TLUMXValue(2));
    EXPECT_EQ(ctx_.GetVariable("current_loc"), TLUMXValue("loc"));
    // The action was made with "hall", but the variable holds the label's own spelling.
    EXPECT_EQ(ctx_.GetVariable("previous_loc"), TLUMXValue("Hall"));
}

TEST_F(Context, CommonLocationByNumber) {
    struct Case {
        TLUMXValue common;
        std::string label; // empty: no common location runs
    };
    // 0 selects the label "common" and another number n selects "common_n". For 3 there is no such
    // label, so the chosen location starts at once. The text "ab" counts as 2, its length.
    const Case cases[] = {{2, "common_2"}, {0, "common"}, {3, ""}, {"ab", "common_2"}};
    for (const auto& c : cases) {
        // Removes the callers left by the case before; otherwise the check for no caller could
        // fail on them.
        ctx_.ResetExecution();
        ctx_.SetVariable("common", c.common);
        ASSERT_TRUE(ctx_.ExecuteAction(Action("start")));
        if (c.label.empty()) {
            EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
            EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf("start"));
        } else {
            EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf(c.label));
            ASSERT_NE(ctx_.CurrentPoint().Caller, nullptr);
            EXPECT_EQ(ctx_.CurrentPoint().Caller->Line, LineOf("start"));
        }
    }
}

TEST_F(Context, AFailedMoveStillClearsTheChoices) {
    struct Failing : test::TestContext {
        using TestContext::TestContext;
        std::optional<TLUMXValue> GetSystemVariable(std::string_view name) override {
            // Choosing a location reads this variable to find the common location, so the error
            // strikes in the middle of the move.
            if (name == "common")
                throw ELUMXRunTimeError("common failed");
            return TestContext::GetSystemVariable(name);
        }
    } failing(code_);
    failing.AddButton("loc", {}, akPlain, "b");
    EXPECT_THROW(failing.PerformAction(failing.FindAction(failing.Buttons()[0].Key)),
                 ELUMXRunTimeError);
    EXPECT_TRUE(failing.Buttons().empty());
    EXPECT_TRUE(failing.Actions().empty());
}

TEST_F(Context, LocalAndMenuActionsOnlyJump) {
    // Gives the current point operators still to be run, so that the check of CurrentOp below
    // shows that a jump drops them.
    ctx_.CurrentPoint().SetChain(std::make_unique<TLUMXOperator>("pln rest"));
    ctx_.AddButton("start", {}, akPlain, "stays");
    ASSERT_TRUE(ctx_.PerformAction(Action("loc", akLocal)));
    EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf("loc"));
    EXPECT_EQ(ctx_.CurrentPoint().CurrentOp, nullptr);
    EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
    // A local action is no visit: neither the counter nor the current location changes, and the
    // buttons stay.
    EXPECT_EQ(ctx_.GetVariable("count_loc"), TLUMXValue(0));
    EXPECT_EQ(ctx_.GetVariable("current_loc"), TLUMXValue(0));
    EXPECT_EQ(ctx_.Buttons().size(), 1u);

    // During a pause the interrupted code resumes after the target's END.
    ctx_.SetState(rsPause);
    ASSERT_TRUE(ctx_.PerformAction(Action("Hall", akMenu)));
    EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf("hall"));
    ASSERT_NE(ctx_.CurrentPoint().Caller, nullptr);
    // The caller is the point the first jump led to, as that is where the pause interrupted the
    // code.
    EXPECT_EQ(ctx_.CurrentPoint().Caller->Line, LineOf("loc"));
}

TEST_F(Context, ActionsWithoutATargetAreRefused) {
    ctx_.AddButton("start", {}, akPlain, "stays");
    EXPECT_FALSE(ctx_.PerformAction(nullptr));
    EXPECT_FALSE(ctx_.PerformAction(std::make_shared<TLUMXActionData>(-1, akPlain)));
    // The quest has six labels, with indices 0 to 5, so 99 is past the end.
    EXPECT_FALSE(ctx_.PerformAction(std::make_shared<TLUMXActionData>(99, akPlain)));
    EXPECT_FALSE(ctx_.PerformAction(std::make_shared<TLUMXActionData>(99, akLocal)));
    // Refusal comes before anything is cleared or moved, so the player keeps the choices on the
    // screen.
    EXPECT_EQ(ctx_.Buttons().size(), 1u);
    EXPECT_EQ(ctx_.CurrentPoint().Line, 0);
}

// --- Call stack and menus ----------------------------------------------------

TEST_F(Context, CallsAndReturns) {
    ctx_.GotoLine(5);
    ctx_.CallLabel(Label("loc"));
    ctx_.CallLine(1);
    EXPECT_EQ(ctx_.CurrentPoint().Line, 1);
    ctx_.ReturnFromProc();
    EXPECT_EQ(ctx_.CurrentPoint().Line, LineOf("loc"));
    ctx_.CallLine(2);
    ctx_.ForgetProcs();
    EXPECT_EQ(ctx_.CurrentPoint().Line, 2);
    EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
    try {
        ctx_.ReturnFromProc();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), Cp("Неожиданная попытка вернуться из процедуры"_cp));
    }

    ctx_.CurrentPoint().SetChain(std::make_unique<TLUMXOperator>("a"));
    ctx_.CallLine(1);
    ctx_.ResetExecution();
    EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
    EXPECT_EQ(ctx_.CurrentPoint().Chain, nullptr);
    EXPECT_EQ(ctx_.CurrentPoint().CurrentOp, nullptr);
}

TEST_F(Context, RunawayRecursionIsAQuestError) {
    for (int i = 0; i < TLUMXContext::kMaxCallDepth; ++i)
        ctx_.CallLine(0);
    // The call that is refused leaves the stack as it was, so a single return makes room for the
    // next call.
    EXPECT_THROW(ctx_.CallLine(0), ELUMXRunTimeError);
    ctx_.ReturnFromProc();
    EXPECT_NO_THROW(ctx_.CallLine(0));
    ctx_.Reset(); // frees the whole stack without recursing
    EXPECT_NO_THROW(ctx_.CallLine(0));
}

// Runs `work` on a thread with a stack of `size` bytes.
void RunOnSmallStack(std::size_t size, void (*work)()) {
    // A thread takes one void pointer as its argument, and a function pointer need not fit into
    // that, so it travels inside a struct.
    struct Job {
        void (*work)();
    } job{work};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_t thread;
    pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            static_cast<Job*>(argument)->work();
            return nullptr;
        },
        &job);
    // The job lives in this function's frame, so the thread must end before the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(OperatorsDeathTest, LongChainsAreFreedWithoutRecursion) {
    // A million operators freed one inside the other would need tens of
    // megabytes of stack; a thread with one megabyte crashes then.
    EXPECT_EXIT(
        {
            RunOnSmallStack(1 << 20, [] {
                auto head = std::make_unique<TLUMXOperator>("0");
                TLUMXOperator* tail = head.get();
                for (int i = 0; i < 1000000; ++i) {
                    // Appending at the tail keeps the building linear, with no walk along the
                    // chain.
                    tail->Next = std::make_unique<TLUMXOperator>("x");
                    tail = tail->Next.get();
                }
                // Frees the chain while still on the small stack. An overflow would end the child
                // process of the death test by a signal, and the expected exit code 0 would not
                // come.
                head.reset();
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Context, MenuBuildSetsTheStackAside) {
    ctx_.GotoLine(4);
    ctx_.CallLine(7);
    ctx_.SetState(rsPause);
    ctx_.AddButton("loc", {}, akPlain, "choice");
    // An entry from an earlier menu, there to show what the argument of BeginMenuBuild does: true
    // keeps the old actions, false clears them.
    ctx_.MenuActions().emplace("OLD", Action("start"));

    ctx_.BeginMenuBuild(true);
    EXPECT_TRUE(ctx_.BuildingMenu());
    ASSERT_NE(ctx_.SavedPoint(), nullptr);
    EXPECT_EQ(ctx_.SavedPoint()->Line, 7);
    EXPECT_EQ(ctx_.CurrentPoint().Caller, nullptr);
    EXPECT_TRUE(ctx_.MenuActions().contains("OLD"));
    // Changes the run state during the build, so that the rsPause found afterwards must have been
    // restored.
    ctx_.SetState(rsRunning);
    ctx_.CallLine(1); // the menu location may call procedures
    ctx_.AddButton("Hall", {}, akMenu, "entry");
    // Builds do not nest, as the point set aside by the first is still waiting to be restored.
    EXPECT_THROW(ctx_.BeginMenuBuild(false), std::logic_error);
    ctx_.EndMenuBuild();

    EXPECT_FALSE(ctx_.BuildingMenu());
    EXPECT_EQ(ctx_.SavedPoint(), nullptr);
    EXPECT_EQ(ctx_.State(), rsPause);
    EXPECT_EQ(ctx_.CurrentPoint().Line, 7);
    ASSERT_NE(ctx_.CurrentPoint().Caller, nullptr);
    EXPECT_EQ(ctx_.CurrentPoint().Caller->Line, 4);
    EXPECT_EQ(ctx_.Buttons().size(), 1u);
    ASSERT_EQ(ctx_.MenuButtons().size(), 1u);
    EXPECT_EQ(ctx_.MenuButtons()[0].Caption, "entry");
    // The kept "OLD" and the new entry; the choice added before the build stays in the ordinary
    // table.
    EXPECT_EQ(ctx_.MenuActions().size(), 2u);
    EXPECT_EQ(ctx_.Actions().size(), 1u);
    EXPECT_TRUE(ctx_.IsMenuAction(ctx_.MenuButtons()[0].Key)); // found in MenuActions

    ctx_.BeginMenuBuild(false);
    EXPECT_TRUE(ctx_.MenuActions().empty());
    EXPECT_TRUE(ctx_.MenuButtons().empty());
    ctx_.EndMenuBuild();
    try {
        ctx_.EndMenuBuild();
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Menu build not started!");
    }
}

TEST_F(Context, OpArgsAreNumberedFromOne) {
    // OpArg returns a reference, so arguments are set by assignment. There are three places, and
    // clearing leaves them as empty texts.
    ctx_.OpArg(1) = "a";
    ctx_.OpArg(3) = "c";
    EXPECT_EQ(ctx_.OpArg(1), "a");
    EXPECT_EQ(ctx_.OpArg(2), "");
    EXPECT_THROW(ctx_.OpArg(4), std::out_of_range);
    ctx_.ClearOpArgs();
    EXPECT_EQ(ctx_.OpArg(3), "");
}

// --- Built-in procedures -----------------------------------------------------

TEST_F(Context, BuiltinProcedures) {
    struct Case {
        std::string name;
        std::vector<TLUMXValue> params;
        TLUMXValue result;
    };
    // The power is 2 when none is given, and _int cuts towards zero. _tohex writes negative
    // numbers as 64-bit two's complement, pads to the width asked for and stops at 32 digits.
    // _scopy counts from 1, raises a smaller start to 1, copies to the end without a length and
    // cuts one that is too long: from "abcdef", start 2 and length 3 give "bcd".
    const Case cases[] = {
        {"_power", {3}, 9},
        {"_POWER", {2, 10}, 1024},
        {"_power", {2, 0.5}, static_cast<double>(std::sqrt(2.0f))}, // single precision
        {"_power", {"4", "0.5"}, 2},
        {"_sqrt", {"16"}, 4},
        {"_sin", {0}, 0},
        {"_Cos", {0}, 1},
        {"_tan", {0}, 0},
        {"_arcsin", {1}, std::asin(1.0)},
        {"_arccos", {1}, 0},
        {"_arctan", {1}, std::atan(1.0)},
        {"_int", {-2.7}, -2},
        {"_int", {"3.9"}, 3},
        {"_tohex", {255}, "FF"},
        {"_tohex", {255, 4}, "00FF"},
        {"_tohex", {-1}, "FFFFFFFFFFFFFFFF"},
        {"_tohex", {1, 1000}, std::string(31, '0') + "1"},
        {"_trim", {" \t x y \n"}, "x y"},
        {"_trim", {5}, ""},
        {"_scopy", {"abcdef", 2, 3}, "bcd"},
        {"_scopy", {"abcdef", 0, 2}, "ab"},
        {"_scopy", {"abcdef", -5}, "abcdef"},
        {"_scopy", {"abc", 2}, "bc"},
        {"_scopy", {"abc", 2, 99}, "bc"},
        {"_scopy", {"abc", 4}, ""},
        {"_scopy", {"abc", 1, -1}, ""},
        {"_scopy", {"abc", "2", 1e30}, "bc"},
    };
    for (const auto& c : cases) {
        // Overwrites the result of the case before, so a procedure that sets nothing cannot pass
        // on an old value.
        ctx_.SetVariable("_result", TLUMXValue("unset"));
        ASSERT_TRUE(ctx_.CallSystemProc(c.name, c.params)) << c.name;
        EXPECT_EQ(ctx_.GetVariable("_result"), c.result) << c.name;
    }
}

TEST_F(Context, BuiltinProceduresNotHandled) {
    // False means that no built-in procedure took the call: the name is unknown, or a parameter it
    // cannot do without is missing. _result is then not touched.
    EXPECT_FALSE(ctx_.CallSystemProc("_sin", {}));
    EXPECT_FALSE(ctx_.CallSystemProc("_scopy", {TLUMXValue("abc")}));
    EXPECT_FALSE(ctx_.CallSystemProc("_nothing", {TLUMXValue(1)}));
    EXPECT_FALSE(ctx_.CallSystemProc("sin", {TLUMXValue(1)}));
    EXPECT_FALSE(ctx_.IsKnownVariable("_result"));
}

TEST_F(Context, BuiltinProcedureConversionErrors) {
    // Built-in procedures parse a text as a number, where fp_prec and the inventory take its
    // length. A text that is not wholly a number is therefore an error here, even when it begins
    // with a digit.
    const std::vector<std::vector<TLUMXValue>> bad = {{"abc"}, {"1x"}, {""}};
    for (const auto& params : bad)
        EXPECT_THROW(ctx_.CallSystemProc("_sqrt", params), ELUMXConversionError);
    EXPECT_THROW(ctx_.CallSystemProc("_scopy", {TLUMXValue("abc"), TLUMXValue("x")}),
                 ELUMXConversionError);
    // 1e30 is a proper number but does not fit into 64 bits, so this is a run-time error and not
    // one of conversion.
    EXPECT_THROW(ctx_.CallSystemProc("_tohex", {TLUMXValue(1e30)}), ELUMXRunTimeError);
    EXPECT_FALSE(ctx_.IsKnownVariable("_result"));
}

} // namespace
