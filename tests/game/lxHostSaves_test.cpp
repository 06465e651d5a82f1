/*
 * Runs small quests in a real host and checks what saves, loads, errors and start-up leave behind.
 * A test writes a quest into a temporary folder, starts it, answers its waits as a player would,
 * and then compares slot files, quest variables and what the recorder noted. The fixture's Start
 * replaces the recorder, so checks after it see only the newest run, while a direct host_.Start or
 * LoadQuest keeps the earlier records. Quest text and captions are cp1251 inside the host and are
 * turned into UTF-8 before they are compared.
 */
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "lxHostTestFixture.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class HostSaves : public HostFixture {
protected:
    // Slot 0 is the autosave, quest.sav. The others get one digit after "s0", so 3 gives
    // quest.s03; the pattern holds for 1 to 9 only.
    std::filesystem::path Slot(int n) const {
        return n == 0 ? folder_ / "quest.sav" : folder_ / ("quest.s0" + std::to_string(n));
    }
    // A missing slot is noted as a failure but doesn't stop the test, whereas a number beyond the
    // host's list makes at() throw.
    std::string SlotCaption(int n) {
        const TlxSlotInfo info = host_.Slots().at(static_cast<std::size_t>(n));
        EXPECT_TRUE(info.Exists) << "slot " << n;
        return cp1251::ToUtf8(info.Caption);
    }
};

// --- SAVE ------------------------------------------------------------------------

TEST_F(HostSaves, SaveWithoutArgumentsWritesTheAutosaveSilently) {
    Start(":start\nx = 7\nsave\npln saved #save_success$\nend\n");
    EXPECT_TRUE(std::filesystem::exists(Slot(0)));
    EXPECT_EQ(SlotCaption(0), "Автосохранение");
    EXPECT_THAT(recorder_.echoes, IsEmpty());
    // The quest prints #save_success$ in the statement after SAVE, so the variable must already be
    // 1 when the run goes on.
    EXPECT_NE(recorder_.screen.find("saved 1"), std::string::npos);
}

TEST_F(HostSaves, SaveWithOnlyALocationEchoesTheFile) {
    Start(":start\nsave start\nend\n");
    EXPECT_TRUE(std::filesystem::exists(Slot(0)));
    ASSERT_EQ(recorder_.echoes.size(), 1u);
    // The recorder has cut the frame off the echo, so only the sentence and the file's path are
    // compared.
    EXPECT_EQ(recorder_.echoes[0], "Сохранение в " + Slot(0).string());

    // Start brings a fresh recorder, so the echo of the first run cannot be counted here.
    Start(":start\nhide_save_echo = 1\nsave start\nend\n");
    EXPECT_THAT(recorder_.echoes, IsEmpty());
}

