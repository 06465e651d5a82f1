#pragma once
// A popup menu control: shows the sub-items of a root item next to a
// rectangle or a point, is driven by mouse and keyboard, opens submenus
// beside itself and closes when an item is chosen, on Escape, on a click
// elsewhere (a click that only closes it does nothing else) or when it loses
// the focus. A menu taller than the screen shows as many items as fit and
// scrolls: with the wheel, and to keep the selected item in view.
//
// A submenu belongs to the menu that opened it and lives outside the GUI:
// the parent feeds it events first, draws it last and counts its area as its
// own. A closed submenu is kept, hidden, until the parent's next update, so
// that closing the whole chain from inside a submenu's own event handling
// frees nothing that is still running.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/moxControl.h"
#include "gui/moxMenuAnchor.h"
#include "gui/moxMenuItem.h"
#include "gui/moxMenuStyle.h"

#include <memory>
#include <vector>

namespace lumbrix {

class TmoxMenu : public TmoxControl {
public:
    // Shows the sub-items of `root` (owned elsewhere); without one, of an
    // empty root of its own. A null font is replaced by the fallback font.
    explicit TmoxMenu(ImoxFontRef font, TmoxMenuItem* root = nullptr);
    // Shows the items, under a root of its own.
    TmoxMenu(ImoxFontRef font, std::vector<std::unique_ptr<TmoxMenuItem>> items);
    // The submenu of item n of `parent`: the parent's font and style.
    TmoxMenu(TmoxMenu& parent, int item);
    ~TmoxMenu() override;

    // Frees a root of its own; the item (null: a new empty root of its own)
    // is shown from now on.
    void SetRoot(TmoxMenuItem* item);
    TmoxMenuItem* Root() const { return root_; }
    bool OwnsRoot() const { return owned_root_ != nullptr && owned_root_.get() == root_; }
    void SetStyle(const TmoxMenuStyle& style);
    const TmoxMenuStyle& Style() const { return style_; }
    void SetFont(ImoxFontRef font);
    const ImoxFontRef& Font() const { return font_; }

    // Height: one item height per item shown (as many as the screen holds);
    // width: the widest caption plus room for the check box and the submenu
    // arrow.
    void UpdateSize();
    float ItemHeight() const;
    int ItemCount() const;
    // The items shown: from FirstShown, VisibleCount of them.
    int FirstShown() const { return first_shown_; }
    int VisibleCount() const;
    // Scrolls by `rows` items, within the list.
    void ScrollRows(int rows);
    // -1 (none) to ItemCount() - 1; other values are ignored.
    void SetSelected(int index);
    int Selected() const { return selected_; }

    // Shows and focuses the menu, placed by the anchor beside the rectangle,
    // selecting the item under the pointer, else the first.
    void Popup(const TmoxRect& rect, int anchor);
    void PopupAt(int anchor, float x, float y);
    // Closes the submenu; with all, the parent menus too, else hides this one.
    void Close(bool all);
    // An item with sub-items opens them; another flips its check mark,
    // closes the whole chain and then fires its click. Disabled: nothing.
    void Activate(int index);
    // Opens the sub-items of an enabled item beside this menu: to the right
    // when they fit there, else to the left.
    void OpenSubMenu(int index);
    // The item under the point, -1 for none or a separator.
    int ItemAt(float x, float y) const;

    TmoxMenu* SubMenu() const { return sub_menu_.get(); }
    TmoxMenu* ParentMenu() const { return parent_menu_; }

    float Height() const override { return height_; }
    float Width() const override { return width_; }
    // This menu's rectangle or the open submenu's.
    bool IsPointInside(float x, float y) const override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;
    // Rebuilds the background while focused (or outside a GUI); a menu that
    // has lost the focus closes.
    void Changed() override;

private:
    friend class TmoxMenuItem;
    // The root item is being freed.
    void RootGone(TmoxMenuItem* item);
    TmoxMenuItem* ItemOf(int index) const;
    bool InsideOwn(float x, float y) const;
    void RebuildQuads();
    void RetireSubMenu();
    void Detach();
    void ProcessMouse(TmoxInputEvent& event);
    void ProcessKey(TmoxInputEvent& event);
    void SelectStep(int step);
    void RenderItem(const TmoxMenuItem& item, int index, float y);
    void RenderScrollBar();
    // The top of item `index` on the screen, as far as it is shown.
    float RowTop(int index) const;

    float height_ = 0;
    bool mouse_down_ = false;
    std::unique_ptr<TmoxMenuItem> owned_root_;
    TmoxQuad background_;
    TmoxMenu* parent_menu_ = nullptr;
    TmoxMenuItem* root_ = nullptr;
    int selected_ = -1;
    TmoxQuad selection_;
    std::unique_ptr<TmoxMenu> sub_menu_;
    std::vector<std::unique_ptr<TmoxMenu>> retired_;
    TmoxMenuStyle style_;
    float width_ = 0;
    ImoxFontRef font_;
    int first_shown_ = 0;
};

} // namespace lumbrix
