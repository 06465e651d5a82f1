#include "base/dataFolder.h"
#include "testSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// A program finds its data beside itself first, then in the installed data
// folder, which lies beside the program's folder under the same prefix.
TEST(DataFolder, BesideTheProgramFirstThenTheInstalledFolder) {
    const fs::path prefix = test::PerTestPath("data");
    const fs::path bin = prefix / "bin";
    const fs::path data = InstalledDataFolder(bin);
    EXPECT_TRUE(data.string().starts_with(prefix.string() + "/")) << data;
    fs::remove_all(prefix);
    fs::create_directories(bin);
    fs::create_directories(data);

    EXPECT_EQ(FindDataFile(bin, "lumbrix.pak"), fs::path());
    std::ofstream(data / "lumbrix.pak") << "x";
    EXPECT_EQ(FindDataFile(bin, "lumbrix.pak"), data / "lumbrix.pak");
    std::ofstream(bin / "lumbrix.pak") << "x";
    EXPECT_EQ(FindDataFile(bin, "lumbrix.pak"), bin / "lumbrix.pak");
    EXPECT_EQ(FindDataFile(fs::path(), "lumbrix.pak"), fs::path());
    fs::remove_all(prefix);
}

TEST(DataFolder, TheReadersSettingsFollowXdgConfigHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    for (const Case& c : {
             Case{"/cfg", "/home/ann", "/cfg/lumbrix"},
             Case{nullptr, "/home/ann", "/home/ann/.config/lumbrix"},
             Case{"", "/home/ann", "/home/ann/.config/lumbrix"},
             // A relative value is as good as none.
             Case{"cfg", "/home/ann", "/home/ann/.config/lumbrix"},
             Case{nullptr, nullptr, ""},
         }) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(UserConfigFolder(c.xdg, c.home), fs::path(c.folder));
    }
}

} // namespace
