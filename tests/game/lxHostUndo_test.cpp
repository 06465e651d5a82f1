// Undo and redo: the host goes back to the wait before, exactly as it was,
// and forward again while the reader has chosen nothing else.

#include "base/cp1251.h"
#include "game/lxContext.h"
#include "lxHostTestFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

class Undo : public HostFixture {
protected:
    // The base must run first: it attaches the recorder that the tests read.
    void SetUp() override {
        HostFixture::SetUp();
        host_.SetSaveFolder(folder_);
    }
    // Throws std::bad_cast if the context is not a player's. Ask again after every undo or redo
    // instead of keeping the reference.
    TlxContext& Player() { return dynamic_cast<TlxContext&>(*host_.Context()); }
};

// --- Every kind of wait -----------------------------------------------------------

struct WaitCase {
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    // Must change both the pane and x between its first wait and the next one, or the assertions
    // in the test stop it.
    std::string quest;
    // Ends the first wait and returns whether the host took the answer.
    std::function<bool(TlxQuestHost&, HostRecorder&)> answer;
};

class UndoOverAWait : public Undo, public ::testing::WithParamInterface<WaitCase> {};

// One step forward, one back, one forward again, with pane, wait and variable compared on the way.
TEST_P(UndoOverAWait, BringsBackTheWaitBeforeAndRedoTheOneAfter) {
    const WaitCase& c = GetParam();
    Start(c.quest);
    // The pane's text as it stands, links live or dead.
    const TlxTextRecord screen = host_.ListenerPane().Record();
    const TlxWait wait = host_.Wait();
    const std::string x = Var("x");
    EXPECT_FALSE(host_.CanUndo()) << "nothing before the first wait";
    ASSERT_TRUE(c.answer(host_, recorder_));
    const TlxTextRecord after = host_.ListenerPane().Record();
    // If the answer changed nothing visible, the comparisons after Undo would hold without Undo
    // doing anything.
    ASSERT_FALSE(after == screen);
    ASSERT_NE(Var("x"), x);

    ASSERT_TRUE(host_.Undo());
    EXPECT_TRUE(host_.ListenerPane().Record() == screen);
    EXPECT_EQ(host_.Wait().Kind, wait.Kind);
    // The time limit has to come back as well, for example the 500 of the pause.
    EXPECT_EQ(host_.Wait().TimeMs, wait.TimeMs);
    EXPECT_EQ(Var("x"), x);
    // Undo has reached the first wait, so there is nothing further back.
    EXPECT_FALSE(host_.CanUndo());

    ASSERT_TRUE(host_.Redo());
    EXPECT_TRUE(host_.ListenerPane().Record() == after);
    EXPECT_FALSE(host_.CanRedo());
    // The answers that led here are kept with the point.
    ASSERT_NE(host_.Timeline().Current(), nullptr);
    // One answer led from the first wait to the second, so the point reached by Redo holds one.
    EXPECT_EQ(host_.Timeline().Current()->Answers.size(), 1u);
}

