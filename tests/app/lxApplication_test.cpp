// Start-up of the window player: the resource pack, the quest's files and
// archives, a quest carried in the program file, the skin and the screen,
// each failure with its message (recorded by the fake platform, not shown).

#include "app/lxApplication.h"
#include "app/lxMainScene.h"
#include "app/lxSplashScene.h"
#include "base/cp1251.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/zipBuilder.h"
#include "testSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace lumbrix;
namespace fs = std::filesystem;
using test::Bytes;
using test::ToBytes;
using test::ZipBuilder;

namespace {

const Bytes kQuest = ToBytes(":start\npln Hello\nend\n");

// The application with its start-up open to the test.
class TestApplication : public TlxApplication {
public:
    using TlxApplication::Initialize;
    using TlxApplication::TlxApplication;
};

// The bytes of a program file that carries `archive`.
Bytes ProgramWithQuest(const Bytes& archive) {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the E
    // of "ELF" would become part of the escape.
    Bytes file = ToBytes("\x7F"
                         "ELF pretend program bytes");
    // Taken before the archive is added, so it is the archive's first byte counted from the start
    // of the file. With the 26 bytes above it is 26.
    const auto offset = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), archive.begin(), archive.end());
    for (const char c : std::string("QSTE"))
        file.push_back(static_cast<std::uint8_t>(c));
    // The offset goes last, lowest byte first: 26 is stored as 1A 00 00 00. Together with the
    // "QSTE" mark it makes an eight-byte trailer.
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<std::uint8_t>(offset >> shift));
    return file;
}

// Gives each test a scratch folder with its own quest and user folders, and a fake world that
// records what the application shows. The world belongs to the fixture and is shared with every
// platform made from it, so its message boxes and counters outlive an application and add up over
// several starts unless a test clears them.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept because a start moves the process into the quest's folder; TearDown goes back
        // before it deletes that folder.
        cwd_ = fs::current_path();
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "quest");
        test::UseScratchUserFolders(folder_ / "user");
    }
    void TearDown() override {
        // The application goes first, while gCore still exists, and gCore after it, so that no
        // test inherits the engine of the one before.
        app_.reset();
        gCore.reset();
        fs::current_path(cwd_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
        fs::remove(log_, ec);
    }

    // Starts for `quest`; the program lies in the build folder (with the
    // pack) unless told otherwise.
    bool Start(const fs::path& quest, std::optional<fs::path> program = std::nullopt) {
        // The previous application is destroyed before a new one is built; assigning over app_
        // alone would have both alive at once while the new one is constructed.
        app_.reset();
        TlxStartOptions options;
        options.ProgramPath = program.value_or(fs::path(LUMBRIX_BINARY_DIR) / "lumbrix");
        app_ = std::make_unique<TestApplication>(
            quest, true, false, std::make_unique<fake::TPlatform>(world_), options);
        // gCore is used only after the application has been constructed, and the log path is set
        // before Initialize so that start-up's own lines land in the test's log.
        gCore->SetLogPath(log_);
        gCore->UseSound = false;
        return app_->Initialize();
    }
    // Checks caption and icon of every box on the way, so a test that compares only the texts
    // still fails on a wrong caption. The EXPECTs do not stop the loop: all texts are returned.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : world_->MessageBoxes) {
            EXPECT_EQ(box.Caption, "Lumbrix: ОШИБКА");
            EXPECT_EQ(box.Icon, TmoxMessageIcon::Error);
            texts.push_back(box.Text);
        }
        return texts;
    }
    fs::path Quest(const std::string& name) const { return folder_ / "quest" / name; }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    fs::path folder_ = test::PerTestPath("startup");
    fs::path log_ = test::PerTestPath("startup", ".log");
    fs::path cwd_;
    std::unique_ptr<TestApplication> app_;
};

