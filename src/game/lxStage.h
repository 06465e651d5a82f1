#pragma once
// What the player's context is given to drive: the text pane, the sound
// device, the window, the resources, the fonts, the menu style and the looks
// of text buttons. In the window these are the engine's, the skin's and the
// scene's; the text front end gives a pane that reports to its listener, no
// window, no sound device and no fonts.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/moxFramedButtonView.h"
#include "gui/moxMenuStyle.h"

#include <functional>
#include <string_view>

namespace lumbrix {

class IlxPane;
class IlxResources;
class IlxSoundDevice;
class IlxWindow;

// The skin's button looks by style name (its button frames): the look of
// that name, compared without regard to letter case, or none when the skin
// has no look of that name. It is not asked for the empty name.
using TlxButtonViewLookup = std::function<ImoxFramedButtonViewRef(std::string_view style)>;

struct TlxStage {
    IlxPane* Pane = nullptr;
    IlxSoundDevice* Sound = nullptr;
    IlxWindow* Window = nullptr;
    IlxResources* Resources = nullptr;
    // Fonts of the text and of the menus; none without a drawing device.
    ImoxFontRef TextFont;
    ImoxFontRef MenuFont;
    TmoxMenuStyle MenuStyle;
    // Text buttons take the skin's look of their style, and this one when the
    // skin has none; without either they cannot be made.
    TlxButtonViewLookup ButtonViews;
    ImoxFramedButtonViewRef DefaultButtonView;
};

} // namespace lumbrix
