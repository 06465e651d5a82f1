// Coverage of walks: the figures on a quest whose walks all go one way, the
// union over two seeds, and the command's lines.

#include "app/lxCoverage.h"
#include "playerRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// Every walk takes start, a and fin; "hidden" has a path (one the quest
// never takes) and a button; nothing leads to "lost".
constexpr const char* kOneWay = ":start\n"
                                "if 1 = 0 then goto hidden\n"
                                "btn a, Дальше\n"
                                "end\n"
                                ":a\n"
                                "btn fin, Конец\n"
                                "end\n"
                                ":fin\n"
                                "pln Всё\n"
                                "quit\n"
                                ":hidden\n"
                                "btn fin, Тайный конец\n"
                                "end\n"
                                ":lost\n"
                                "pln Никто\n"
                                "end\n";

// Each walk of one step takes one of four rooms.
constexpr const char* kFourRooms = ":start\n"
                                   "btn r1, 1\n"
                                   "btn r2, 2\n"
                                   "btn r3, 3\n"
                                   "btn r4, 4\n"
                                   "end\n"
                                   ":r1\nend\n:r2\nend\n:r3\nend\n:r4\nend\n";

class Coverage : public ::testing::Test {
protected:
    // Writes the quest over the previous one and walks it once for each seed from first to last,
    // both included, with at most the given number of steps a walk. What goes to the error stream
    // is dropped; the summaries are kept for the caller.
    TlxCoverage Measure(const char* quest, std::uint32_t first, std::uint32_t last,
                        std::uint64_t steps) {
        std::ofstream(root_ / "q.qst", std::ios::binary) << quest;
        TlxCoverageOptions options;
        options.Steps = steps;
        options.FirstSeed = first;
        options.LastSeed = last;
        std::ostringstream out, err;
        TlxCoverage coverage = MeasureCoverage(root_ / "q.qst", options, out, err);
        summaries_ = out.str();
        return coverage;
    }

    test::TempFolder root_{"coverage"};
    // The output of the latest Measure alone: each call replaces it.
    std::string summaries_;
};

TEST_F(Coverage, CountsLocationsEnteredAndButtonsChosen) {
    // Ten steps are more than the quest has: it ends after two, the button to a and the button to
    // fin. Both seeds therefore give the same figures.
    const TlxCoverage coverage = Measure(kOneWay, 1, 2, 10);
    EXPECT_EQ(coverage.Walks, 2);
    // The locations are the five labels; start, a and fin are entered.
    EXPECT_EQ(coverage.Locations, 5);
    EXPECT_EQ(coverage.LocationsReached, 3);
    // Buttons are counted where they stand, not by their target: fin has two, one in a and one in
    // hidden, and the latter is not chosen. That makes 3 with 2 chosen.
    EXPECT_EQ(coverage.Buttons, 3);
    EXPECT_EQ(coverage.ButtonsChosen, 2);
    // The two lists part on whether the source has a way in. The goto in start names hidden,
    // though its condition 1 = 0 does not hold, so hidden is merely not reached; no button or goto
    // names lost. The numbers are the source lines of the labels.
    EXPECT_EQ(coverage.NeverReached, std::vector<std::string>{"hidden (q.qst строка 11)"});
    EXPECT_EQ(coverage.Unreachable, std::vector<std::string>{"lost (q.qst строка 14)"});
    // One summary line a walk, each after its seed.
    EXPECT_EQ(std::count(summaries_.begin(), summaries_.end(), '\n'), 2);
    EXPECT_TRUE(summaries_.starts_with("» Зерно 1. Прогулка: шагов 2, ошибок квеста 0, "
                                       "квест завершён: да\n"))
        << summaries_;
}

TEST_F(Coverage, TwoSeedsReachWhatEitherReaches) {
    // Each seed alone, then both together.
    std::vector<TlxCoverage> single;
    // First and last seed are equal here, so each call measures a single walk of one step.
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        single.push_back(Measure(kFourRooms, seed, seed, 1));
        // std::set_intersection needs both ranges sorted, and the order in which the coverage
        // lists its locations is not relied on.
        std::sort(single.back().NeverReached.begin(), single.back().NeverReached.end());
    }
    const TlxCoverage both = Measure(kFourRooms, 1, 2, 1);
    for (const TlxCoverage& one : single) {
        // A walk of one step sees start and one room, 2 of the 5 locations, by choosing 1 button.
        EXPECT_EQ(one.LocationsReached, 2);
        EXPECT_EQ(one.ButtonsChosen, 1);
    }
    // What neither reached is what both together did not reach.
    std::vector<std::string> neither;
    // The check holds however the seeds fall. If they take r1 and r3, both miss r2 and r4: 5 - 2 =
    // 3 locations are reached with 2 buttons. If both take r1, three rooms are missed, which
    // leaves 2 locations and 1 button.
    std::set_intersection(single[0].NeverReached.begin(), single[0].NeverReached.end(),
                          single[1].NeverReached.begin(), single[1].NeverReached.end(),
                          std::back_inserter(neither));
    std::vector<std::string> together = both.NeverReached;
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, neither);
    EXPECT_EQ(both.LocationsReached, 5 - static_cast<int>(neither.size()));
    // Start is entered without a button, and each room reached costs exactly one.
    EXPECT_EQ(both.ButtonsChosen, both.LocationsReached - 1);
}

TEST_F(Coverage, CommandPrintsFiguresAndLists) {
    std::ofstream(root_ / "q.qst", std::ios::binary) << kOneWay;
    // Seeds 3 and 4 make two walks. The shares are those of the first test in per cent, rounded to
    // one digit: 3 / 5 is 60.0 and 2 / 3 is 66.7.
    const test::TProgramOutcome o = test::RunPlayer(
        {"--text", "--walk", "10", "--seeds", "3-4", "--coverage", (root_ / "q.qst").string()},
        root_);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("» Покрытие: прогулок 2 (зёрна 3-4), локаций 3 из 5 (60.0%), кнопок 2 "
                         "из 3 (66.7%)\n"
                         "» Не достигнуты: hidden (q.qst строка 11)\n"
                         "» Недостижимы (к ним нет пути): lost (q.qst строка 14)\n"),
              std::string::npos)
        << o.out;
    // Mistakes in the options are named.
    for (const std::vector<std::string>& args : {
             // Coverage without a walk, a seed range that runs backwards, and a range of seeds
             // without coverage. Each must end with status 2.
             std::vector<std::string>{"--text", "--coverage", "q.qst"},
             std::vector<std::string>{"--text", "--walk", "5", "--seeds", "4-3", "--coverage",
                                      "q.qst"},
             std::vector<std::string>{"--text", "--walk", "5", "--seeds", "1-2", "q.qst"},
         }) {
        const test::TProgramOutcome bad = test::RunPlayer(args, root_);
        EXPECT_EQ(bad.status, 2) << args[1];
        // Just the program's name in front is compared, so the wording of the messages may change
        // freely.
        EXPECT_TRUE(bad.err.starts_with("lumbrix: ")) << bad.err;
    }
}

} // namespace