TEST_F(Startup, APlainQuestStartsWithTheSplashInItsOwnFolder) {
    test::WriteFile(Quest("Игра.qst"), kQuest);
    ASSERT_TRUE(Start(Quest("Игра.qst")));
    EXPECT_TRUE(Messages().empty());
    const TlxQuestLaunch& launch = app_->Launch();
    // The launch keeps the path in the program's code page, so it is turned into UTF-8 before it
    // is compared; the Cyrillic file name makes the difference visible.
    EXPECT_EQ(cp1251::PathToUtf8(launch.QuestFile), Quest("Игра.qst").string());
    EXPECT_FALSE(launch.Packed);
    EXPECT_FALSE(launch.ExeMode);
    EXPECT_TRUE(launch.Debug);
    EXPECT_EQ(fs::current_path(), folder_ / "quest");
    EXPECT_EQ(app_->CurrentSceneName(), "splash");
    EXPECT_NE(dynamic_cast<TlxSplashScene*>(app_->FindScene("splash")), nullptr);
    EXPECT_NE(dynamic_cast<TlxMainScene*>(app_->FindScene("main")), nullptr);
    EXPECT_EQ(gCore->FPS(), 120);
    EXPECT_EQ(gCore->Title(), "Lumbrix");
    EXPECT_EQ(gCore->ScreenWidth(), 800);
    EXPECT_TRUE(gCore->Windowed());
}

