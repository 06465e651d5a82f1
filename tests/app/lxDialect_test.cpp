// The command line's dialect choice, and walks over the shared quests in
// their own modes without a quest error of a dialect row.

#include "app/lxCheck.h"
#include "app/lxWalk.h"
#include "programRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// Each test fills a folder of its own through Write, starts the program on it through Run, and
// judges the run by its output and exit status.
class DialectCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the test name
        // keeps the tests of one process apart.
        root_ = fs::temp_directory_path() /
                ("lumbrix_dialect_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A manifest.json or second .qst file left under the same name would change the dialect or
        // the file list that the tests expect.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a later Run reads the file. Binary mode keeps "\n" as written.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    test::TProgramOutcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return test::RunProgram("lumbrix", args, root_, input);
    }

    fs::path root_;
};

TEST_F(DialectCommandLine, CheckNamesTheDialectAndWhy) {
    Write("quest.qst", ":start\nend\n");
    const std::string quest = (root_ / "quest.qst").string();
    EXPECT_EQ(Run({"--check", quest}).out.find("Диалект"), std::string::npos)
        << "a quest without a manifest is reported as before";
    const auto forced = Run({"--check", "--dialect", "ripurq", quest});
    EXPECT_EQ(forced.status, 0);
    EXPECT_NE(forced.out.find("\nДиалект: ripurq (ключ --dialect)\n"), std::string::npos)
        << forced.out;

    // Written only now, because the runs above need a folder without a manifest. The second quest
    // file shows that urqw lists the folder's other .qst files too, with _first.qst ahead of the
    // quest named.
    Write("manifest.json", R"({"urq_mode": "urqw", "game_encoding": "UTF-8"})");
    Write("_first.qst", ":first\nend\n");
    const auto detected = Run({"--check", quest});
    EXPECT_NE(detected.out.find("Диалект: urqw (manifest.json: urq_mode \"urqw\")\n"
                                "Файлы (2):\n  _first.qst\n  quest.qst\n"),
              std::string::npos)
        << detected.out;
    // An unknown name ends the run with status 2, even though the manifest beside the quest names
    // a known dialect.
    EXPECT_EQ(Run({"--check", "--dialect", "nonesuch", quest}).status, 2);
}

TEST_F(DialectCommandLine, TextFrontEndPlaysInTheDialectNamed) {
    // Two lines of output tell three dialects apart: the branch taken by "==" with a = 1, and
    // whether the <b> tag is printed. The default gives "equal" and the tag, dosurq "differ" and
    // the tag, urqw "differ" and no tag. The space before "else" belongs to the printed text,
    // hence "equal " below.
    Write("quest.qst", ":start\na = 1\nif a == 2 then pln equal else pln differ\n"
                       "pln <b>bold</b>\nend\n");
    const std::string quest = (root_ / "quest.qst").string();
    // Each afresh: not where the run before stopped.
    EXPECT_EQ(Run({"--text", "--new", quest}).out, "equal \n<b>bold</b>\n");
    EXPECT_EQ(Run({"--text", "--new", "--dialect", "dosurq", quest}).out, "differ\n<b>bold</b>\n");
    EXPECT_EQ(Run({"--text", "--new", "--dialect", "urqw", quest}).out, "differ\nbold\n");
    EXPECT_EQ(Run({"--text", "--dialect", "bad", quest}).status, 2);
    // Here the option comes last, with no name after it.
    EXPECT_EQ(Run({"--text", "--dialect"}).status, 2);
}

// --- Walks over the shared quests ------------------------------------------------

// Errors that a dialect row exists to prevent.
const char* const kDialectErrors[] = {
    "Неизвестный оператор: \"//",
    "Неизвестный оператор: \"varkill",
    "Неизвестный оператор: \"inv_visible",
    "Неизвестный оператор: \"html",
    "Неизвестный оператор: \"<html",
    "Неизвестный оператор: \"end__",
    "Неизвестный оператор: \"__",
    "Недопустимое имя переменной",
    "Подстановка не закрыта",
    "Переход на несуществующую метку: rnd",
};

struct SharedQuest {
    const char* folder;
    const char* main_file;
};

const SharedQuest kQuests[] = {
    {"blud1", "quest.qst"},
    {"contact_1.0", "game.qst"},
    {"dead_or_alive", "main.qst"},
    {"doll_of_lolita", "game.qst"},
    {"genie_from_machine", "quest.qst"},
    {"golden_key", "quest.qst"},
    {"hamster1", "hamster1.qst"},
    {"house_that_jack_built", "_main.qst"},
    {"in_depths", "game.qst"},
    {"keperleys", "keperleys.qst"},
    {"knights", "game.qst"},
    {"trapped_in_time", "game.qst"},
    {"winnie-the-pooh", "quest.qst"},
    {"zolushka", "quest.qst"},
};

class DialectWalk : public ::testing::TestWithParam<SharedQuest> {};

// Walks the quest three times with different seeds and searches what the view wrote to its error
// stream. Only messages in kDialectErrors fail the test; other quest errors are let through.
TEST_P(DialectWalk, ReportsNoErrorOfADialectRow) {
    const fs::path quest =
        fs::path(LUMBRIX_SHARED_DIR) / "quests" / GetParam().folder / GetParam().main_file;
    // The skip returns from the test, so it stands before the save folder is made and leaves
    // nothing to remove.
    if (!fs::exists(quest))
        GTEST_SKIP() << "no " << quest;
    // The parameter's address differs for each quest within a process, and the process id
    // separates processes, so no two walks running at once share saves.
    const fs::path saves =
        fs::temp_directory_path() / ("lumbrix_dialect_walk_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(&GetParam())));
    fs::create_directories(saves);
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        TlxQuestHost host;
        host.SetDebugMode(true);
        host.SetSaveFolder(saves);
        std::ostringstream err;
        // A stream without a buffer drops whatever is written to it, so the quest's ordinary text
        // is not kept.
        std::ostream discard(nullptr);
        TlxTextView view(host, discard, err);
        host.SetListener(&view);
        TlxWalkOptions options;
        options.Steps = 300;
        options.Seed = seed;
        TlxWalk(host, view, options).Run(quest);
        std::istringstream lines(err.str());
        // The table holds beginnings or parts of messages, so a substring search is needed: the
        // entry ending in "varkill" also matches when arguments follow.
        for (std::string line; std::getline(lines, line);)
            for (const char* error : kDialectErrors)
                EXPECT_EQ(line.find(error), std::string::npos) << "seed " << seed << ": " << line;
    }
    // Reached after failed expectations too, since EXPECT_EQ does not leave the test.
    fs::remove_all(saves);
}

// GoogleTest takes only ASCII letters, digits and underscores in these names, and each must be
// unique: "contact_1.0" becomes "contact_1_0". Folders that differ only in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(Quests, DialectWalk, ::testing::ValuesIn(kQuests),
                         [](const ::testing::TestParamInfo<SharedQuest>& param) {
                             std::string name = param.param.folder;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
