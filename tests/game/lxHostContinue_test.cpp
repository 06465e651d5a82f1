// Continue: the state at every wait goes to the store's continue file, and
// the next session goes on from there; the quick slot; music in saves.

#include "base/cp1251.h"
#include "core/lumxSaveFile.h"
#include "lxHostTestFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Binary mode keeps the bytes as they are on disk, for exact comparison. A file that can't be
// opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Continue : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Reopen uses the same folder, which is how a second host finds the point written by this
        // one.
        host_.UseSaveStore(folder_ / "data");
        host_.SetSeed(7);
    }
    std::filesystem::path ContinueFile() const { return DiskPath(host_.ContinueFileName()); }

    // A new session of the same quest: goes on where the last one stopped.
    struct TSession {
        // Declared before the host, so it is destroyed after it; the host holds a pointer to it as
        // its listener.
        HostRecorder recorder;
        TlxQuestHost host;
        bool resumed = false;
    };
    // Listener, dialect and store are set before the quest loads, and resuming comes last. If that
    // fails, the quest runs from its start, so a session is in play either way. With write_first
    // false the file stays as the test left it.
    std::unique_ptr<TSession> Reopen(bool write_first = true,
                                     std::optional<TLUMXDialect> dialect = std::nullopt) {
        if (write_first) {
            EXPECT_TRUE(host_.WriteContinue());
        }
        auto session = std::make_unique<TSession>();
        session->host.SetListener(&session->recorder);
        session->host.SetDialect(dialect);
        session->host.UseSaveStore(folder_ / "data");
        session->host.LoadQuest(folder_ / "quest.qst");
        session->resumed = session->host.ResumeFromContinue();
        if (!session->resumed)
            session->host.RunQuest();
        return session;
    }
    // Gives numbers in the context's own format, so the result can be compared with what the
    // fixture's Var returns.
    static std::string VarOf(TlxQuestHost& host, const char* name) {
        const TLUMXValue value = host.Context()->GetVariable(name);
        return value.IsString() ? value.AsText() : host.Context()->FormatNumber(value.AsNumber());
    }
};

// The hall draws a random number and gives an item on entry. Running the label again instead of
// restoring its state would change x and the count of keys.
TEST_F(Continue, TheNextSessionGoesOnExactlyWhereThisOneStood) {
    Start(":start\npln Start.\nbtn hall, Hall\nend\n"
          ":hall\nx = rnd\ninv+ key\npln In the hall [[look|look]].\nbtn start, Back\nend\n"
          ":look\npln Looked.\nend\n");
    ASSERT_TRUE(Choose("Hall"));
    const std::string screen = recorder_.screen;
    auto next = Reopen();
    ASSERT_TRUE(next->resumed);
    TlxQuestHost& again = next->host;
    EXPECT_EQ(next->recorder.screen, screen);
    EXPECT_THAT(next->recorder.notices, ElementsAre(HasSubstr("продолжена")));
    EXPECT_EQ(again.Wait().Kind, TlxWaitKind::Choice);
    ASSERT_EQ(again.Choices().size(), 1u);
    EXPECT_EQ(again.Choices()[0].Caption, "Back");
    EXPECT_EQ(VarOf(again, "x"), Var("x"));
    EXPECT_EQ(again.Context()->FindItem("key")->Count, 1);
    // The link works, and the random numbers go on as they would have.
    ASSERT_EQ(next->recorder.link_keys.size(), 1u);
    EXPECT_TRUE(again.ChooseLink(next->recorder.link_keys[0], "look"));
    // One draw from each host. The label look draws none, so both generators must still stand at
    // the same place.
    EXPECT_EQ(again.Context()->Random(), host_.Context()->Random());
}

TEST_F(Continue, EveryKindOfWaitComesBack) {
    struct Case {
        const char* quest;
        TlxWaitKind wait;
        int time_ms;
    };
    // Each quest stops at another kind of wait. The timed ones are expected back with their full
    // time, 2000 and 1500.
    for (const Case& c : {
             Case{":start\npln Name?\ninput name\npln Hi #name$\nend\n", TlxWaitKind::Input, 0},
             Case{":start\npln Press\nanykey k, 2000\npln got #k$\nend\n", TlxWaitKind::AnyKey,
                  2000},
             Case{":start\npln Wait\nbtn start, Go\npause 1500\npln over\nend\n",
                  TlxWaitKind::Pause, 1500},
         }) {
        SCOPED_TRACE(c.quest);
        Start(c.quest);
        auto next = Reopen();
        ASSERT_TRUE(next->resumed);
        EXPECT_EQ(next->host.Wait().Kind, c.wait);
        EXPECT_EQ(next->host.Wait().TimeMs, c.time_ms);
        EXPECT_EQ(next->recorder.screen, recorder_.screen);
    }
}

