// Every test of the player keeps the user's data and settings folders in a
// scratch folder of its own: saves and the place to go on from never reach
// the real ones, and no test finds another's.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class ScratchHome : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("lumbrix_home_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

const auto* const kScratchHome = ::testing::AddGlobalTestEnvironment(new ScratchHome);

} // namespace
