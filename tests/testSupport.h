#pragma once
// Small helpers the test programs share: per-test scratch names and folders,
// and reading a whole file back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace lumbrix::test {

// Points XDG_CONFIG_HOME and XDG_DATA_HOME (for this process and the
// programs it starts) at folders under `root`: a player a test starts reads
// and writes none of the reader's own settings or saves.
inline void UseScratchUserFolders(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
}

// A path in the temporary folder named after the running test, so that tests
// run side by side by ctest never share a file: "lumbrix_<prefix>_<test><suffix>".
inline std::filesystem::path PerTestPath(std::string_view prefix, std::string_view suffix = {}) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::filesystem::temp_directory_path() /
           ("lumbrix_" + std::string(prefix) + "_" + test + std::string(suffix));
}

// A folder of its own for the running test, made empty at construction and
// removed with everything in it at destruction. Named after the tag, the
// test and the process, so tests run side by side never share one.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? info->name() : "none";
        for (char& c : test)
            if (c == '/')
                c = '_';
        path_ = std::filesystem::temp_directory_path() /
                ("lumbrix_" + std::string(tag) + "_" + test + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace lumbrix::test
