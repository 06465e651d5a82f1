#pragma once
// An entry of a popup menu: a caption (or a separator, captioned "-"), check
// and enabled state, a click event and sub-items that open as a submenu.
// Items own their sub-items; the menu that shows an item's sub-items is told
// of every change to them.

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxMenu;

class TmoxMenuItem {
public:
    explicit TmoxMenuItem(std::string caption = {});
    // A menu still showing the sub-items lets go of them.
    ~TmoxMenuItem();
    TmoxMenuItem(const TmoxMenuItem&) = delete;
    TmoxMenuItem& operator=(const TmoxMenuItem&) = delete;

    // Appends the item (null is ignored) and gives it back.
    TmoxMenuItem* AddItem(std::unique_ptr<TmoxMenuItem> item);
    TmoxMenuItem* AddItem(std::string caption);
    // keep 0: all sub-items go; otherwise those from the end until keep remain.
    void ClearItems(std::size_t keep = 0);
    // Fires OnClick when enabled.
    void Click();

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool IsSeparator() const { return caption_ == "-"; }
    // Choosing a checkable item flips its check state.
    bool Checkable() const { return checkable_; }
    void SetCheckable(bool value) { checkable_ = value; }
    bool CheckState() const { return check_state_; }
    void SetCheckState(bool value) { check_state_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }

    std::size_t Count() const { return items_.size(); }
    bool HasItems() const { return !items_.empty(); }
    // Null out of range.
    TmoxMenuItem* Item(std::size_t index) const;
    // The menu showing this item's sub-items, or null.
    TmoxMenu* Menu() const { return menu_; }
    TmoxMenuItem* Parent() const { return parent_; }

    std::function<void(TmoxMenuItem& item)> OnClick;
    // For the owner's use.
    std::any Tag;

private:
    friend class TmoxMenu;
    void ItemsChanged();

    std::string caption_;
    bool checkable_ = false;
    bool check_state_ = false;
    bool enabled_ = true;
    std::vector<std::unique_ptr<TmoxMenuItem>> items_;
    TmoxMenu* menu_ = nullptr;
    TmoxMenuItem* parent_ = nullptr;
};

} // namespace lumbrix
