#pragma once
// The first scene after start-up: the logo in the middle of the screen with
// a short flash, held for a second and faded out; then the main scene takes
// over. The skin's "splash" element may give the colours and a logo of the
// quest's own. Keys and clicks do nothing here.

#include "app/lxScene.h"
#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "engine/render/moxSprites.h"

#include <memory>
#include <string>

namespace lumbrix {

class TlxSplashScene : public TlxScene {
public:
    static constexpr const char* kVersionFontSpec = "sans[12]";
    static constexpr float kFlashSpeed = 1200; // alpha units a second
    static constexpr float kFadeSpeed = 300;
    static constexpr float kHoldSeconds = 1;

    // `exe_mode`: the quest travels inside the program file, whose version
    // is then not the player's to show.
    TlxSplashScene(TmoxApplication& application, const TlxSkin& skin, TlxDefaultLook& defaults,
                   bool exe_mode);
    ~TlxSplashScene() override;

    void Load() override;
    void Unload() override;
    void Update(float seconds) override;
    void Render() override;

    // What is shown, while loaded.
    const TmoxSprite* Logo() const { return logo_.get(); }
    int LogoX() const { return logo_x_; }
    int LogoY() const { return logo_y_; }
    TmoxColor BackgroundColor() const { return background_; }
    const std::string& VersionText() const { return version_text_; }
    int VersionX() const { return version_x_; }
    int VersionY() const { return version_y_; }
    bool ShowsVersion() const { return !exe_mode_ && version_font_ != nullptr; }

private:
    const bool exe_mode_;
    TmoxColor background_ = 0;
    std::unique_ptr<TmoxSprite> logo_;
    int logo_x_ = 0;
    int logo_y_ = 0;
    bool flash_ = true; // the first phase: the logo washed to white settles
    float alpha_ = 255;
    float delay_ = 0;
    float speed_ = kFlashSpeed;
    ImoxFontRef version_font_;
    std::string version_text_;
    int version_x_ = 0;
    int version_y_ = 0;
};

} // namespace lumbrix
