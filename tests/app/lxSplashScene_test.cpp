// The splash scene: the logo's flash, hold and fade, the switch to the main
// scene, the version text and a quest's own logo from its skin.

#include "app/lxSplashScene.h"
#include "engine/fontTestData.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/scenes/moxApplication.h"
#include "lumbrix_build.h"
#include "testSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace lumbrix;

namespace {

// A target for the switch at the end of the splash. It draws nothing, so the tests need no real
// main scene.
class MainStub : public TmoxScene {
public:
    using TmoxScene::TmoxScene;
    void Render() override {}
};

class Splash : public ::testing::Test {
protected:
    void TearDown() override {
        // The splash scene was built with references to skin_ and defaults_, so the application
        // that owns it goes first. Declaring app_ last gives the same order on plain destruction.
        app_.reset();
        std::error_code ec;
        std::filesystem::remove(log_, ec);
    }

    // The splash scene, current and loaded, over a skin of `skin_text`.
    TlxSplashScene& Show(const std::string& skin_text, bool exe_mode = false) {
        // Creating the application also sets up gCore, which the following lines configure. The
        // log path and sound switch are set before InitEngine runs.
        app_ = std::make_unique<TmoxApplication>(800, 600, true, "splash",
                                                 std::make_unique<fake::TPlatform>(world_));
        gCore->SetLogPath(log_);
        gCore->UseSound = false;
        EXPECT_TRUE(gCore->InitEngine());
        EXPECT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        skin_ = TlxSkin::Parse(skin_text, "skin.xml", false);
        skin_->LoadResources();
        auto splash = std::make_unique<TlxSplashScene>(*app_, *skin_, defaults_, exe_mode);
        // The reference is taken before ownership moves to the application. It stays valid until
        // app_ is reset.
        TlxSplashScene& scene = *splash;
        app_->AddScene("splash", std::move(splash));
        // The main scene has to be registered under this name, since the splash switches to it
        // when it ends.
        app_->AddScene("main", std::make_unique<MainStub>(*app_));
        app_->SwitchTo("splash");
        return scene;
    }
    // Draws the scene once; the number of quads drawn.
    int RenderCount(TlxSplashScene& scene) {
        // Earlier draws are dropped so that the sum covers this one frame. One draw may batch
        // several quads, hence the sum of Count rather than the number of draws.
        world_->Draws.clear();
        gCore->Gfx_BeginScene();
        scene.Render();
        gCore->EndScene();
        int quads = 0;
        for (const auto& draw : world_->Draws)
            quads += draw.Count;
        return quads;
    }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::filesystem::path log_ = test::PerTestPath("splash", ".log");
    std::unique_ptr<TlxSkin> skin_;
    TlxDefaultLook defaults_;
    std::unique_ptr<TmoxApplication> app_;
};

TEST_F(Splash, FlashesHoldsFadesAndHandsOverToTheMainScene) {
    TlxSplashScene& scene = Show("<skin><splash bgcolor='FF102030'/></skin>");
    ASSERT_NE(scene.Logo(), nullptr);
    EXPECT_EQ(scene.Logo()->Width(), 411);
    // Centred; a half goes to the even neighbour.
    EXPECT_EQ(scene.LogoX(), 194);
    EXPECT_EQ(scene.LogoY(), 200);
    EXPECT_EQ(scene.Logo()->BlendMode(), bmColorAdd);

    const float step = 1.0f / 120;
    float time = 0;
    // Stops at the given time or as soon as the splash is no longer current, so that time
    // afterwards also tells when the switch happened.
    const auto run_until = [&](float until) {
        while (time < until && app_->CurrentSceneName() == "splash") {
            scene.Update(step);
            time += step;
        }
    };
    run_until(0.1f);
    // Washed towards white, settling as the flash fades.
    const TmoxColor flash = scene.Logo()->Color();
    EXPECT_EQ(flash >> 24, 0xFFu);
    // The colour added falls by 1200 units a second: 0.1 s takes off 120 and leaves about 135. At
    // that rate 255 is used up after 0.2125 s, the length of the flash.
    EXPECT_NEAR(static_cast<int>(flash & 0xFF), 255 - 120, 3);
    EXPECT_EQ(flash & 0xFF, (flash >> 8) & 0xFF);

    run_until(0.5f);
    // At 0.5 s the flash is over and the hold has begun: normal blending, full white, opaque.
    EXPECT_EQ(scene.Logo()->BlendMode(), bmDefault);
    EXPECT_EQ(scene.Logo()->Color(), 0xFFFFFFFFu);

    run_until(1.6f);
    const TmoxColor fading = scene.Logo()->Color();
    EXPECT_EQ(fading & 0xFFFFFF, 0xFFFFFFu);
    // The fade starts at 0.2125 + 1 = 1.2125 s and takes 300 units of alpha a second. At 1.6 s
    // that is 116.25 gone and about 139 left; one step is worth 2.5, which the tolerance covers.
    EXPECT_NEAR(static_cast<int>(fading >> 24), 255 - 300 * (1.6 - 1.2125), 6);

    // Three seconds is just an upper limit. The loop ends at the switch, near 0.2125 + 1 + 0.85 =
    // 2.0625 s, where 0.85 is 255 / 300.
    run_until(3);
    EXPECT_EQ(app_->CurrentSceneName(), "main");
    EXPECT_NEAR(time, 0.2125 + 1 + 0.85, 0.03);
    // The scene object still exists in the application, so the reference may be used, but leaving
    // it has unloaded it.
    EXPECT_FALSE(scene.Loaded());
}

TEST_F(Splash, KeysAndClicksDoNotCutItShort) {
    TlxSplashScene& scene = Show("<skin/>");
    for (const std::int32_t type : {etKeyDown, etButtonDown, etButtonUp}) {
        TmoxInputEvent event;
        event.Type = type;
        event.Key = type == etKeyDown ? 0x1B : mbLeft;
        scene.ProcessEvent(event);
    }
    // 0.05 s is well inside the flash, so additive blending shows that the input neither ended the
    // splash nor skipped a phase.
    scene.Update(0.05f);
    EXPECT_EQ(app_->CurrentSceneName(), "splash");
    EXPECT_EQ(scene.Logo()->BlendMode(), bmColorAdd);
}

TEST_F(Splash, TheVersionTextAndTheQuestsOwnLogo) {
    const std::string version = kLumbrixVersion;
    // In exe mode the text is still set but not shown. The last row has a logo of zero width,
    // which counts as no logo: the built-in one of 411 pixels and the bare version text come back.
    const struct {
        std::string skin;
        bool exe_mode;
        std::string text;
        bool shown;
        float logo_width;
    } cases[] = {
        {"<skin/>", false, version, true, 411},
        {"<skin/>", true, version, false, 411},
        // A logo of the quest's own: the version says whose it is.
        {"<skin><resources><texture name='t' file='lumx_texture.png'/></resources>"
         "<splash><logo tex='t' tx='0' ty='0' width='100' height='50'/></splash></skin>",
         false, "Lumbrix " + version, true, 100},
        {"<skin><resources><texture name='t' file='lumx_texture.png'/></resources>"
         "<splash><logo tex='t' tx='0' ty='0' width='0' height='50'/></splash></skin>",
         false, version, true, 411},
    };
    int drawn_with_version = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        TlxSplashScene& scene = Show(c.skin, c.exe_mode);
        EXPECT_EQ(scene.VersionText(), c.text);
        EXPECT_EQ(scene.ShowsVersion(), c.shown);
        EXPECT_EQ(scene.Logo()->Width(), c.logo_width);
        // At the bottom right, 3 pixels in.
        EXPECT_GT(scene.VersionX(), 700);
        EXPECT_LT(scene.VersionX(), 800 - 3);
        EXPECT_GT(scene.VersionY(), 570);
        const int quads = RenderCount(scene);
        // Just the rows with the bare version are counted, because the prefixed text has more
        // characters and would give another number of quads.
        if (c.shown && c.text == version) {
            drawn_with_version = quads;
        } else if (!c.shown) {
            EXPECT_EQ(quads, 1); // the logo alone
        }
        EXPECT_EQ(world_->Clears.back(), 0u);
        // The next round builds a new application, so the old one is taken down first, then the
        // skin its scene referred to, and last the default look is emptied for reuse.
        app_.reset();
        skin_.reset();
        defaults_.Clear();
    }
    // One quad for the logo and one for each character of the version.
    EXPECT_EQ(drawn_with_version, 1 + static_cast<int>(version.size()));
}

} // namespace