TEST_F(Continue, AnotherVersionOfTheQuestIsSetAsideAndStartsAfresh) {
    Start(":start\nbtn a, A\nend\n:a\npln in a\nbtn start, Back\nend\n");
    ASSERT_TRUE(Choose("A"));
    ASSERT_TRUE(host_.WriteContinue());
    // Read before reopening, because the refused file is moved away and its content has to be
    // compared afterwards.
    const std::string bytes = FileBytes(ContinueFile());
    // Label a still exists in the changed quest, so the refusal comes from the changed text and
    // not from a missing place to go on.
    Write("quest.qst", ":start\npln changed\nbtn a, A\nend\n:a\npln in a\nend\n");
    auto next = Reopen(false);
    EXPECT_FALSE(next->resumed);
    EXPECT_THAT(next->recorder.notices, ElementsAre(HasSubstr("Квест изменился")));
    EXPECT_THAT(next->recorder.screen, HasSubstr("changed"));
    // Nothing lost: the old point lies under another name.
    std::filesystem::path aside = ContinueFile();
    aside += ".old";
    EXPECT_EQ(FileBytes(aside), bytes);
    EXPECT_FALSE(std::filesystem::exists(ContinueFile()));

    // Played in another dialect it is another game too.
    Start(":start\nbtn a, A\nend\n:a\npln in a\nbtn start, Back\nend\n");
    ASSERT_TRUE(Choose("A"));
    // The quest is the same this time and the point is newly written; the dialect alone differs.
    // Choice A belongs to the start, while the point stood in a, where Back is offered.
    auto other = Reopen(true, TLUMXDialect::FromName("dosurq"));
    EXPECT_FALSE(other->resumed);
    EXPECT_EQ(other->host.Choices().at(0).Caption, "A") << "from the start";
}

TEST_F(Continue, ADamagedContinueFileIsNamedSetAsideAndNothingLoads) {
    Start(":start\nbtn start, Again\nend\n");
    ASSERT_TRUE(host_.WriteContinue());
    // Foreign text, a single byte and the first half of a real file. The list is built before the
    // loop starts, so the half is cut from the intact file.
    for (const std::string& damage :
         {std::string("LUMXSX garbage"), std::string("\x06"),
          FileBytes(ContinueFile()).substr(0, FileBytes(ContinueFile()).size() / 2)}) {
        // The temporary stream closes at the end of the statement, so the damage is on disk before
        // the next session reads it.
        std::ofstream(ContinueFile(), std::ios::binary) << damage;
        auto next = Reopen(false);
        EXPECT_FALSE(next->resumed);
        EXPECT_THAT(next->recorder.notices, ElementsAre(HasSubstr("испорчено")));
        EXPECT_EQ(next->host.Wait().Kind, TlxWaitKind::Choice) << "started afresh";
        std::filesystem::path aside = ContinueFile();
        aside += ".old";
        EXPECT_EQ(FileBytes(aside), damage);
        // Removed so that the next round can't pass on the file set aside in this one.
        std::filesystem::remove(aside);
        ASSERT_TRUE(host_.WriteContinue());
    }
}

TEST_F(Continue, RestartStartsAfreshAndTheContinuePointFollows) {
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    ASSERT_TRUE(Choose("Again"));
    // The serial has to grow on a restart, as it marks that there is a new point to write. A stale
    // point would bring back n as 2.
    const std::uint64_t serial = host_.PointSerial();
    host_.Restart();
    EXPECT_GT(host_.PointSerial(), serial);
    EXPECT_EQ(Var("n"), "1");
    auto next = Reopen();
    EXPECT_EQ(VarOf(next->host, "n"), "1");
}

// --- The quick slot --------------------------------------------------------------

TEST_F(Continue, QuickSaveAndLoadWithNotices) {
    Start(":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n");
    ASSERT_TRUE(host_.QuickLoad() == false);
    EXPECT_THAT(recorder_.notices, ElementsAre("Быстрого сохранения нет"));
    ASSERT_TRUE(host_.QuickSave());
    EXPECT_EQ(recorder_.notices.back(), "Быстрое сохранение записано");
    // Its picture is asked for; the continue point gets none.
    EXPECT_THAT(recorder_.saved,
                ElementsAre(host_.SaveStore().WriteFileName(TlxSaveStore::kQuickSlot)));
    ASSERT_TRUE(Choose("Again"));
    ASSERT_TRUE(Choose("Again"));
    EXPECT_EQ(Var("n"), "3");
    ASSERT_TRUE(host_.QuickLoad());
    EXPECT_EQ(recorder_.notices.back(), "Загружено быстрое сохранение");
    // The save was made at n = 1. Running the label again on loading would have given 2, so the
    // state is restored without replaying it.
    EXPECT_EQ(Var("n"), "1");
    const TlxSlotInfo quick = host_.Slots().at(TlxSaveStore::kQuickSlot);
    EXPECT_TRUE(quick.Exists);
    EXPECT_EQ(cp1251::ToUtf8(quick.Caption), "Быстрое сохранение");
    EXPECT_TRUE(host_.WriteContinue());
    EXPECT_TRUE(host_.Slots().at(TlxSaveStore::kContinueSlot).Exists);
}

// --- Music and sounds ----------------------------------------------------------------

TEST_F(Continue, MusicVoiceAndLoopedSoundsComeBackWithALoad) {
    Start(":start\nmusic theme.ogg\nplay loop rain.wav, 200\nvoice hello.wav\n"
          "btn quiet, Quiet\nend\n"
          ":quiet\nmusic stop\nplay stop rain.wav\nmusic other.mid\nbtn start, Back\nend\n");
    ASSERT_TRUE(host_.SaveGame(1));
    ASSERT_TRUE(Choose("Quiet"));
    // Forgets the sounds of the first run, so what is found below comes from the load.
    recorder_.sounds.clear();
    ASSERT_TRUE(host_.LoadGame(1));
    // Order and further entries are left open; what matters is that the stopped music and loop
    // start again.
    EXPECT_THAT(recorder_.sounds,
                ::testing::IsSupersetOf({"music theme.ogg", "sound rain.wav", "sound hello.wav"}));
    // Continue too, in a session that starts in silence.
    auto next = Reopen();
    EXPECT_THAT(next->recorder.sounds,
                ::testing::IsSupersetOf({"music theme.ogg", "sound rain.wav"}));
}

} // namespace
