// The window walker: it plays our demos through the window's screen, under
// the offscreen video driver, and what it records there replays in the
// terminal.

#include "playerRun.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(LUMBRIX_SOURCE_DIR) / "examples";

TEST(WindowWalk, PlaysTheDemosWithoutErrorsAndItsRecordReplays) {
    const lumbrix::test::TempFolder root("windowwalk");
    const fs::path record = root / "walk.rec";
    for (const char* demo : {"demo/demo.qst", "demo-en/demo.qst", "buttons/buttons.qst"}) {
        fs::remove(record);
        const lumbrix::test::TProgramOutcome walk = lumbrix::test::RunPlayer(
            {"--walk", "60", "--seed", "2", "--record", record.string(),
             (kExamples / demo).string()},
            root, "", {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(walk.status, 0) << demo << "\n" << walk.err;
        // A step a line, then the summary.
        EXPECT_TRUE(walk.out.starts_with("» > ")) << walk.out;
        const std::size_t summary = walk.out.rfind("» Прогулка: шагов ");
        ASSERT_NE(summary, std::string::npos) << demo << "\n" << walk.out;
        EXPECT_NE(walk.out.find("ошибок квеста 0,", summary), std::string::npos) << demo << "\n"
                                                                                 << walk.out;

        // The answers the window took play the same game in the terminal.
        const std::string text = lumbrix::test::ReadFileText(record);
        EXPECT_NE(text.find("\nseed 2\n"), std::string::npos) << text;
        const lumbrix::test::TProgramOutcome replay =
            lumbrix::test::RunPlayer({"--replay", record.string()}, root);
        EXPECT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(replay.out.find("Ответ не принят"), std::string::npos) << demo << "\n"
                                                                         << text << replay.out;
        EXPECT_EQ(replay.out.find("Квест изменился"), std::string::npos) << replay.out;
        if (walk.out.find("квест завершён: да\n") != std::string::npos) {
            EXPECT_TRUE(replay.out.ends_with("» Конец игры.\n")) << demo << "\n" << replay.out;
        }
    }
    // The walks saved in a scratch folder, not beside the demos.
    EXPECT_FALSE(fs::exists(kExamples / "demo" / "demo.sav"));
    EXPECT_FALSE(fs::exists(kExamples / "demo" / "demo.s01"));
}

} // namespace
