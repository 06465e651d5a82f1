#include "engine/moxLog.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

TEST(EngineLog, AppendsLinesAndStartsAfresh) {
    const fs::path path = fs::temp_directory_path() / "lumbrix_log_test.log";
    TmoxLog log;
    log.SetPath(path);
    log.LogString("old");
    log.Restart();
    log.LogString("first");
    log.Log("%s %d: %x", "line", 2, 255);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\r\nline 2: ff\r\n");
    fs::remove(path);
}

// A log sent to a pipe or a device is written there and never removed:
// starting afresh must not take /dev/null away from the whole machine (the
// pipe stands in for the device here, which a failing test would delete).
TEST(EngineLog, StartingAfreshLeavesPipesAndDevicesInPlace) {
    const fs::path fifo = fs::temp_directory_path() / "lumbrix_log_test.fifo";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TmoxLog log;
    log.SetPath(fifo);
    log.Restart();
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::remove(fifo);
}

TEST(EngineLog, WriteFailuresAreIgnored) {
    TmoxLog log;
    log.SetPath(fs::temp_directory_path() / "lumbrix_no_such_folder" / "x" / "engine.log");
    EXPECT_NO_THROW(log.LogString("lost"));
    log.SetPath({});
    EXPECT_NO_THROW(log.Log("%d", 1));
}

TEST(EngineLog, StateFolderFollowsTheXdgRules) {
    EXPECT_EQ(TmoxLog::StateFolderPath("/x/state", "/home/u"),
              fs::path("/x/state/lumbrix/lumbrix.log"));
    EXPECT_EQ(TmoxLog::StateFolderPath(nullptr, "/home/u"),
              fs::path("/home/u/.local/state/lumbrix/lumbrix.log"));
    // A relative XDG path is invalid and ignored.
    EXPECT_EQ(TmoxLog::StateFolderPath("rel", "/home/u"),
              fs::path("/home/u/.local/state/lumbrix/lumbrix.log"));
    EXPECT_EQ(TmoxLog::StateFolderPath("", "/home/u"),
              fs::path("/home/u/.local/state/lumbrix/lumbrix.log"));
}

} // namespace
