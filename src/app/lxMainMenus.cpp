/*
 * Fills menus under a root item that it empties first: the system menu with its fixed captions,
 * and a host's menu copied from its tree of entries. FillSystemMenu returns pointers to its items
 * and leaves their handlers to the caller, while FillHostMenu gives each leaf a handler that
 * reports its path.
 */
#include "app/lxMainMenus.h"

#include "base/cp1251_literal.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

void AddEntries(TmoxMenuItem& parent, const TlxMenu& menu, const TlxMenuChoice& choose,
                TlxMenuPath& path) {
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const TlxMenuEntry& entry = menu[i];
        TmoxMenuItem* item = parent.AddItem(entry.Caption);
        item->SetEnabled(entry.Enabled);
        // One path is shared by the whole recursion, so each push needs the pop below. The third
        // entry of the first submenu has the path {0, 2}.
        path.push_back(static_cast<int>(i));
        if (entry.IsSubmenu()) {
            AddEntries(*item, entry.Items, choose, path);
        } else {
            // Both captures are copies: `path` goes on changing during the walk, and the handler
            // is called after this function has returned.
            item->OnClick = [choose, leaf = path](TmoxMenuItem&) { choose(leaf); };
        }
        path.pop_back();
    }
}

} // namespace

const std::string& StartLogCaption() {
    static const std::string caption("Начать запись лога"_cp);
    return caption;
}

const std::string& StopLogCaption() {
    static const std::string caption("Остановить запись лога"_cp);
    return caption;
}

TlxSystemMenuItems FillSystemMenu(TmoxMenuItem& root, bool debug, bool undo) {
    root.ClearItems();
    TlxSystemMenuItems items;
    if (debug)
        items.Reload = root.AddItem(std::string("Перезагрузить QST-файл"_cp));
    if (undo) {
        items.Undo = root.AddItem(std::string("Назад"_cp));
        items.Undo->SetEnabled(false);
    }
    items.Restart = root.AddItem(std::string("Начать игру заново"_cp));
    items.Load = root.AddItem(std::string("Загрузить сохранение"_cp));
    root.AddItem("-");
    items.Settings = root.AddItem(std::string("Настройки"_cp));
    items.Log = root.AddItem(StartLogCaption());
    items.Mute = root.AddItem(std::string("Играть без звука"_cp));
    items.Mute->SetCheckable(true);
    root.AddItem("-");
    items.Exit = root.AddItem(std::string("Выход"_cp));
    items.Restart->SetEnabled(false);
    items.Load->SetEnabled(false);
    return items;
}

void FillHostMenu(TmoxMenuItem& root, const TlxMenu& menu, const TlxMenuChoice& choose) {
    root.ClearItems();
    TlxMenuPath path;
    AddEntries(root, menu, choose, path);
}

} // namespace lumbrix