// The reader's settings are read before the window opens: full screen is
// theirs to ask for; a damaged file gives the defaults and a log line, no box.
TEST_F(Startup, TheReadersSettingsAreReadAtTheStart) {
    test::WriteFile(Quest("game.qst"), kQuest);
    const fs::path settings = folder_ / "user" / "config" / "lumbrix" / "settings.ini";
    fs::create_directories(settings.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the settings are on disk
    // before Start reads them.
    std::ofstream(settings) << "# mine\nfullscreen = yes\ntheme = dark\n";
    ASSERT_TRUE(Start(Quest("game.qst")));
    EXPECT_FALSE(gCore->Windowed());
    EXPECT_EQ(app_->Settings().Settings().Theme, 3);

    // Opening the file anew empties it, so the dark theme of the first round is gone as well and
    // the whole settings object must equal the defaults.
    std::ofstream(settings) << "fullscreen = perhaps\n";
    ASSERT_TRUE(Start(Quest("game.qst")));
    EXPECT_TRUE(gCore->Windowed());
    EXPECT_EQ(app_->Settings().Settings(), TlxReaderSettings{});
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(
        test::ReadFileText(log_).find("fullscreen cannot be 'perhaps'; the defaults are used"),
        std::string::npos);
    EXPECT_EQ(test::ReadFileText(settings), "fullscreen = perhaps\n") << "not written over";
}

TEST_F(Startup, ARelativeQuestNameStillLeadsToTheQuestOnceInItsFolder) {
    test::WriteFile(Quest("game.qst"), kQuest);
    // Once the start has moved into "quest", the name "quest/game.qst" would point to
    // quest/quest/game.qst. The launch must therefore hold the full path.
    fs::current_path(folder_);
    ASSERT_TRUE(Start("quest/game.qst"));
    EXPECT_EQ(cp1251::PathToUtf8(app_->Launch().QuestFile), Quest("game.qst").string());
}

// The masks are tried in order: main, then game, then any quest file.
TEST_F(Startup, APackedQuestPlaysTheFirstFileTheMasksFind) {
    // In the first two cases a file that fits a later mask stands earlier in the archive, so going
    // by archive order would pick "game.qst" and "other.qst" instead.
    const struct {
        std::vector<std::string> entries;
        std::string played;
    } cases[] = {
        {{"game.qst", "main.qs2", "other.qst"}, "main.qs2"},
        {{"other.qst", "game.qs1", "readme.txt"}, "game.qs1"},
        {{"readme.txt", "story.qst"}, "story.qst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        ZipBuilder zip;
        for (const std::string& entry : c.entries)
            zip.Add(entry, kQuest);
        test::WriteFile(Quest("quest.QSZ"), zip.Build());
        world_->MessageBoxes.clear();
        ASSERT_TRUE(Start(Quest("quest.QSZ")));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(app_->Launch().QuestFile, c.played);
        EXPECT_TRUE(app_->Launch().Packed);
        EXPECT_FALSE(app_->Launch().ExeMode);
        // Ends this application before the next round writes a new archive to the same path.
        app_.reset();
    }
}

TEST_F(Startup, AQuestCarriedInAProgramFilePlaysFromItsArchive) {
    const Bytes archive = ZipBuilder().Add("main.qst", kQuest).Build();
    // On Linux by its trailer, whatever its name; a "*.exe" by its last four bytes.
    for (const char* name : {"lumbrix-quest", "quest.exe"}) {
        SCOPED_TRACE(name);
        // Both names get the same bytes, as the offset closes the file either way: the "*.exe"
        // rule needs only those last four bytes, the other one the mark before them too.
        test::WriteFile(Quest(name), ProgramWithQuest(archive));
        ASSERT_TRUE(Start(Quest(name)));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(app_->Launch().QuestFile, "main.qst");
        EXPECT_TRUE(app_->Launch().Packed);
        EXPECT_TRUE(app_->Launch().ExeMode);
        app_.reset();
    }
}

// Every failure shows its message and stops, whatever comes later.
TEST_F(Startup, FailuresShowTheirMessageAndStop) {
    test::WriteFile(Quest("empty.qsz"), ZipBuilder().Add("readme.txt", ToBytes("hi")).Build());
    test::WriteFile(Quest("broken.qsz"), test::RandomBytes(300));
    // Two bytes are fewer than the four an offset takes.
    test::WriteFile(Quest("short.exe"), ToBytes("MZ"));
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The last four bytes read as offset 65535, far past the end of a 20-byte file.
    test::WriteFile(Quest("far.exe"), ToBytes(std::string("MZ and then QSTE\xFF\xFF\0\0", 20)));
    test::WriteFile(Quest("ok.qst"), kQuest);
    fs::create_directories(folder_ / "bin");
    // Only the path is used; no program is written there. What counts is that its folder holds no
    // resource pack.
    const fs::path bare_program = folder_ / "bin" / "lumbrix";
    // The second case lacks both pack and quest and expects the pack's message, which fixes the
    // order of the checks. A folder given as the quest counts as a file not found.
    const struct {
        fs::path quest;
        std::optional<fs::path> program;
        std::string message;
    } cases[] = {
        {Quest("ok.qst"), bare_program,
         "Не найдены ресурсы (файл lumbrix.pak). Что-то явно не так."},
        {Quest("missing.qsz"), bare_program,
         "Не найдены ресурсы (файл lumbrix.pak). Что-то явно не так."},
        {Quest("missing.qst"), std::nullopt,
         "Файл " + Quest("missing.qst").string() + " не найден."},
        {folder_ / "quest", std::nullopt, "Файл " + (folder_ / "quest").string() + " не найден."},
        {Quest("empty.qsz"), std::nullopt, "Ошибка формата QSZ"},
        {Quest("broken.qsz"), std::nullopt, "Файл " + Quest("broken.qsz").string() + " испорчен"},
        {Quest("short.exe"), std::nullopt, "Файл " + Quest("short.exe").string() + " испорчен"},
        {Quest("far.exe"), std::nullopt, "Файл " + Quest("far.exe").string() + " испорчен"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The world is shared by all the cases, and each must show exactly one box of its own.
        world_->MessageBoxes.clear();
        EXPECT_FALSE(Start(c.quest, c.program));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(app_->StartFailed());
        EXPECT_EQ(app_->FindScene("splash"), nullptr);
        // The log is written in code page 1251, so the UTF-8 message is converted before the
        // search.
        EXPECT_NE(test::ReadFileText(log_).find(cp1251::FromUtf8(c.message)), std::string::npos);
        // An archive without a quest is let go again.
        EXPECT_EQ(gCore->Resources().Packs().Find(c.quest), nullptr);
        app_.reset();
    }
}

TEST_F(Startup, ABrokenQuestSkinIsReportedAndTheDefaultSkinWorn) {
    test::WriteFile(Quest("game.qst"), kQuest);
    // Cut off after the width, so the 800 expected below also shows that nothing of the half-read
    // skin is kept. Unlike the failures above, this one shows its box and the start still
    // succeeds.
    test::WriteFile(Quest("skin.xml"), ToBytes("<skin><screen width='640'"));
    ASSERT_TRUE(Start(Quest("game.qst")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ошибка: skin.xml пуст или испорчен."});
    ASSERT_NE(app_->Skin(), nullptr);
    EXPECT_EQ(app_->Skin()->ScreenWidth(), 800);
    EXPECT_EQ(app_->CurrentSceneName(), "splash");
}

TEST_F(Startup, ADamagedSkinEntryInAnArchiveIsABrokenSkin) {
    const Bytes skin = ToBytes("<skin><screen width='640' height='480'/></skin>");
    // The skin's XML is well formed; only the checksum stored with the entry does not match its
    // bytes. If the mismatch went unnoticed, the screen would be 640 wide.
    const Bytes archive = ZipBuilder()
                              .Add("main.qst", kQuest)
                              .Add(test::ZipEntry("skin.xml", skin).Crc(0x12345678))
                              .Build();
    test::WriteFile(Quest("quest.qsz"), archive);
    ASSERT_TRUE(Start(Quest("quest.qsz")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Ошибка: skin.xml пуст или испорчен."});
    EXPECT_EQ(gCore->ScreenWidth(), 800);
}

TEST_F(Startup, TheSkinSetsTheScreen) {
    // No settings file is written here, so full screen can come only from the skin.
    const Bytes skin = ToBytes("<skin><screen width='640' height='480' fullscreen='true'/></skin>");
    test::WriteFile(Quest("quest.qsz"),
                    ZipBuilder().Add("main.qst", kQuest).Add("skin.xml", skin).Build());
    ASSERT_TRUE(Start(Quest("quest.qsz")));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gCore->ScreenWidth(), 640);
    EXPECT_EQ(gCore->ScreenHeight(), 480);
    EXPECT_FALSE(gCore->Windowed());
}

} // namespace

namespace {

// The whole run: the splash, then the main scene, until the window closes;
// or, for start-up timing, one frame.
TEST_F(Startup, RunsFromTheSplashUntilTheWindowCloses) {
    test::WriteFile(Quest("game.qst"), kQuest);
    for (const bool first_frame_only : {false, true}) {
        SCOPED_TRACE(first_frame_only);
        world_->Presents = 0;
        // Set relative to the world's clock, which runs on from one round to the next. In the
        // one-frame round the run should end long before this event is due.
        world_->At(world_->Now + 3000, fake::Window(TmoxRawEventKind::CloseRequest));
        TlxStartOptions options;
        options.ProgramPath = fs::path(LUMBRIX_BINARY_DIR) / "lumbrix";
        options.ExitAfterFirstFrame = first_frame_only;
        TlxApplication app(Quest("game.qst"), false, false,
                           std::make_unique<fake::TPlatform>(world_), options);
        gCore->SetLogPath(log_);
        gCore->UseSound = false;
        app.Run();
        EXPECT_FALSE(app.StartFailed());
        EXPECT_TRUE(app.EngineStarted());
        EXPECT_TRUE(world_->MessageBoxes.empty());
        if (first_frame_only)
            EXPECT_EQ(world_->Presents, 1);
        else
            EXPECT_GT(world_->Presents, 250); // 120 a second for 3 seconds
        // The one-frame round can end with its close request still waiting, so the queue is
        // emptied after each round.
        world_->Events.clear();
    }
}

} // namespace
