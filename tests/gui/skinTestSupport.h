#pragma once
// Skin files for the skin tests: the engine on the fake platform (its
// textures have sizes but no pixels) with the resource pack attached, and a
// scratch folder holding a skin file beside a picture and a small font.

#include "engine/fontTestData.h"
#include "engine/imageBuilder.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lumbrix::guitest {

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCore.reset();
        CreateCore(800, 600, true, "skin test", std::make_unique<fake::TPlatform>(world_));
        gCore->SetLogPath(log_path_);
        gCore->UseSound = false;
        ASSERT_TRUE(gCore->InitEngine());
        ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(folder_);
        WriteFile(folder_ / "pic.png", test::MakePng(64, 32, test::Pixels(64, 32, [](int, int) {
                                                         return 0xFF808080u;
                                                     })));
        WriteFile(folder_ / "wide.png", test::MakePng(128, 16, test::Pixels(128, 16, [](int, int) {
                                                          return 0xFF808080u;
                                                      })));
        // Beside the quest's folder, readable but not the skin's to name.
        WriteFile(root_ / "outside.png",
                  test::MakePng(8, 8, test::Pixels(8, 8, [](int, int) { return 0xFF000000u; })));
        for (const char* file : {"tiny.fnt", "tiny.png", "duplicate.fnt"})
            std::filesystem::copy_file(fonttest::DataDir() / file, folder_ / file);
    }
    void TearDown() override {
        defaults_.Clear();
        gCore.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::remove(log_path_, ec);
    }

    static void WriteFile(const std::filesystem::path& path, const test::ImageBytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Writes the skin file and loads it with its resources; null when refused.
    std::unique_ptr<TlxSkin> Skin(const std::string& xml, bool resources = true) {
        const std::filesystem::path file = folder_ / "skin.xml";
        std::ofstream(file, std::ios::binary) << xml;
        auto skin = TlxSkin::Load(file.string(), false);
        if (skin && resources)
            skin->LoadResources();
        return skin;
    }
    std::string LogText() const { return test::ReadFileText(log_path_); }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::filesystem::path log_path_ = test::PerTestPath("skin", ".log");
    std::filesystem::path root_ = test::PerTestPath("skin");
    std::filesystem::path folder_ = root_ / "quest";
    TlxDefaultLook defaults_;
};

} // namespace lumbrix::guitest
