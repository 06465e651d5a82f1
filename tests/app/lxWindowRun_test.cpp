// The window player's command line: its option letters, and which quest it
// plays when none is named (the one carried in the program file, or one
// from the file dialog), with the messages for a quest that is not there.

#include "app/lxCommandLine.h"
#include "app/lxWindowRun.h"
#include "engine/zipBuilder.h"
#include "testSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

TEST(WindowArgs, OptionLettersInAnyOrderAndTheFirstQuest) {
    // The rows fix the less obvious rules. Letters count in either case and may be joined, as in
    // "-Ld". An unknown letter is passed over without hiding its neighbours, so "-xl" still turns
    // the log on. A lone "-" is a quest name, and of two names the first is kept.
    const struct {
        std::vector<std::string_view> args;
        std::string quest;
        bool debug;
        bool log;
        bool fresh = false;
    } cases[] = {
        {{"-d", "q.qst"}, "q.qst", true, false},
        {{"q.qst", "-D"}, "q.qst", true, false},
        {{"-x"}, "", false, false},
        {{"-Ld", "a.qsz", "b.qst", "-l"}, "a.qsz", true, true},
        {{"-xl"}, "", false, true},
        {{"-", "-d"}, "-", true, false},
        {{}, "", false, false},
        // "--new" is no set of letters: not "n", "e", "w", nor a debug mode.
        {{"--new", "q.qst"}, "q.qst", false, false, true},
        {{"q.qst", "-l", "--new"}, "q.qst", false, true, true},
    };
    for (const auto& c : cases) {
        const TlxWindowArgs args = ParseWindowArgs(c.args);
        EXPECT_EQ(args.QuestFile, c.quest);
        EXPECT_EQ(args.Debug, c.debug);
        EXPECT_EQ(args.Log, c.log);
        EXPECT_EQ(args.Fresh, c.fresh);
    }
}

// Stands in for the player's surroundings: the dialog returns a prepared answer and is counted,
// and messages are recorded instead of shown. A test sets answer_ and its files, calls Find and
// then looks at what was recorded.
class QuestToPlay : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A plain file with no quest attached, so the search goes on to the dialog unless a test
        // names a quest or rewrites this file.
        env_.ProgramPath = folder_ / "lumbrix";
        test::WriteFile(env_.ProgramPath, test::ToBytes("a program without a quest"));
        // answer_ is read when the dialog is called, so a test can change it between two calls of
        // Find.
        env_.ChooseFile = [this] {
            ++dialogs_;
            return answer_;
        };
        env_.ShowMessage = [this](const std::string& caption, const std::string& text) {
            messages_.push_back(caption + ": " + text);
        };
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Only the error text starts afresh on each call; dialogs_ and messages_ go on adding up
    // across calls in one test.
    TlxQuestToPlay Find(const std::string& named = {}) {
        TlxWindowArgs args;
        args.QuestFile = named;
        errors_.str("");
        return FindQuestToPlay(args, env_, errors_);
    }

    fs::path folder_ = test::PerTestPath("questtoplay");
    TlxWindowEnv env_;
    TlxDialogAnswer answer_;
    int dialogs_ = 0;
    std::vector<std::string> messages_;
    std::ostringstream errors_;
};

