/*
 * Keeps a tree in which each item owns its sub-items and each added sub-item points back to its
 * parent. Adding, clearing and renaming end in ItemsChanged, which has the menu showing that list
 * measure itself again.
 */
#include "gui/moxMenuItem.h"

#include "gui/moxMenu.h"

namespace lumbrix {

TmoxMenuItem::TmoxMenuItem(std::string caption) : caption_(std::move(caption)) {}

TmoxMenuItem::~TmoxMenuItem() {
    // Sub-items first, while this item is still whole.
    items_.clear();
    if (menu_ != nullptr)
        menu_->RootGone(this);
}

TmoxMenuItem* TmoxMenuItem::AddItem(std::unique_ptr<TmoxMenuItem> item) {
    if (!item)
        return nullptr;
    TmoxMenuItem* raw = item.get();
    raw->parent_ = this;
    items_.push_back(std::move(item));
    ItemsChanged();
    return raw;
}

TmoxMenuItem* TmoxMenuItem::AddItem(std::string caption) {
    return AddItem(std::make_unique<TmoxMenuItem>(std::move(caption)));
}

void TmoxMenuItem::ClearItems(std::size_t keep) {
    if (items_.size() <= keep)
        return;
    while (items_.size() > keep)
        items_.pop_back();
    // Told once after the whole removal, not for each item that goes.
    ItemsChanged();
}

void TmoxMenuItem::Click() {
    if (!enabled_ || !OnClick)
        return;
    // A copy: the handler may rebuild the menu and free this item.
    const auto handler = OnClick;
    handler(*this);
}

void TmoxMenuItem::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    // The caption is shown in the parent's list, so the parent's menu is the one to measure again,
    // not the menu of this item's own sub-items.
    if (parent_ != nullptr)
        parent_->ItemsChanged();
}

TmoxMenuItem* TmoxMenuItem::Item(std::size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

void TmoxMenuItem::ItemsChanged() {
    if (menu_ != nullptr)
        menu_->UpdateSize();
}

} // namespace lumbrix
