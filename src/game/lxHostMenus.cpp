/*
 * Builds the two kinds of menu the host shows. The inventory menu is read from the quest's "use"
 * labels without running any location, while action menus come from running locations through the
 * interpreter, level by level. Those runs share one context and the builder's two counters, which
 * Build resets for each new menu.
 */
#include "game/lxHostMenus.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxInterp.h"
#include "game/lxHostVariables.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The entries for the labels "use_<prefix>" and "use_<prefix>_<action>".
TlxMenu EntriesFor(TLUMXContext& context, std::string_view prefix) {
    TlxMenu entries;
    const std::string with_bar = std::string(prefix) + "_";
    for (const auto& use : context.Code().UseLabels()) {
        // For the prefix "lamp", the label "lamp" gets the inspection caption and "lamp_light" the
        // caption "light"; "lamps" is skipped, as the underscore is part of the comparison.
        const bool own = cp1251::EqualNoCase(use.Name, prefix);
        if (!own && !cp1251::StartsWithNoCase(use.Name, with_bar))
            continue;
        if (context.GetVariable(lxvar::kUsePrefix + use.Name + lxvar::kHideSuffix).AsNumber() != 0)
            continue;
        TlxMenuEntry entry;
        if (!own)
            entry.Caption = TrimSpaces(std::string_view(use.Name).substr(with_bar.size()));
        // Also reached when only spaces follow the underscore.
        if (entry.Caption.empty())
            entry.Caption = InspectCaption();
        entry.LabelIndex = use.LabelIndex;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

std::string InspectCaption() {
    return std::string("Осмотреть"_cp);
}

TlxMenu BuildInventoryMenu(TLUMXContext& context) {
    TlxMenu menu = EntriesFor(context, "inv");
    for (int i = 0; i < static_cast<int>(context.Inventory().size()); ++i) {
        TlxMenuEntry item;
        item.Caption = context.InventoryCaption(i);
        // Copied: reading "use_..._hide" variables may run the context's
        // overrides, which must not see the item list shift under them.
        const std::string name = context.Inventory()[static_cast<std::size_t>(i)].Name;
        TlxMenu entries = EntriesFor(context, name);
        // A single entry with another caption stays a submenu, so the reader can see which action
        // it performs.
        if (entries.size() == 1 && entries.front().Caption == InspectCaption()) {
            item.LabelIndex = entries.front().LabelIndex;
        } else {
            item.Enabled = !entries.empty();
            item.Items = std::move(entries);
        }
        menu.push_back(std::move(item));
    }
    return menu;
}

TlxMenu TlxActionMenuBuilder::Build(const std::string& key) {
    // The first location starts with fresh menu actions; BuildLevel then sets the flag, so nested
    // runs keep those the outer levels' keys refer to.
    keep_menu_actions_ = false;
    builds_ = 0;
    return BuildLevel(key, 1);
}

TlxMenu TlxActionMenuBuilder::BuildLevel(const std::string& key, int depth) {
    interpreter_.BuildMenu(context_, key, keep_menu_actions_);
    keep_menu_actions_ = true;
    ++builds_;
    TlxMenu entries;
    // Copied out completely before any submenu is built, because a nested run builds its menu in
    // the same context.
    for (const TLUMXButton& button : context_.MenuButtons()) {
        TlxMenuEntry entry;
        entry.Caption = button.Caption;
        entry.Key = button.Key;
        entry.Enabled = !button.Key.empty();
        entries.push_back(std::move(entry));
    }
    for (TlxMenuEntry& entry : entries) {
        if (!entry.Enabled || !context_.IsMenuAction(entry.Key))
            continue;
        // The depth limit stops a menu that leads into itself, and the run count, shared by all
        // branches, stops one that spreads widely: "%" entries on level 16 are disabled, as are
        // those met after 256 runs.
        if (depth >= kMaxMenuDepth || builds_ >= kMaxMenuBuilds) {
            entry.Enabled = false;
            continue;
        }
        // If the submenu comes back empty, the entry stays enabled and counts as a leaf.
        entry.Items = BuildLevel(entry.Key, depth + 1);
    }
    return entries;
}

} // namespace lumbrix
