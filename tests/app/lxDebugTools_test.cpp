// The main scene's tools of debug mode: the quest reloads itself when its
// files change (and stays as it was when they are broken), and the inspector
// shows and edits the quest's state.

#include "app/lxInspector.h"
#include "base/cp1251.h"
#include "gui/moxTextPane.h"
#include "mainSceneFixture.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The function keys have consecutive codes, so F12 is eleven after F1.
constexpr int kKeyF12 = vk::F1 + 11;

class DebugTools : public test::MainScene {
protected:
    // Writes the quest anew, dated later than before, as an editor would.
    void Edit(const std::string& source) {
        // The new time counts from the file's old one, which has to be read before Write replaces
        // it. Two edits within one tick of the file system's clock would otherwise carry the same
        // time, and the watch could miss the second. Each edit is thus dated two seconds after the
        // one before it, with no real waiting.
        const std::filesystem::path file = folder_ / "quest.qst";
        const auto before = std::filesystem::last_write_time(file);
        Write("quest.qst", source);
        std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
    }
    // A second of frames: the watch looks once a second.
    void ASecondPasses() { Frames(11, 0.1f); }

    // The inspector's text, lines joined by "|", in UTF-8.
    std::string InspectorText() const {
        std::string text;
        // The parent of the latest leaf taken. Leaves under one parent make one line, so a bar is
        // added when the parent changes. None follows the last line, which is why some checks
        // below leave out the closing bar.
        const TmoxUnionSlice* line = nullptr;
        scene_->Inspector()->Pane().Root().ForEachLeaf(0, [&](TmoxCustomSlice& slice) {
            if (slice.SliceType() != kSliceText && slice.SliceType() != kSliceLink)
                return;
            if (slice.Parent() != line && line)
                text += "|";
            line = slice.Parent();
            // The cast rests on the test of the slice type above, which lets through text and link
            // slices alone.
            text += cp1251::ToUtf8(static_cast<const TmoxTextSlice&>(slice).Text);
        });
        return text;
    }
};

constexpr const char* kRooms = ":start\n"
                               "n = n + 1\n"
                               "pln Зал, заход #n$\n"
                               "btn room, Комната\n"
                               "end\n"
                               ":room\n"
                               "pln Комната\n"
                               "end\n";

TEST_F(DebugTools, AnEditReloadsTheQuestWhereItStandsWithItsVariables) {
    // Start runs once and sets n to 1; the room does not touch n. The edited room prints it, so
    // "Комната, 1" shows both that the new source is in use and that the variable was kept.
    Start(kRooms, true);
    ClickChoice(1);
    std::string edited = kRooms;
    edited.replace(edited.find("pln Комната"), std::string("pln Комната").size(),
                   "pln Комната, #n$\nbtn start, Назад");
    Edit(edited);
    // Half a second of frames, less than the watch's interval.
    Frames(5, 0.1f);
    EXPECT_THAT(Text(), Not(HasSubstr("Комната, 1"))) << "the watch looks once a second";
    ASecondPasses();
    EXPECT_THAT(Text(), HasSubstr("Комната, 1|"));
    EXPECT_EQ(Var("current_loc"), "room");
    ASSERT_EQ(scene_->Host()->Choices().size(), 1u);
    EXPECT_EQ(cp1251::ToUtf8(scene_->Host()->Choices()[0].Caption), "Назад");
    // Nothing changed since: no more reloads.
    ASecondPasses();
    // The first and the last find agree when the line occurs once; the check above has already
    // shown that it is there. Another reload would print the room again.
    EXPECT_EQ(Text().find("Комната, 1|"), Text().rfind("Комната, 1|"));
}

