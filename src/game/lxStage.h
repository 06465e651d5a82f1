#pragma once
// What the player's context is given to drive: the text pane, the sound
// device, the window, the resources, the fonts and the menu style. In the
// window these are the engine's and the scene's; the text front end gives a
// pane that reports to its listener, no window, no sound device and no fonts.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"

namespace lumbrix {

class IlxPane;
class IlxResources;
class IlxSoundDevice;
class IlxWindow;

// The colours and indents of the pop-up menus.
struct TlxMenuStyle {
    TmoxColor BgColor = 0xFFFFFFFF;
    TmoxColor BorderColor = 0xFFA0A0A0;
    TmoxColor TextColor = 0xFF000000;
    float HIndent = 2.0f;
    float VIndent = 2.0f;
    TmoxColor SelectionColor = 0xFF0000A0;
    TmoxColor SelectedTextColor = 0xFFFFFFFF;
    TmoxColor DisabledColor = 0xFFC0C0C0;

    bool operator==(const TlxMenuStyle&) const = default;
};

struct TlxStage {
    IlxPane* Pane = nullptr;
    IlxSoundDevice* Sound = nullptr;
    IlxWindow* Window = nullptr;
    IlxResources* Resources = nullptr;
    // Fonts of the text and of the menus; none without a drawing device.
    ImoxFontRef TextFont;
    ImoxFontRef MenuFont;
    TlxMenuStyle MenuStyle;
};

} // namespace lumbrix