TEST_F(HostSaves, SavesWorkInAFolderWhoseNameCp1251CannotWrite) {
    // Neither the accented letter nor the Japanese ones exist in cp1251. Turning this path into
    // cp1251 and back would lose them, and the save would miss the folder.
    const std::filesystem::path folder = folder_ / "Téléchargements 日本";
    std::filesystem::create_directory(folder);
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before the host reads it.
    std::ofstream(folder / "quest.qst", std::ios::binary)
        << ":start\nsave \"Mine\", 2\npln saved #save_success$\nend\n";
    host_.Start(folder / "quest.qst");
    EXPECT_NE(recorder_.screen.find("saved 1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "quest.s02"));
    EXPECT_EQ(SlotCaption(2), "Mine");
    // Loading has to find the same folder again, not just writing.
    EXPECT_TRUE(host_.LoadGame(2));
}

TEST_F(HostSaves, SaveWithCaptionAndSlotWritesThatSlot) {
    Start(":start\nsave \"Mine\", 3\nsave \"Far\", 12\nend\n");
    EXPECT_EQ(SlotCaption(3), "Mine");
    // A slot out of range is the autosave.
    EXPECT_EQ(SlotCaption(0), "Far");
}

TEST_F(HostSaves, SaveWithOnlyACaptionAsksForASlot) {
    Start(":start\nsave \"Mine\"\npln done #save_success$\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::SaveSlot);
    // A button is no answer to a slot list. The refusal must leave the wait standing, since the
    // next line still chooses a slot.
    EXPECT_FALSE(host_.ChooseButton(1));
    ASSERT_TRUE(host_.ChooseSlot(2));
    EXPECT_EQ(SlotCaption(2), "Mine");
    EXPECT_NE(recorder_.screen.find("done 1"), std::string::npos);

    // The autosave slot, or none, cancels.
    Start(":start\nsave \"Mine\"\npln done\nend\n");
    ASSERT_TRUE(host_.ChooseSlot(0));
    // Slot 0 is a cancel here, not a target, so no quest.sav may appear although a slot number was
    // given.
    EXPECT_FALSE(std::filesystem::exists(Slot(0)));
    EXPECT_NE(recorder_.screen.find("done"), std::string::npos);
}

TEST_F(HostSaves, ALoadMenuClosedDuringTheQuestsSaveGoesBackToItsSlotList) {
    // Slots 1 and 2 are filled first, so the load menu opened over the third SAVE has saves to
    // offer.
    Start(
        ":start\nsave \"one\", 1\nsave \"two\", 2\nsave \"Mine\"\npln done #save_success$\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::SaveSlot);
    host_.OpenLoadMenu();
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot);
    // -1 closes the load menu without loading. The wait underneath, the slot list of SAVE, must
    // come back rather than the quest running on.
    ASSERT_TRUE(host_.ChooseSlot(-1));
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::SaveSlot);
    ASSERT_TRUE(host_.ChooseSlot(3));
    // The caption given to SAVE has to survive the detour through the load menu.
    EXPECT_EQ(SlotCaption(3), "Mine");
    EXPECT_NE(recorder_.screen.find("done 1"), std::string::npos);
}

// --- LOAD and the player's saves ---------------------------------------------------

TEST_F(HostSaves, LoadTakesTheOnlyAutosaveAtOnce) {
    // A sets n = 1 and saves; B sets n = 5 and loads. The game then stands after the SAVE with n =
    // 1, prints its line and offers B alone.
    Start(":start\nbtn a, A\nend\n"
          ":a\nn = 1\nsave\npln after save #n$\nbtn b, B\nend\n"
          ":b\nn = 5\nload\npln not loaded\nend\n");
    ASSERT_TRUE(Choose("A"));
    ASSERT_TRUE(Choose("B"));
    EXPECT_EQ(Var("n"), "1");
    // This text would show that the run went past LOAD instead of being replaced by the saved
    // game.
    EXPECT_EQ(recorder_.screen.find("not loaded"), std::string::npos);
    EXPECT_THAT(Captions(), ElementsAre("B"));
}

// SAVE, then LOAD, then the same LOAD from the loaded game: the loop never waits, so only the
// statement limit can end it.
TEST_F(HostSaves, SavesAndLoadsWithoutEndUnderALimitAreStopped) {
    // Each load resumes right before the LOAD again.
    Write("quest.qst", ":start\nsave\nload\n");
    host_.SetStatementLimit(1000000);
    // The count has to go on across loads. If a load began it anew, a round of a few statements
    // would never reach 1000000.
    EXPECT_THROW(host_.Start(folder_ / "quest.qst"), ELUMXStatementLimit);
}

TEST_F(HostSaves, LoadAsksForASlotWhenThereAreSeveral) {
    // Two numbered slots and no autosave: LOAD cannot pick by itself and must ask.
    Start(":start\nn = 1\nsave \"one\", 1\nn = 2\nsave \"two\", 2\nn = 3\nload\npln n=#n$\n"
          "btn start, Again\nend\n");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot);
    // None resumes the quest after its LOAD.
    ASSERT_TRUE(host_.ChooseSlot(-1));
    EXPECT_NE(recorder_.screen.find("n=3"), std::string::npos);

    ASSERT_TRUE(Choose("Again"));
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot);
    // Slot 1 was written with n = 1. The quest runs on from there through n = 2 and n = 3 and
    // comes to its LOAD once more.
    ASSERT_TRUE(host_.ChooseSlot(1));
    // The save resumes right after its SAVE.
    EXPECT_EQ(Var("n"), "3");
    EXPECT_NE(recorder_.screen.find("n=3"), std::string::npos);
}

