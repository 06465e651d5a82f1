#pragma once
// Frames the pixel tests check, written out for a reader to look at: when
// LUMBRIX_SHOTS names a folder, every frame a test reads back is saved there
// as "<suite>.<test>.png" (then "<suite>.<test>-2.png" and on for later frames).
// Also the one place that decides whether a missing OpenGL context skips a
// test (a developer's own run) or fails it (./test sets LUMBRIX_REQUIRE_GL).

#include "engine/platform/moxPngWriter.h"
#include "engine/render/moxImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace lumbrix::test {

inline bool GLRequired() {
    const char* value = std::getenv("LUMBRIX_REQUIRE_GL");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// Writes `frame` under LUMBRIX_SHOTS; `label` (optional) is added to the name.
inline void SaveShot(const TmoxImage& frame, const std::string& label = {}) {
    const char* folder = std::getenv("LUMBRIX_SHOTS");
    if (folder == nullptr || *folder == '\0' || frame.Empty())
        return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (!label.empty())
        name += "-" + label;
    static std::map<std::string, int> taken;
    const int count = ++taken[name];
    if (count > 1)
        name += "-" + std::to_string(count);
    const auto png = EncodePng(frame);
    if (!png)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(std::filesystem::path(folder) / (name + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()),
              static_cast<std::streamsize>(png->size()));
}

} // namespace lumbrix::test

// Ends a test that needs OpenGL when none can be had here: a skip, or a
// failure when LUMBRIX_REQUIRE_GL is set.
#define LUMBRIX_NO_GL(reason)                                                                      \
    do {                                                                                           \
        if (::lumbrix::test::GLRequired())                                                         \
            FAIL() << (reason);                                                                    \
        GTEST_SKIP() << (reason);                                                                  \
    } while (false)
