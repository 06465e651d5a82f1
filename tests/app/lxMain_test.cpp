// The command line of the text front end, run as a process.

#include "playerRun.h"
#include "programRun.h"
#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CommandLine : public ::testing::Test {
protected:
    using Outcome = lumbrix::test::TProgramOutcome;

    void SetUp() override {
        lumbrix::test::UseScratchUserFolders(user_.Path());
        // A copy: the path names the quest's saves.
        fs::copy_file(fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "demo" / "demo.qst",
                      root_ / "demo.qst");
    }

    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return lumbrix::test::RunProgram("lumbrix", args, root_, input);
    }

    lumbrix::test::TempFolder user_{"cli_user"};
    lumbrix::test::TempFolder root_{"cli"};
};

TEST_F(CommandLine, PlaysTheDemoFromStandardInput) {
    const Outcome o = Run({"--text", (root_ / "demo.qst").string()}, "1\n2\nquit\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out.starts_with("Добро пожаловать в демонстрационный квест Lumbrix!\n")) << o.out;
    EXPECT_NE(o.out.find("у порога лежит камень[1].\n» 1. Войти в дом\n"), std::string::npos);
    EXPECT_NE(o.out.find("\n[Сохранить игру]\n"), std::string::npos);
    // The save is in the quest's folder of the save store.
    bool saved = false;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "xdg-data" / "lumbrix"))
        saved = saved || entry.path().filename() == "demo.sav";
    EXPECT_TRUE(saved);
    EXPECT_FALSE(fs::exists(root_ / "demo.sav"));
}

// The transcript a screen reader reads: no marks, no colour codes, no
// arrows or brackets in the player's own words.
TEST_F(CommandLine, PlainPlayIsForScreenReaders) {
    const Outcome o = Run({"--text", "--plain", (root_ / "demo.qst").string()}, "2\n3\n\nquit\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("у порога лежит камень (ссылка 1).\n1. Войти в дом\n"), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("\n3. Небо, подменю\n"), std::string::npos) << o.out;
    for (const char* noise : {"»", "\033", "->", "[", " - "})
        EXPECT_EQ(o.out.find(noise), std::string::npos) << noise << " in\n" << o.out;
}

TEST_F(CommandLine, WalksRepeatWithTheirSeedAndEndWithASummary) {
    const std::vector<std::string> args = {"--text", "--seed", "3",
                                           "--walk", "40",     (root_ / "demo.qst").string()};
    const Outcome first = Run(args);
    const Outcome second = Run(args);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    const std::size_t last = first.out.rfind("\n» Прогулка: шагов ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(first.out.find('\n', last + 1), first.out.size() - 1);
}

// A quest that never waits stops where the window and the walker stop it,
// without --limit; --limit 0 is no limit, and any other the limit.
TEST_F(CommandLine, AQuestThatNeverWaitsStopsAtTheStatementLimit) {
    std::ofstream(root_ / "loop.qst", std::ios::binary) << ":start\ngoto start\n";
    const Outcome o = lumbrix::test::RunPlayer({"--text", (root_ / "loop.qst").string()}, root_);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "» Квест выполнил больше 10000000 операторов без остановки.\n");
    const Outcome limited = lumbrix::test::RunPlayer(
        {"--text", "--limit", "1000", (root_ / "loop.qst").string()}, root_);
    EXPECT_EQ(limited.out, "» Квест выполнил больше 1000 операторов без остановки.\n");
}

// A mistake on the command line is named on one line, followed by the
// usage, on the error stream; the status is 2. A quest that is missing is
// not such a mistake, but cannot be loaded either: also 2, without usage.
TEST_F(CommandLine, BadArgumentsAndMissingQuests) {
    const struct {
        std::vector<std::string> args;
        std::string first_line;
    } cases[] = {
        {{"--frob"}, "lumbrix: unknown option '--frob'"},
        {{"-d", "q.qst", "--frob"}, "lumbrix: unknown option '--frob'"},
        {{"--script"}, "lumbrix: --script needs a script file"},
        {{"--script", "s.txt", "-d"}, "lumbrix: no quest given"},
        {{"--script", "s.txt", "q.qst", "--seed"}, "lumbrix: unknown option '--seed'"},
        {{"--text"}, "lumbrix: no quest given"},
        {{"--text", "--seed", "x", "q.qst"}, "lumbrix: --seed needs a whole number, not 'x'"},
        {{"--text", "--walk"}, "lumbrix: --walk needs a number"},
        {{"--text", "a.qst", "b.qst"}, "lumbrix: more than one quest: 'b.qst'"},
        {{"--text", "--frob", "a.qst"}, "lumbrix: unknown option '--frob'"},
        {{"--lint"}, "lumbrix: no quest given"},
        {{"--lint", "--dialect", "fireurq", "a.qst"}, "lumbrix: unknown dialect 'fireurq'"},
        {{"--check", "-x", "a.qst"}, "lumbrix: unknown option '-x'"},
        {{"--version", "x"}, "lumbrix: --version takes nothing after it"},
    };
    for (const auto& c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 2) << c.first_line;
        EXPECT_EQ(o.out, "");
        const std::size_t eol = o.err.find('\n');
        EXPECT_EQ(o.err.substr(0, eol), c.first_line);
        EXPECT_TRUE(o.err.substr(eol + 1).starts_with("usage: lumbrix ")) << o.err;
    }
    const Outcome missing = Run({"--text", "missing.qst"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.find("usage:"), std::string::npos) << missing.err;
}

// Without a mode the quest plays in the window; one that is not there is
// reported (in a box, unless the display is a headless one) and ends the run.
TEST_F(CommandLine, TheWindowReportsAQuestThatIsNotThere) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const Outcome named = Run({"-d", "missing.qst"});
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err, "lumbrix: Файл квеста не найден: missing.qst\n");
    // No quest, and no display for a dialog.
    const Outcome none = Run({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.starts_with("lumbrix: Файл квеста не найден (none named")) << none.err;
}

TEST_F(CommandLine, HelpShowsEveryModeAndVersionTheBuildsVersion) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--text", "--help"}}) {
        const Outcome help = Run(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with("usage: lumbrix ")) << help.out;
        for (const char* mode : {"--text", "--plain", "--walk", "--check", "--lint", "--help",
                                 "--version", "--script", "-l"})
            EXPECT_NE(help.out.find(std::string(" ") + mode + " "), std::string::npos) << mode;
    }
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("Lumbrix ") + LUMBRIX_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(CommandLine, AQuestThatCannotBeDecodedEndsTheRunWithItsFileNamed) {
    std::ofstream(root_ / "bad.qs2", std::ios::binary) << "no zero byte here";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--text", (root_ / "bad.qs2").string()},
          std::vector<std::string>{"--text", "--walk", "10", (root_ / "bad.qs2").string()}}) {
        const Outcome o = Run(args, "1\n");
        EXPECT_EQ(o.status, 2) << o.out;
        EXPECT_NE(o.err.find("Неожиданный конец данных"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("bad.qs2"), std::string::npos) << o.err;
    }
}

} // namespace
