#pragma once
// Small helpers the test programs share: per-test scratch names and reading
// a whole file back.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace lumbrix::test {

// A path in the temporary folder named after the running test, so that tests
// run side by side by ctest never share a file: "lumbrix_<prefix>_<test><suffix>".
inline std::filesystem::path PerTestPath(std::string_view prefix, std::string_view suffix = {}) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::filesystem::temp_directory_path() /
           ("lumbrix_" + std::string(prefix) + "_" + test + std::string(suffix));
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace lumbrix::test
