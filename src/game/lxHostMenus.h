#pragma once
// The menus the host offers: the inventory menu made from the "use_" labels
// and the action menus that "%" targets build by running their locations.

#include "game/lxHostTypes.h"

#include <string>
#include <string_view>

namespace lumbrix {

class TLUMXContext;
class TLUMXInterpreter;

// Caption of an entry whose label is the item's own name.
std::string InspectCaption();

// The general entries (prefix "inv") at the top, then one entry per inventory
// item holding that item's entries. An item whose only entry is its
// inspection becomes that entry itself; an item without entries is disabled.
// Entries hidden by "use_<name>_hide" are left out.
TlxMenu BuildInventoryMenu(TLUMXContext& context);

// Runs the "%" location behind `key` in menu mode and returns its entries;
// entries that are "%" targets themselves get their submenus at once. A menu
// that leads back into itself is cut off: beyond kMaxMenuDepth levels or
// kMaxMenuBuilds locations run for one menu, "%" entries are disabled.
class TlxActionMenuBuilder {
public:
    static constexpr int kMaxMenuDepth = 16;
    static constexpr int kMaxMenuBuilds = 256;

    TlxActionMenuBuilder(TLUMXInterpreter& interpreter, TLUMXContext& context)
        : interpreter_(interpreter), context_(context) {}

    TlxMenu Build(const std::string& key);

private:
    TlxMenu BuildLevel(const std::string& key, int depth);

    TLUMXInterpreter& interpreter_;
    TLUMXContext& context_;
    bool keep_menu_actions_ = false;
    int builds_ = 0;
};

} // namespace lumbrix
