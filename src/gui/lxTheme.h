#pragma once
// The reader's themes: overrides of a skin's look of the main scene. A theme
// recolours the screen behind the text and the text pane, the choice buttons
// (plain ones in the theme's colours, as high as their font needs) and the
// menus, and gives the focus ring and the scroll bar their colours. The
// quest's own look is no theme: the skin's stands as it is.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/lxSkinLooks.h"
#include "gui/moxButtonState.h"
#include "gui/moxFramedButtonView.h"
#include "gui/moxMenuStyle.h"

#include <array>
#include <cstdint>

namespace lumbrix {

enum TlxThemeKind : std::uint8_t {
    tkQuest = 0, // the skin's own look
    tkLight = 1,
    tkSepia = 2,
    tkDark = 3,
    tkHighContrast = 4,
};
inline constexpr int kThemeCount = 5;

struct TlxTheme {
    TmoxColor Background = 0;
    std::array<TmoxColor, kButtonStateCount> ButtonFill{};
    std::array<TmoxColor, kButtonStateCount> ButtonText{};
    TmoxColor ButtonBorder = 0;
    TmoxMenuStyle Menu;
    TmoxColor FocusRing = 0;
    TmoxColor ScrollBar = 0;
};

// Null for tkQuest and for codes that name no theme.
const TlxTheme* ThemeOf(int kind);

// Buttons in the theme's colours, set in `font`, with room around it.
ImoxFramedButtonViewRef ThemeButtonView(const TlxTheme& theme, ImoxFontRef font);

// The skin's look of the main scene under the theme: its background, the
// pane's own ground, the choice buttons (in the skin's text font) and the
// menus are the theme's; the layout, the fonts and the pictures stay.
TlxMainLook ThemedMainLook(const TlxMainLook& skin_look, const TlxTheme& theme);

} // namespace lumbrix