TEST_F(QuestToPlay, TheQuestNamedIsPlayedWithoutADialog) {
    test::WriteFile(folder_ / "q.qst", test::ToBytes(":a\nend\n"));
    const TlxQuestToPlay found = Find((folder_ / "q.qst").string());
    EXPECT_EQ(found.Quest, folder_ / "q.qst");
    EXPECT_EQ(dialogs_, 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(QuestToPlay, AProgramThatCarriesAQuestPlaysItWithoutADialog) {
    test::Bytes program = test::ToBytes("program");
    const test::Bytes archive = test::ZipBuilder().Add("main.qst", test::ToBytes(":a\n")).Build();
    program.insert(program.end(), archive.begin(), archive.end());
    // The 7 equals the length of "program", the offset at which the archive starts in the joined
    // file. A different program text would move the archive and no longer match it.
    const std::uint8_t trailer[] = {'Q', 'S', 'T', 'E', 7, 0, 0, 0};
    program.insert(program.end(), std::begin(trailer), std::end(trailer));
    test::WriteFile(env_.ProgramPath, program);
    // The result is the program file itself, not the main.qst packed inside it.
    EXPECT_EQ(Find().Quest, env_.ProgramPath);
    EXPECT_EQ(dialogs_, 0);
}

TEST_F(QuestToPlay, WithoutAQuestTheDialogDecides) {
    answer_ = {TlxDialogAnswer::Chosen, (folder_ / "chosen.qst").string()};
    test::WriteFile(folder_ / "chosen.qst", test::ToBytes(":a\n"));
    EXPECT_EQ(Find().Quest, folder_ / "chosen.qst");

    // Cancelling is the user's choice, so it ends with status 0 and no message, unlike the missing
    // dialog below, which gives 2.
    answer_ = {TlxDialogAnswer::Cancelled, ""};
    const TlxQuestToPlay cancelled = Find();
    EXPECT_FALSE(cancelled.Quest);
    EXPECT_EQ(cancelled.Status, 0);
    EXPECT_TRUE(messages_.empty());
    // One dialog for the chosen file and one for the cancelled call, as the count is not reset in
    // between.
    EXPECT_EQ(dialogs_, 2);

    // No dialog to show: the player says so and ends.
    answer_ = {TlxDialogAnswer::Unavailable, ""};
    const TlxQuestToPlay unavailable = Find();
    EXPECT_FALSE(unavailable.Quest);
    EXPECT_EQ(unavailable.Status, 2);
    EXPECT_EQ(messages_, std::vector<std::string>{"Файл не найден: Файл квеста не найден"});
    EXPECT_NE(errors_.str().find("zenity or kdialog"), std::string::npos) << errors_.str();
}

TEST_F(QuestToPlay, AQuestThatIsNotThereIsReported) {
    answer_ = {TlxDialogAnswer::Chosen, (folder_ / "gone.qst").string()};
    // Covers both ways to a missing file: a quest named by the caller, then an empty name that
    // lets the dialog answer gone.qst. The message is the same for both, and only the error text
    // tells which file it was.
    for (const std::string& named : {(folder_ / "missing.qst").string(), std::string()}) {
        // Find does not clear the messages, so the second round would otherwise see two.
        messages_.clear();
        const TlxQuestToPlay found = Find(named);
        EXPECT_FALSE(found.Quest);
        EXPECT_EQ(found.Status, 2);
        EXPECT_EQ(messages_, std::vector<std::string>{"Файл не найден: Файл квеста не найден"});
        EXPECT_NE(errors_.str().find(named.empty() ? "gone.qst" : "missing.qst"),
                  std::string::npos);
    }
}

TEST(FileDialog, ToolsGetTheTitleAndTheQuestFilter) {
    const std::vector<std::string> zenity = ZenityArguments();
    EXPECT_EQ(zenity[0], "--file-selection");
    EXPECT_EQ(zenity[1], "--title=Выберите файл квеста");
    // The two tools want opposite orders: zenity takes the label before the patterns, kdialog the
    // patterns before the label.
    EXPECT_TRUE(zenity[2].starts_with("--file-filter=Файлы квестов | ")) << zenity[2];
    EXPECT_NE(zenity[2].find("*.[Qq][Ss][Zz]"), std::string::npos);
    const std::vector<std::string> kdialog = KdialogArguments();
    EXPECT_EQ(kdialog.back(), "*.qst *.qs1 *.qs2 *.qsz|Файлы квестов");
}

// The dialog's answer comes back through a pipe, argument by argument, with
// no shell in between to read quotes or "$".
TEST(FileDialog, ProgramsRunWithoutAShell) {
    // The missing folder comes first to show that the search passes over it and goes on to the
    // next.
    const fs::path echo = FindProgramOnPath("printf", "/nonexistent:/usr/bin:/bin");
    ASSERT_FALSE(echo.empty());
    // A shell would expand $HOME, trip over the lone quote and split "a b"; the exact output shows
    // that each argument arrived whole.
    const TlxProgramRun run = RunProgramCaptured(echo, {"%s|%s", "it's $HOME", "a b"});
    EXPECT_TRUE(run.Started);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "it's $HOME|a b");
    EXPECT_TRUE(FindProgramOnPath("no-such-program-here", "/usr/bin:/bin").empty());
    // A program that cannot be started is told apart from one that ran and failed.
    EXPECT_FALSE(RunProgramCaptured("/nonexistent/zenity", {}).Started);
}

} // namespace