TEST_F(DebugTools, ABrokenEditShowsItsErrorsAndKeepsTheGame) {
    Start(kRooms, true);
    std::string broken = kRooms;
    // The button now leads to a label that does not exist. It stands on the fourth line of the
    // source, the line the error must name.
    broken.replace(broken.find("btn room"), std::string("btn room").size(), "btn nowhere");
    Edit(broken);
    ASecondPasses();
    EXPECT_THAT(Text(), HasSubstr("Квест изменён, но не перезагружен: в нём ошибки|"));
    EXPECT_THAT(Text(), HasSubstr("quest.qst:4: error: Кнопка ведёт на несуществующую метку"));
    // Start was not run again, or n would be 2, and the old choice still stands.
    EXPECT_EQ(Num("n"), 1);
    ASSERT_EQ(scene_->Host()->Choices().size(), 1u);
    ClickChoice(1);
    EXPECT_THAT(Text(), HasSubstr("Комната|")) << "the game goes on as it was";
    // Mended, the quest reloads.
    Edit(kRooms);
    ASecondPasses();
    // Entering start anew would have made this 2.
    EXPECT_EQ(Num("n"), 1) << "reloaded at the room, which counts nothing";
    EXPECT_EQ(Var("current_loc"), "room");
}

TEST_F(DebugTools, WithoutDebugModeNothingIsWatchedOrInspected) {
    Start(kRooms, false);
    // The same kind of edit as in the tests above, but the quest was started with debug mode off.
    Edit(":start\npln Другое\nend\n");
    ASecondPasses();
    EXPECT_THAT(Text(), Not(HasSubstr("Другое")));
    Key(kKeyF12);
    EXPECT_EQ(scene_->Inspector(), nullptr);
}

TEST_F(DebugTools, InspectorShowsTheStateAndItsEditsTakeEffectAtOnce) {
    Start(":start\n"
          "inv+ Камень\n"
          "word = \"слово\"\n"
          "proc inner\n"
          "end\n"
          ":inner\n"
          "count = 3\n"
          "pause 100\n"
          "pln после паузы #count$\n"
          "end\n",
          true);
    Key(kKeyF12);
    ASSERT_NE(scene_->Inspector(), nullptr);
    const std::string text = InspectorText();
    EXPECT_THAT(text, HasSubstr("|Стоит в: inner (quest.qst строка 8)|"));
    EXPECT_THAT(text, HasSubstr("|Стек PROC: start (quest.qst строка 4)|"));
    EXPECT_THAT(text, HasSubstr("|  Камень - 1|"));
    EXPECT_THAT(text, HasSubstr("|  count = 3|"));
    EXPECT_THAT(text, HasSubstr("|  word = \"слово\""));

    // The game stands still while the inspector is open.
    Frames(5, 0.1f);
    // These frames add up to 0.5 seconds. The 0.3 seconds after Escape are enough to end the
    // pause, so it would be over by now if time ran on.
    EXPECT_EQ(scene_->Host()->Wait().Kind, TlxWaitKind::Pause);

    TlxInspector& inspector = *scene_->Inspector();
    // Names are matched whatever their case: COUNT changes count. A string is given in quotes, and
    // the spaces around them do not become part of the value. An unknown name is refused, not made
    // into a new variable.
    EXPECT_TRUE(inspector.EditVariable("COUNT", "42"));
    EXPECT_TRUE(inspector.EditVariable("word", cp1251::FromUtf8(" \"два слова\" ")));
    EXPECT_FALSE(inspector.EditVariable("missing", "1"));
    EXPECT_EQ(Num("count"), 42);
    EXPECT_EQ(Var("word"), "два слова");
    EXPECT_THAT(InspectorText(), HasSubstr("|  count = 42|"));

    // The filter also ignores case: WO keeps word and hides count.
    inspector.SetFilter("WO");
    EXPECT_THAT(InspectorText(), HasSubstr("|  word = \"два слова\""));
    EXPECT_THAT(InspectorText(), Not(HasSubstr("count =")));

    // Escape closes it, and the game goes on with the edited value.
    Key(vk::Escape);
    EXPECT_EQ(scene_->Inspector(), nullptr);
    // The line after the pause prints count when it is reached, so it shows the edited 42 and not
    // the 3 that inner had set.
    Frames(3, 0.1f);
    EXPECT_THAT(Text(), HasSubstr("после паузы 42|"));
}

} // namespace
