#pragma once
// What the scenes take from a skin: the "main", "splash" and "saveload"
// elements read into plain records, every missing or unusable value replaced
// by its default (the player's own look where the skin names no resource).

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"
#include "gui/moxFramedButtonView.h"
#include "gui/moxMenuAnchor.h"
#include "gui/moxMenuStyle.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lumbrix {

// A picture button from the skin: its four frames from the sprite's cell on.
struct TlxSkinButton {
    TlxSkinSprite Sprite;
    float X = 0;
    float Y = 0;
};

// Where a menu opens: the anchor point and how the menu lines up with it.
struct TlxSkinMenuPlace {
    float X = 0;
    float Y = 0;
    TmoxMenuAnchor Datum = maTL;
};

struct TlxSkinDecoration {
    TlxSkinSprite Sprite;
    float X = 0;
    float Y = 0;
    bool FlipX = false;
    bool FlipY = false;
};

// The main scene.
struct TlxMainLook {
    TmoxColor BgColor = 0;
    // A ground of its own under the text pane (a reader's theme gives one).
    std::optional<TmoxColor> PaneColor;
    // The text pane.
    ImoxFontRef TextFont;
    ImoxFramedButtonViewRef ButtonView;
    float PaneLeft = 20;
    float PaneTop = 10;
    float PaneWidth = 0;
    float PaneHeight = 0;
    std::uint8_t ButtonAlign = 0; // alignment codes: 0 left, 1 right, 2 centre
    std::uint8_t ButtonTextAlign = 0;
    // Menus.
    ImoxFontRef MenuFont;
    TmoxMenuStyle MenuStyle;
    std::optional<TlxSkinButton> SystemButton;
    std::optional<TlxSkinButton> InventoryButton;
    std::optional<TlxSkinMenuPlace> SystemMenu;
    std::optional<TlxSkinMenuPlace> InventoryMenu;
    // Indicators: a timer runs, a key is awaited, more text can be scrolled.
    TlxSkinSprite TimerIcon;
    TlxSkinSprite AnyKeyIcon;
    TlxSkinSprite ScrollIcon;
    std::vector<TlxSkinDecoration> Decorations;
};

struct TlxSplashLook {
    TmoxColor BgColor = 0;
    TmoxColor VersionColor = 0xFFEE9A00;
    TlxSkinSprite Logo;
    bool OwnLogo = false; // the skin's, not the built-in one
};

struct TlxSaveLoadLook {
    static constexpr float kBackButtonX = 700;
    static constexpr float kBackButtonY = 55;

    TmoxColor BgColor = 0xC0000000;
    TmoxColor CaptionColor = 0xFFFFBB4F;
    ImoxFontRef CaptionFont;
    ImoxFramedButtonViewRef ButtonView;
    TlxSkinButton BackButton;
};

TlxMainLook ReadMainLook(const TlxSkin& skin, TlxDefaultLook& defaults);
TlxSplashLook ReadSplashLook(const TlxSkin& skin, TlxDefaultLook& defaults);
TlxSaveLoadLook ReadSaveLoadLook(const TlxSkin& skin, TlxDefaultLook& defaults);

// A sprite spec with posx and posy: nothing when the sprite is unusable.
std::optional<TlxSkinButton> ReadSkinButton(const TlxSkin& skin, const pugi::xml_node& node);

} // namespace lumbrix
