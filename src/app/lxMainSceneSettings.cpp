// The main scene under the reader's settings: the theme over the skin's
// look, the text's size, spacing and colours, the scrolling speed, the
// volumes and the screen mode; the settings screen and the sheet of the keys.

#include "app/lxKeySheetScene.h"
#include "app/lxMainScene.h"
#include "app/lxSettingsScene.h"
#include "engine/moxCore.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/lxTheme.h"
#include "gui/moxMenu.h"

namespace lumbrix {
namespace {

// Scrolls this fast end within a frame.
constexpr int kInstantScrollSpeed = 1 << 24;

int ScaledSpeed(int speed, float factor) {
    if (factor <= 0)
        return kInstantScrollSpeed;
    return std::max(1, static_cast<int>(static_cast<float>(speed) * factor));
}

} // namespace

void TlxMainScene::ApplySettings(const std::optional<TlxReaderSettings>& before) {
    if (!pane_)
        return;
    const TlxReaderSettings& settings = store_->Settings();
    const TlxTheme* theme = ThemeOf(settings.Theme);

    text_look_.SetTextScale(settings.TextScale());
    text_look_.SetLineSpacing(settings.LineSpacingFactor());
    text_look_.SetBackground(theme ? std::optional<TmoxColor>(theme->Background) : std::nullopt);

    look_ = skin_look_;
    if (theme) {
        look_ = ThemedMainLook(skin_look_, *theme);
        // The theme's buttons grow with the text.
        if (ImoxFramedButtonViewRef view =
                ThemeButtonView(*theme, text_look_.Font(skin_look_.TextFont)))
            look_.ButtonView = std::move(view);
    }
    if (pane_->ButtonView() != look_.ButtonView)
        pane_->SetButtonView(look_.ButtonView);
    for (TmoxMenu* menu : {system_menu_, inventory_menu_})
        menu->SetStyle(look_.MenuStyle);
    pane_->SetFocusRingColor(theme ? theme->FocusRing : TlxTextPane::kDefaultFocusRingColor);
    pane_->SetScrollBarColor(theme ? theme->ScrollBar : TmoxTextPane::kDefaultScrollBarColor);
    pane_->SetTextLook(text_look_.IsPlain() ? nullptr : &text_look_);

    const float factor = settings.ScrollFactor();
    pane_->SetAutoScrollSpeed(ScaledSpeed(TmoxTextPane::kDefaultAutoScrollSpeed, factor));
    pane_->SetPageScrollSpeed(ScaledSpeed(TmoxTextPane::kDefaultPageScrollSpeed, factor));

    if (gCore) {
        gCore->Sound().SetReaderVolumes(static_cast<float>(settings.MusicVolume) / 100,
                                        static_cast<float>(settings.SoundVolume) / 100);
        // The screen mode follows the reader's change only: a run in a
        // window stays so until the reader asks.
        if (before && before->FullScreen != settings.FullScreen)
            gCore->SetWindowed(settings.FullScreen == 0);
    }
    ApplySpeech(before);
}

void TlxMainScene::ChangeSettings(const TlxReaderSettings& settings) {
    const TlxReaderSettings before = store_->Settings();
    if (!store_->Change(settings) && gCore)
        gCore->LogString(store_->Problem());
    ApplySettings(before);
}

void TlxMainScene::OpenSettings() {
    if (!settings_scene_ || Child())
        return;
    settings_scene_->Show(store_->Settings(),
                          [this](const TlxReaderSettings& settings) { ChangeSettings(settings); });
    OpenChild(settings_scene_.get());
}

void TlxMainScene::OpenKeySheet() {
    if (!key_sheet_ || Child())
        return;
    key_sheet_->Show(KeySheetLines());
    OpenChild(key_sheet_.get());
}

} // namespace lumbrix
