/*
 * Runs seeded automatic walks over quest files and checks the counters and the transcript they
 * leave. Walk builds a new host, text view and options for one TlxWalk, so two runs in a test
 * share just the save folder handed to them. The tests get that folder from TempFolder and remove
 * it themselves once their checks are through. The demos and a small looping quest are held to
 * exact outcomes, while the shared quests run as a parameterized suite with looser checks.
 */
#include "app/lxWalk.h"
#include "core/lumxContext.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// The process id and the test's name in the path keep test programs running side by side apart. A
// second call with the same `what` in one test returns the same path, emptied again. Must be
// called inside a running test, since there is no current test info elsewhere.
fs::path TempFolder(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would turn into nested folders:
    // "Quests/SharedQuestWalk" becomes "Quests_SharedQuestWalk".
    for (char& c : name)
        if (c == '/')
            c = '_';
    fs::path folder = fs::temp_directory_path() /
                      ("lumbrix_" + what + "_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct WalkRun {
    TlxWalkResult result;
    std::string transcript;
};

WalkRun Walk(const fs::path& quest, std::uint32_t seed, std::uint64_t steps,
             const fs::path& save_folder, std::uint64_t limit = 10'000'000,
             bool keep_transcript = true) {
    TlxQuestHost host;
    host.SetSaveFolder(save_folder);
    std::ostringstream out, err;
    // A stream without a buffer drops what is written to it, so long walks build up no text. The
    // transcript is then empty.
    std::ostream discard(nullptr);
    TlxTextView view(host, keep_transcript ? static_cast<std::ostream&>(out) : discard, err);
    host.SetListener(&view);
    TlxWalkOptions options;
    options.Steps = steps;
    options.Seed = seed;
    options.StatementLimit = limit;
    WalkRun run;
    run.result = TlxWalk(host, view, options).Run(quest);
    run.transcript = out.str();
    return run;
}

const fs::path kDemo = fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "demo" / "demo.qst";
const fs::path kDemoEn = fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "demo-en" / "demo.qst";

TEST(Walk, SameSeedSameWalk) {
    const fs::path saves = TempFolder("walk");
    const WalkRun first = Walk(kDemo, 7, 200, saves);
    const WalkRun second = Walk(kDemo, 7, 200, saves);
    EXPECT_EQ(first.transcript, second.transcript);
    // Equal transcripts alone would also come from a walk that ignored its seed, so another seed
    // has to give another text.
    EXPECT_NE(first.transcript, Walk(kDemo, 8, 200, saves).transcript);
    // The summary is the last line.
    const std::string last = "» " + TlxWalk::Summary(first.result) + "\n";
    EXPECT_TRUE(first.transcript.ends_with(last)) << last;
    fs::remove_all(saves);
}

TEST(Walk, DemoQuestsReachTheirEnd) {
    const fs::path saves = TempFolder("walk");
    for (const fs::path& demo : {kDemo, kDemoEn}) {
        bool ended = false;
        // One walk that reaches the end is enough, so the seeds stop there, but each walk made on
        // the way must be free of quest errors.
        for (std::uint32_t seed = 1; seed <= 20 && !ended; ++seed) {
            const WalkRun run = Walk(demo, seed, 500, saves);
            EXPECT_EQ(run.result.QuestErrors, 0) << demo << " seed " << seed;
            EXPECT_FALSE(run.result.StatementLimit);
            ended = run.result.QuestEnded;
        }
        EXPECT_TRUE(ended) << demo;
    }
    fs::remove_all(saves);
}

TEST(Walk, AQuestThatNeverStopsEndsTheWalk) {
    const fs::path folder = TempFolder("walk");
    // The only button leads to a label that jumps to itself, so pressing it never reaches another
    // wait and the statement limit has to step in. The temporary stream closes at the end of this
    // statement, before Walk opens the file.
    std::ofstream(folder / "loop.qst") << ":start\nbtn spin, Spin\nend\n:spin\ngoto spin\n";
    const WalkRun run = Walk(folder / "loop.qst", 1, 100, folder, 100000);
    EXPECT_TRUE(run.result.StatementLimit);
    EXPECT_EQ(run.result.Steps, 0u);
    EXPECT_NE(run.transcript.find("» Прогулка прервана"), std::string::npos);
    EXPECT_TRUE(run.transcript.ends_with("» " + TlxWalk::Summary(run.result) + "\n"));
    fs::remove_all(folder);
}

// --- Real quests ---------------------------------------------------------------------

struct SharedQuest {
    const char* folder;
    const char* main_file;
};

const SharedQuest kSharedQuests[] = {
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

fs::path SharedQuestPath(const SharedQuest& quest) {
    return fs::path(LUMBRIX_SHARED_DIR) / "quests" / quest.folder / quest.main_file;
}

class SharedQuestWalk : public ::testing::TestWithParam<SharedQuest> {};

TEST_P(SharedQuestWalk, WalksOfEverySeedEndNormally) {
    const fs::path quest = SharedQuestPath(GetParam());
    // The skip leaves the test before its save folder is made, so nothing is left to remove.
    if (!fs::exists(quest))
        GTEST_SKIP() << "no " << quest;
    const fs::path saves = TempFolder("walk");
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const WalkRun run = Walk(quest, seed, 3000, saves, 10'000'000, false);
        EXPECT_FALSE(run.result.StatementLimit) << "seed " << seed;
        // Every quest reaches its first wait, where the walk either acts or
        // finds a dead end.
        EXPECT_TRUE(run.result.Steps > 0 || run.result.Stuck || run.result.QuestEnded)
            << "seed " << seed;
        std::cout << GetParam().folder << " seed " << seed << ": " << TlxWalk::Summary(run.result)
                  << "\n";
    }
    fs::remove_all(saves);
}

INSTANTIATE_TEST_SUITE_P(Quests, SharedQuestWalk, ::testing::ValuesIn(kSharedQuests),
                         [](const ::testing::TestParamInfo<SharedQuest>& param) {
                             std::string name = param.param.folder;
                             // gtest takes only letters, digits and underscores here, so
                             // "contact_1.0" becomes "contact_1_0". Folders differing only in
                             // punctuation would get the same name, which gtest refuses.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