TEST_F(HostSaves, PlayerSavesResumeTheSameWait) {
    Start(":start\nx = 1\nbtn room, Go\nend\n:room\nx = x + 1\nbtn start, Back\nend\n");
    ASSERT_TRUE(host_.SaveGame(4));
    // A save made by the player gets its own standard caption, different from that of the
    // autosave.
    EXPECT_EQ(SlotCaption(4), "Сохранение");
    ASSERT_TRUE(Choose("Go"));
    EXPECT_EQ(Var("x"), "2");
    ASSERT_TRUE(host_.LoadGame(4));
    EXPECT_EQ(Var("x"), "1");
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    // Exactly one button: loading must replace the room's choices, not add to them.
    EXPECT_THAT(Captions(), ElementsAre("Go"));
}

TEST_F(HostSaves, SavesTakenAtTypedKeyOrTimedWaitsBringTheWaitBack) {
    // One kind of wait with the way to answer it. The answer is given twice, once in the first run
    // and once after the load, and must lead to the same text both times.
    struct Case {
        const char* name;
        std::string source; // waits once, then prints "done"
        // Expected before the save and again after the load.
        TlxWaitKind wait;
        std::function<bool(TlxQuestHost&)> answer;
        std::string done;
    };
    // Most sources put the wait in the middle of a line, with "&" before the rest, so the save
    // must remember the place within the line. The procedure case has to stay last: the check
    // after the loop looks for its "back" on the screen.
    const Case cases[] = {
        {"input", ":start\nx = 1\ns = \"\"\ninput s & pln done #%s$\nend\n", TlxWaitKind::Input,
         [](TlxQuestHost& h) { return h.SubmitInput("yes"); }, "done yes"},
        {"anykey", ":start\nx = 1\nanykey k, 5000 & pln done #k$\nend\n", TlxWaitKind::AnyKey,
         [](TlxQuestHost& h) { return h.PressKey(65, false); }, "done 65"},
        {"pause", ":start\nx = 1\npause 500 & pln done\nend\n", TlxWaitKind::Pause,
         [](TlxQuestHost& h) { return h.TimerElapsed(); }, "done"},
        {"inside a condition", ":start\nx = 1\ns = \"\"\nif x then input s & pln done #%s$\nend\n",
         TlxWaitKind::Input, [](TlxQuestHost& h) { return h.SubmitInput("yes"); }, "done yes"},
        {"inside a procedure",
         ":start\nx = 1\ns = \"\"\nproc ask\npln back\nend\n:ask\ninput s\npln done #%s$\nend\n",
         TlxWaitKind::Input, [](TlxQuestHost& h) { return h.SubmitInput("yes"); }, "done yes"},
    };
    for (const Case& c : cases) {
        Start(c.source);
        ASSERT_EQ(host_.Wait().Kind, c.wait) << c.name;
        // Saved before the answer, so that the same wait can be answered again after the load.
        ASSERT_TRUE(host_.SaveGame(2)) << c.name;
        ASSERT_TRUE(c.answer(host_)) << c.name;
        EXPECT_NE(recorder_.screen.find(c.done), std::string::npos) << c.name << recorder_.screen;

        // Text of the first answer must not count for the checks after the load.
        recorder_.screen.clear();
        ASSERT_TRUE(host_.LoadGame(2)) << c.name;
        EXPECT_EQ(host_.Wait().Kind, c.wait) << c.name << ": the wait is back";
        EXPECT_EQ(recorder_.screen.find("done"), std::string::npos) << c.name;
        EXPECT_EQ(Var("x"), "1") << c.name;
        ASSERT_TRUE(c.answer(host_)) << c.name;
        EXPECT_NE(recorder_.screen.find(c.done), std::string::npos) << c.name;
    }
    // A procedure's caller goes on after it.
    EXPECT_NE(recorder_.screen.find("back"), std::string::npos);
}

