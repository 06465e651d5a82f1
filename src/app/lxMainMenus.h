#pragma once
// The menus of the main scene: the system menu's items with their captions,
// and the host's inventory and action menus turned into menu items.

#include "game/lxHostTypes.h"
#include "gui/moxMenuItem.h"

#include <functional>

namespace lumbrix {

// The system menu's items (Reload only in debug mode, Undo only when the
// quest allows it, else null).
struct TlxSystemMenuItems {
    TmoxMenuItem* Reload = nullptr;
    TmoxMenuItem* Undo = nullptr;
    TmoxMenuItem* Restart = nullptr;
    TmoxMenuItem* Load = nullptr;
    TmoxMenuItem* Settings = nullptr;
    TmoxMenuItem* Log = nullptr;
    TmoxMenuItem* Mute = nullptr;
    TmoxMenuItem* Exit = nullptr;
};

// [Reload,] [Undo,] Restart, Load, a separator, Settings, Log, Mute (a check
// item), a separator, Exit; Undo, Restart and Load start disabled.
TlxSystemMenuItems FillSystemMenu(TmoxMenuItem& root, bool debug, bool undo = false);

// Captions of the Log item while not logging and while logging.
const std::string& StartLogCaption();
const std::string& StopLogCaption();

// Puts the host's menu under `root` (emptied first): submenus become items
// with sub-items, disabled entries disabled items; choosing a leaf calls
// `choose` with its path from the top level.
using TlxMenuChoice = std::function<void(const TlxMenuPath& path)>;
void FillHostMenu(TmoxMenuItem& root, const TlxMenu& menu, const TlxMenuChoice& choose);

} // namespace lumbrix
