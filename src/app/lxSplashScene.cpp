/*
 * Takes the logo through a flash, a hold and a fade, then switches to the scene "main". Load sets
 * the positions and starting values; Update counts alpha_ down from 255 twice, with flash_ telling
 * the two passes apart and delay_ holding the pause between them; Render draws what they left.
 */
#include "app/lxSplashScene.h"

#include "engine/fonts/moxFontPool.h"
#include "engine/moxCore.h"
#include "engine/scenes/moxApplication.h"
#include "gui/lxSkinLooks.h"
#include "lumbrix_build.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

// Halves go to the even neighbour, as everywhere the player rounds.
int Round(float value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TlxSplashScene::TlxSplashScene(TmoxApplication& application, const TlxSkin& skin,
                               TlxDefaultLook& defaults, bool exe_mode)
    : TlxScene(application, skin, defaults), exe_mode_(exe_mode) {}

TlxSplashScene::~TlxSplashScene() = default;

void TlxSplashScene::Load() {
    const TlxSplashLook look = ReadSplashLook(Skin(), Defaults());
    background_ = look.BgColor;
    const TlxSkinSprite& piece = look.Logo;
    logo_ = std::make_unique<TmoxSprite>(
        piece.Texture, static_cast<float>(piece.TexX), static_cast<float>(piece.TexY),
        static_cast<float>(piece.Width), static_cast<float>(piece.Height));
    logo_->SetBlendMode(bmColorAdd);
    const auto screen_width = static_cast<float>(gCore->ScreenWidth());
    const auto screen_height = static_cast<float>(gCore->ScreenHeight());
    logo_x_ = Round(screen_width / 2 - logo_->Width() / 2);
    logo_y_ = Round(screen_height / 2 - logo_->Height() / 2);
    flash_ = true;
    alpha_ = 255;
    delay_ = 0;
    speed_ = kFlashSpeed;

    version_text_ = look.OwnLogo ? std::string("Lumbrix ") + kLumbrixVersion : kLumbrixVersion;
    // A font that cannot be made costs only the version text: version_font_ stays null and
    // ShowsVersion answers false.
    try {
        version_font_ = LoadFont(kVersionFontSpec, true);
    } catch (const EmoxFontError& error) {
        gCore->Log("Can't make the font %s: %s", kVersionFontSpec, error.what());
    }
    if (version_font_) {
        version_font_->SetColor(look.VersionColor);
        const TmoxTextSize size = version_font_->Measure(version_text_);
        version_x_ = Round(screen_width - static_cast<float>(Round(size.Width)) - 3);
        version_y_ = Round(screen_height - static_cast<float>(Round(size.Height)) - 3);
    }
}

void TlxSplashScene::Unload() {
    logo_.reset();
    version_font_.reset();
}

void TlxSplashScene::Update(float seconds) {
    // The frame that uses up the delay does nothing else; the fade starts with the next one.
    if (delay_ > 0) {
        delay_ -= seconds;
        return;
    }
    // At 1200 units a second the flash lasts 255 / 1200, about 0.21 s; at 300 the fade lasts 0.85
    // s. The floor of 0 keeps a long frame from putting a negative value into the packed colour.
    alpha_ = std::max(0.0f, alpha_ - seconds * speed_);
    const auto a = static_cast<TmoxColor>(Round(alpha_));
    if (flash_) {
        if (logo_)
            logo_->SetColor(0xFF000000 | (a << 16) | (a << 8) | a);
        // The rounded value is tested, so a phase ends once alpha_ is down to 0.5.
        if (a == 0) {
            flash_ = false;
            if (logo_) {
                logo_->SetBlendMode(bmDefault);
                logo_->SetColor(0xFFFFFFFF);
            }
            alpha_ = 255;
            delay_ = kHoldSeconds;
            speed_ = kFadeSpeed;
        }
        return;
    }
    // In the fade the colour stays white and only the alpha byte falls, unlike the flash, which
    // dims the three colour bytes at full alpha.
    if (logo_)
        logo_->SetColor((a << 24) | 0x00FFFFFF);
    if (a == 0)
        Application().SwitchTo("main"); // unloads this scene: nothing may follow
}

void TlxSplashScene::Render() {
    gCore->Clear(background_);
    if (logo_)
        logo_->Render(static_cast<float>(logo_x_), static_cast<float>(logo_y_));
    if (ShowsVersion())
        version_font_->Render(version_text_, static_cast<float>(version_x_),
                              static_cast<float>(version_y_));
}

} // namespace lumbrix