TEST_F(HostSaves, RefusedSavesLeaveTheGameAsItWas) {
    // x is 1 at the start and 5 in the room, so a refused load that still changed the game would
    // show in x.
    Start(":start\nx = 1\nbtn room, Go\nend\n:room\nx = 5\nbtn start, Back\nend\n");
    ASSERT_TRUE(host_.SaveGame(1));
    ASSERT_TRUE(Choose("Go"));

    // Damaged: the first bytes of the tag changed.
    std::string bytes;
    {
        // The inner block closes the file before Write opens it again for writing.
        std::ifstream in(Slot(1), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // One byte changes and the length stays, so the refusal cannot come from a file that is too
    // short.
    bytes[5] = 'X';
    Write("quest.s01", bytes);
    EXPECT_FALSE(host_.LoadGame(1));
    // Stops the test here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(recorder_.errors.empty());
    EXPECT_EQ(recorder_.errors.back(), "Файл сохранения испорчен");
    EXPECT_EQ(Var("x"), "5");
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    EXPECT_THAT(Captions(), ElementsAre("Back"));

    // Another quest's save.
    host_.SaveGame(2);
    // The file name is the same and only x = 6 differs, so the host has to tell the versions apart
    // by content.
    Write("quest.qst", ":start\nx = 1\nbtn room, Go\nend\n:room\nx = 6\nbtn start, Back\nend\n");
    // Loaded without the fixture's Start, which would also throw away the errors recorded so far.
    host_.LoadQuest(folder_ / "quest.qst");
    host_.RunQuest();
    EXPECT_FALSE(host_.LoadGame(2));
    EXPECT_EQ(recorder_.errors.back(), "Файл сохранения от другой версии игры");
    // Debug mode takes it anyway.
    host_.SetDebugMode(true);
    EXPECT_TRUE(host_.LoadGame(2));
    // The old save's 5, where the new source would have set 6.
    EXPECT_EQ(Var("x"), "5");

    // Slot 6 was never written. The load fails and the game keeps its wait.
    EXPECT_FALSE(host_.LoadGame(6));
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
}

TEST_F(HostSaves, AQuestThatChecksSaveSuccessAfterSaveFindsItInTheLoadedGame) {
    // The first pass saves n = 1, the second overwrites slot 1 with n = 2. Loading prints the line
    // after SAVE again, with the values stored in the slot.
    Start(":start\nn = n + 1\nsave \"mine\", 1\npln saved #save_success$ n=#n$\n"
          "btn start, Again\nend\n");
    ASSERT_TRUE(Choose("Again")); // n = 2, and slot 1 now holds it
    ASSERT_TRUE(host_.LoadGame(1));
    // The game goes on after SAVE, as it did when it saved.
    EXPECT_NE(recorder_.screen.find("saved 1 n=2"), std::string::npos) << recorder_.screen;
    // This would appear if the slot held save_success as it was before SAVE set it.
    EXPECT_EQ(recorder_.screen.find("saved 0"), std::string::npos) << recorder_.screen;
}

TEST_F(HostSaves, TextDecoratorLinksStayAliveAfterAFailedLoad) {
    // The link lives in a decorator's text, not in the pane, so it is reached through
    // DecoratorChoices.
    Start(":start\ndecoradd t(0, 0) text \"[[go|room]]\"\nbtn start, Stay\nend\n"
          ":room\npln in room\nend\n");
    ASSERT_TRUE(host_.SaveGame(1));
    std::string bytes;
    {
        std::ifstream in(Slot(1), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cut in the player's part, after the variables have been read.
    Write("quest.s01", bytes.substr(0, bytes.size() - 30));
    // The last 30 bytes are gone, so reading fails late, when a good part of the save has already
    // been read. The running game must not have been touched by then.
    ASSERT_FALSE(host_.LoadGame(1));
    const std::vector<TlxChoice> clickable = host_.DecoratorChoices();
    ASSERT_EQ(clickable.size(), 1u) << "the text's link still works";
    ASSERT_TRUE(host_.ChooseDecoratorAction(clickable[0].Key));
    EXPECT_NE(recorder_.screen.find("in room"), std::string::npos);
}

TEST_F(HostSaves, TheLoadMenuOffersTheSlots) {
    Start(":start\nbtn start, Stay\nend\n");
    host_.OpenLoadMenu();
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::LoadSlot);
    // No save was written in this test, yet the menu opens; closing it returns to the quest's own
    // buttons.
    ASSERT_TRUE(host_.ChooseSlot(-1));
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    EXPECT_THAT(Captions(), ElementsAre("Stay"));
}

// --- Errors ------------------------------------------------------------------------

TEST_F(HostSaves, MissingFilesAreShownAndTheQuestRuns) {
    Start("%include extra.qst\n:start\npln running\nend\n");
    // Exactly one message, and the quest still starts without the include.
    EXPECT_THAT(recorder_.errors, ElementsAre("Файл extra.qst не найден"));
    EXPECT_NE(recorder_.screen.find("running"), std::string::npos);

    // A name that is there but cannot be read as a file counts as missing.
    std::filesystem::create_directory(folder_ / "more.qst");
    Start("%include more.qst\n:start\npln running\nend\n");
    EXPECT_THAT(recorder_.errors, ElementsAre("Файл more.qst не найден"));
    EXPECT_NE(recorder_.screen.find("running"), std::string::npos);
}

TEST_F(HostSaves, AFailedLoadOfTheQuestShowsItsChoicesAndAnyResumesIt) {
    Write("quest.sav", "damaged save");
    // The damaged quest.sav is the only save, so LOAD takes it without asking and fails.
    Start(":start\nbtn start, Stay\nn = 7\nload\npln after load #n$\nend\n");
    EXPECT_EQ(recorder_.errors.back(), "Файл сохранения испорчен");
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    EXPECT_THAT(Captions(), ElementsAre("Stay"));
    // The button's own target is not followed. Had it gone to start, LOAD would have failed again
    // and "after load" would never be printed.
    ASSERT_TRUE(Choose("Stay"));
    EXPECT_NE(recorder_.screen.find("after load 7"), std::string::npos);
}

TEST_F(HostSaves, AnUndecodableSourceEndsTheLoadAndKeepsTheGame) {
    Start(":start\nx = 4\nbtn start, Stay\nend\n");
    Write("extra.qst", ":start\n%include broken.qs2\nend\n");
    Write("broken.qs2", "no zero byte here");
    try {
        host_.LoadQuest(folder_ / "extra.qst");
        // Reached only if LoadQuest did not throw.
        ADD_FAILURE() << "the damaged include was taken";
    } catch (const ElxQuestFileError& e) {
        // The error names the include that is broken, not the quest that includes it.
        EXPECT_EQ(e.File(), "broken.qs2");
        EXPECT_EQ(cp1251::ToUtf8(e.what()), "Неожиданный конец данных");
    }
    // The failed load must leave the former quest running, with its variable, title and button.
    EXPECT_EQ(Var("x"), "4");
    EXPECT_EQ(host_.QuestTitle(), "quest.qst");
    EXPECT_TRUE(Choose("Stay"));
}

TEST_F(HostSaves, QuestErrorsAreReportedWithTheirPlaceInDebugModeOnly) {
    Start(":start\nfrobnicate\npln after\nend\n");
    // The error is counted in normal mode too; only the report is held back, and the run goes on.
    EXPECT_EQ(host_.QuestErrorCount(), 1);
    EXPECT_THAT(recorder_.quest_errors, IsEmpty());
    EXPECT_NE(recorder_.screen.find("after"), std::string::npos);

    host_.SetDebugMode(true);
    Start(":start\n\nfrobnicate\npln after\nend\n");
    ASSERT_EQ(recorder_.quest_errors.size(), 1u);
    EXPECT_EQ(recorder_.quest_errors[0],
              "\r\nОШИБКА: \"Неизвестный оператор: \"frobnicate\"\" в quest.qst строка 3\r\n\r\n");
}

TEST_F(HostSaves, ArithmeticAndConversionFaultsAreShownInEveryModeAndTheQuestWaits) {
    const std::pair<std::string, std::string> cases[] = {
        {"x = 1/0", "Деление на ноль"},
        {"pause \"soon\"", "Ошибка преобразования: \"soon\" не является числом"},
        {"proc _sqrt(\"four\")", "Ошибка преобразования: \"four\" не является числом"},
    };
    for (const auto& [statement, error] : cases) {
        // The button comes before the faulty statement, so it is there when the run stops. "after"
        // must not be printed: unlike an unknown operator, these faults end the run.
        Start(":start\nbtn start, Again\npln before\n" + statement + "\npln after\nend\n");
        EXPECT_THAT(recorder_.errors, ElementsAre(error));
        EXPECT_EQ(recorder_.screen.find("after"), std::string::npos);
        EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
        EXPECT_THAT(Captions(), ElementsAre("Again"));
    }
}

TEST_F(HostSaves, ErrorsGoToTheLogSink) {
    std::vector<std::string> log;
    // Set before Start, because the missing include is reported while the quest is being loaded.
    host_.SetLogSink([&log](const std::string& line) { log.push_back(cp1251::ToUtf8(line)); });
    Start("%include extra.qst\n:start\nend\n");
    EXPECT_THAT(log, ElementsAre("ОШИБКА: Файл extra.qst не найден"));
}

TEST_F(HostSaves, StatementLimitStopsARunThatNeverWaits) {
    // A button exists, but the run never comes to an end statement, so it must not be offered:
    // after the throw there is no wait at all.
    Write("quest.qst", ":start\nbtn start, Stay\n:loop\ngoto loop\n");
    host_.SetStatementLimit(10000);
    EXPECT_THROW(host_.Start(folder_ / "quest.qst"), ELUMXStatementLimit);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::None);
}

// --- Context and lifecycle ---------------------------------------------------------

TEST_F(HostSaves, TheContextComesFromTheFactory) {
    int made = 0;
    TlxHostSetup setup;
    // Stands in for the host's own factory, counts its calls and hands on to the usual player
    // context.
    setup.MakeContext = [&made](const TlxContextArgs& args) {
        ++made;
        EXPECT_EQ(cp1251::ToUtf8(args.QuestTitle), "quest.qst");
        return MakePlayerContext(args);
    };
    // The setup is taken at construction, so this test needs its own host beside the fixture's.
    TlxQuestHost host(std::move(setup));
    HostRecorder recorder;
    host.SetListener(&recorder);
    Write("quest.qst", ":start\npln hello\nmusic 5\nbtn start, Again\nend\n");
    host.Start(folder_ / "quest.qst");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(recorder.screen, "hello\r\n");
    // A start first sets the volume and silences what was playing, then runs the quest; "music 5"
    // becomes the file 5.mid.
    EXPECT_THAT(recorder.sounds,
                ElementsAre("music volume", "stop music", "stop sound", "music 5.mid"));
    EXPECT_THAT(recorder.titles, ElementsAre("quest.qst"));

    host.Restart();
    // A restart builds a new context and clears the pane, so "hello" stands there once, not twice.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(recorder.screen, "hello\r\n");
}

TEST_F(HostSaves, GameTitleFollowsTheQuest) {
    Start(":start\ngametitle = \"Мой квест\"\nbtn start, Again\nend\n");
    EXPECT_EQ(cp1251::ToUtf8(host_.Title()), "Мой квест");
}

} // namespace