// KeyTimeLimit lets the time run out instead of pressing a key, so its x comes from the statement
// after the wait.
INSTANTIATE_TEST_SUITE_P(
    Waits, UndoOverAWait,
    ::testing::Values(
        WaitCase{"Button", ":start\npln Here.\nbtn next, Go\nend\n:next\nx = 1\npln There.\nend\n",
                 [](TlxQuestHost& host, HostRecorder&) { return host.ChooseButton(1); }},
        WaitCase{"Link", ":start\npln See [[there|next]].\nend\n:next\nx = 1\npln There.\nend\n",
                 [](TlxQuestHost& host, HostRecorder& r) {
                     // The key is the one the host gave when it printed the link, which the
                     // recorder kept.
                     return host.ChooseLink(r.link_keys.at(0), "there");
                 }},
        WaitCase{"Input",
                 ":start\nx = \"\"\npln Name?\ninput x\npln Hi #x$\nbtn start, Again\nend\n",
                 [](TlxQuestHost& host, HostRecorder&) { return host.SubmitInput("Ann"); }},
        WaitCase{"AnyKey", ":start\npln Press\nanykey x\npln got #x$\nbtn start, Again\nend\n",
                 [](TlxQuestHost& host, HostRecorder&) { return host.PressKey(65, false); }},
        WaitCase{"Pause", ":start\npln Wait\npause 500\nx = 1\npln over\nbtn start, Again\nend\n",
                 [](TlxQuestHost& host, HostRecorder&) { return host.TimerElapsed(); }},
        WaitCase{"KeyTimeLimit",
                 ":start\npln Quick\nanykey x, 300\npln late #x$\nx = 5\nbtn start, Again\nend\n",
                 [](TlxQuestHost& host, HostRecorder&) { return host.TimerElapsed(); }}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

// --- What else comes back --------------------------------------------------------------

TEST_F(Undo, DecoratorsComeBackWithTheirScriptsRunning) {
    // The script pauses for 500 and then moves r to x = 100, so the position tells how far it has
    // got.
    Start(":start\ndecoradd r(0, 0) rect 10, 10, 0xFFFFFFFF\ndecor_r_script = \"pau 500/mov 100, "
          "0\"\n"
          "btn next, Go\nend\n"
          ":next\ndecordel r\ndecoradd t(5, 5) text \"new\"\nbtn start, Back\nend\n");
    // 0.3 is still inside the pause, so r has not moved when the button is chosen.
    Player().Decorators().UpdateAll(0.3f);
    ASSERT_TRUE(Choose("Go"));
    // Makes sure that the next room did delete r, so that finding it later is the work of Undo.
    ASSERT_EQ(Player().FindDecorator("r"), nullptr);
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(Player().FindDecorator("t"), nullptr);
    TlxBaseDecorator* r = Player().FindDecorator("r");
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Script().has_value()) << "the script runs on";
    EXPECT_EQ(r->X(), 0);
    // Another 0.6 takes the script past its pause, and the move puts r at 100.
    Player().Decorators().UpdateAll(0.6f);
    EXPECT_EQ(r->X(), 100);
}

TEST_F(Undo, TheMusicOfTheWaitBeforePlaysAgain) {
    Start(":start\nmusic theme.ogg\nplay loop rain.wav\nbtn next, Go\nend\n"
          ":next\nmusic other.mid\nplay stop rain.wav\nbtn start, Back\nend\n");
    ASSERT_TRUE(Choose("Go"));
    // Only the requests made by Undo itself should be looked at.
    recorder_.sounds.clear();
    ASSERT_TRUE(host_.Undo());
    // Other requests, such as stops, may come along; what counts is that both sounds of the first
    // wait are asked for again.
    EXPECT_THAT(recorder_.sounds, ::testing::IsSupersetOf({"music theme.ogg", "sound rain.wav"}));
    EXPECT_THAT(recorder_.sounds, ::testing::Not(::testing::Contains("music other.mid")));
    EXPECT_EQ(Player().Music().File, "theme.ogg");
}

TEST_F(Undo, TheSameChoiceAgainHasTheSameOutcomeAndKeepsTheWayOn) {
    // x is drawn at random, so equal values show that the random generator is part of what Undo
    // restores.
    Start(":start\nbtn roll, Roll\nbtn calm, Calm\nend\n"
          ":roll\nx = rnd\npln rolled #x$\nbtn deeper, Deeper\nend\n"
          ":deeper\npln deeper\nend\n:calm\npln calm\nend\n");
    ASSERT_TRUE(Choose("Roll"));
    const std::string rolled = Var("x");
    ASSERT_TRUE(Choose("Deeper"));
    // Two steps back, from Deeper over Roll to the first wait, with both still ahead for Redo.
    ASSERT_TRUE(host_.Undo());
    ASSERT_TRUE(host_.Undo());
    EXPECT_TRUE(host_.CanRedo());
    ASSERT_TRUE(Choose("Roll"));
    EXPECT_EQ(Var("x"), rolled) << "the generator came back too";
    EXPECT_TRUE(host_.CanRedo()) << "the same choice: the way on stays";
    ASSERT_TRUE(host_.Undo());
    ASSERT_TRUE(Choose("Calm"));
    EXPECT_FALSE(host_.CanRedo()) << "another choice drops it";
}

TEST_F(Undo, GoesBackAtMostAsFarAsTheTimelineKeeps) {
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    // Three points are kept. Five choices bring n from 1 to 6, the points left are 4, 5 and 6, and
    // so two undos work and the third is refused at n = 4.
    host_.Timeline().SetLimits(3, TlxTimeline::kMaxBytes);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Choose("Again"));
    EXPECT_EQ(Var("n"), "6");
    EXPECT_TRUE(host_.Undo());
    EXPECT_TRUE(host_.Undo());
    EXPECT_FALSE(host_.Undo());
    EXPECT_EQ(Var("n"), "4");
}

TEST_F(Undo, AManifestMaySwitchItOff) {
    // Written before Start, since the setting is taken when the quest starts.
    Write("manifest.json", R"({"lumbrix_undo": false})");
    Start(":start\nn = n + 1\nbtn start, Again\nend\n");
    EXPECT_FALSE(host_.UndoEnabled());
    ASSERT_TRUE(Choose("Again"));
    EXPECT_FALSE(host_.CanUndo());
    EXPECT_FALSE(host_.Undo());
    // The refused Undo must not have changed the game.
    EXPECT_EQ(Var("n"), "2");
    // The point the quest stands at is still kept, for Continue.
    EXPECT_EQ(host_.Timeline().Count(), 1u);

    // The setting follows the quest being started and doesn't stick from the one before.
    Write("manifest.json", R"({"lumbrix_undo": true})");
    Start(":start\nbtn start, Again\nend\n");
    EXPECT_TRUE(host_.UndoEnabled());
}

TEST_F(Undo, WorksAcrossSavesAndLoadsAndRestartClearsIt) {
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    ASSERT_TRUE(Choose("Again")); // n = 2
    ASSERT_TRUE(host_.SaveGame(1));
    ASSERT_TRUE(Choose("Again")); // n = 3
    ASSERT_TRUE(host_.Undo());    // n = 2
    ASSERT_TRUE(host_.CanRedo());
    // A load is a step on the timeline like a choice: it drops what lay ahead but can itself be
    // undone.
    ASSERT_TRUE(host_.LoadGame(1));
    EXPECT_FALSE(host_.CanRedo()) << "a load drops the way on";
    ASSERT_TRUE(Choose("Again")); // n = 3
    ASSERT_TRUE(host_.Undo());    // the loaded game
    EXPECT_EQ(Var("n"), "2");
    // n is 2 both in the loaded game and before the load. Only save_success tells the two points
    // apart: 1 in the saved game, 0 in the one that was running.
    EXPECT_EQ(Var("save_success"), "1");
    ASSERT_TRUE(host_.Undo()); // before the load
    EXPECT_EQ(Var("n"), "2");
    EXPECT_EQ(Var("save_success"), "0");
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(Var("n"), "1");

    // The new game starts its own timeline, so no undo leads back into the old one.
    host_.Restart();
    EXPECT_FALSE(host_.CanUndo());
    EXPECT_FALSE(host_.CanRedo());
}

} // namespace
