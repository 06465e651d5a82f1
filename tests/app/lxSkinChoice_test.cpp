/*
 * Checks which skin the player wears when a quest brings its own skin file, brings a broken one,
 * or brings none. Each test starts a fresh engine core on a fake platform, with the test pack
 * attached and a scratch folder as its disk resources. A test may write a skin into that folder,
 * then makes the choice and looks at the returned skin and at the messages reported on the way.
 * The core has to exist before the choice is made, because packs and disk folder are both reached
 * through it.
 */
#include "app/lxSkinChoice.h"
#include "base/cp1251.h"
#include "engine/fontTestData.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkinLooks.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;

namespace {

class SkinChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // The core is a global, so one left by an earlier test is dropped before a new one is
        // created.
        gCore.reset();
        CreateCore(800, 600, true, "skin choice", std::make_unique<fake::TPlatform>(world_));
        gCore->SetLogPath(log_path_);
        gCore->UseSound = false;
        ASSERT_TRUE(gCore->InitEngine());
        ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        gCore->Resources().SetDiskFolder(folder_);
    }
    void TearDown() override {
        gCore.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        std::filesystem::remove(log_path_, ec);
    }
    void QuestSkin(const std::string& text) {
        // The mixed-case name is deliberate: the tests below expect the file to be found although
        // the error message spells it skin.xml.
        std::ofstream(folder_ / "Skin.XML", std::ios::binary) << text;
    }
    std::unique_ptr<TlxSkin> Choose(bool packed = false) {
        return ChooseSkin(packed, [this](const std::string& message) {
            // Messages arrive in CP1251 and are converted here, so the tests can compare them with
            // UTF-8 literals.
            messages_.push_back(cp1251::ToUtf8(message));
        });
    }
    // The default skin is the one with the pack's dark ground.
    static bool IsDefault(const TlxSkin& skin) {
        TlxDefaultLook defaults;
        // Recognises the default skin by its background colour alone. A quest skin used in these
        // tests must therefore not set this same colour.
        return ReadMainLook(skin, defaults).BgColor == 0xFF16140F;
    }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::filesystem::path log_path_ = test::PerTestPath("skinchoice", ".log");
    std::filesystem::path folder_ = test::PerTestPath("skinchoice");
    std::vector<std::string> messages_;
};

TEST_F(SkinChoice, WithoutAQuestSkinThePacksDefaultSkinIsWorn) {
    const auto skin = Choose();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(IsDefault(*skin));
    EXPECT_TRUE(messages_.empty());
    // Textures and button views are looked up after this call, which shows that the chosen skin's
    // resources really load from the pack.
    skin->LoadResources();
    EXPECT_NE(skin->GetTexture("lumx"), nullptr);
    EXPECT_NE(skin->GetButtonView("choice"), nullptr);
}

TEST_F(SkinChoice, TheQuestsOwnSkinIsWornAsItIs) {
    QuestSkin("<skin><screen width='640' height='480'/></skin>");
    const auto skin = Choose();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ScreenWidth(), 640);
    EXPECT_FALSE(IsDefault(*skin));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SkinChoice, AnEmptyOrBrokenQuestSkinIsReportedAndTheDefaultWorn) {
    // Three ways to be unusable: no bytes, a screen tag left unclosed, and a byte order mark with
    // nothing after it. All three give the same message.
    for (const char* text : {"", "<skin><screen></skin>", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(text);
        // The list outlives one round of the loop, so without clearing it the second round would
        // compare two messages with one.
        messages_.clear();
        QuestSkin(text);
        const auto skin = Choose();
        ASSERT_NE(skin, nullptr);
        EXPECT_TRUE(IsDefault(*skin));
        EXPECT_EQ(messages_, std::vector<std::string>{"Ошибка: skin.xml пуст или испорчен."});
    }
}

TEST_F(SkinChoice, APackedQuestTakesItsSkinFromThePacksOnly) {
    QuestSkin("<skin><screen width='640'/></skin>");
    const auto skin = Choose(true);
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(IsDefault(*skin));
}

TEST_F(SkinChoice, WithoutTheDefaultSkinThePlayerCannotStart) {
    // With the packs gone and no quest skin on disk, nothing is left to fall back to, and the
    // result is a null pointer plus one message.
    gCore->DetachAllPacks();
    EXPECT_EQ(Choose(), nullptr);
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Скин по-умолчанию не найден. Как это могло произойти?"});
}

} // namespace
