/*
 * Lays out, draws and drives a popup list whose rows are the children of a root item, showing a
 * window of rows that starts at first_shown_. Size, scroll position and selection feed two cached
 * quads in screen coordinates, which Changed() rebuilds or, when the focus is gone, replaces by
 * closing the menu. Menu and root item point at each other, and both links must be cut before
 * either side goes. Submenus form a chain: events go to the deepest visible one first, and a
 * dropped one waits in retired_ until Update frees it.
 */
#include "gui/moxMenu.h"

#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "gui/moxFallbackFont.h"
#include "gui/moxPointer.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// The rest of the class uses font_ without a null check, so each font given from outside passes
// through here.
ImoxFontRef OrFallback(ImoxFontRef font) {
    return font ? std::move(font) : GuiFallbackFont();
}

} // namespace

TmoxMenu::TmoxMenu(ImoxFontRef font, TmoxMenuItem* root)
    : TmoxControl(0, 0), font_(OrFallback(std::move(font))) {
    can_focus_ = true;
    InitVisible(false);
    SetRoot(root);
}

// Delegating without a root first creates an empty root of the menu's own, which then takes the
// items.
TmoxMenu::TmoxMenu(ImoxFontRef font, std::vector<std::unique_ptr<TmoxMenuItem>> items)
    : TmoxMenu(std::move(font)) {
    for (auto& item : items)
        root_->AddItem(std::move(item));
}

TmoxMenu::TmoxMenu(TmoxMenu& parent, int item)
    : TmoxControl(0, 0), parent_menu_(&parent), style_(parent.style_), font_(parent.font_) {
    can_focus_ = true;
    InitVisible(false);
    root_ = parent.ItemOf(item);
    if (root_ != nullptr)
        root_->menu_ = this;
    UpdateSize();
}

TmoxMenu::~TmoxMenu() {
    // Submenus go first, since their roots are items below this menu's root, which may be freed at
    // the end. root_ is null by then, so a RootGone call would match nothing.
    retired_.clear();
    sub_menu_.reset();
    if (root_ != nullptr && root_->menu_ == this)
        root_->menu_ = nullptr;
    root_ = nullptr;
    owned_root_.reset();
}

void TmoxMenu::SetRoot(TmoxMenuItem* item) {
    // An open submenu shows an item of the old tree, so it is detached before that tree can be
    // freed.
    RetireSubMenu();
    if (root_ != nullptr && root_->menu_ == this)
        root_->menu_ = nullptr;
    root_ = nullptr;
    std::unique_ptr<TmoxMenuItem> old_root = std::move(owned_root_);
    if (item == nullptr) {
        owned_root_ = std::make_unique<TmoxMenuItem>();
        item = owned_root_.get();
    }
    root_ = item;
    root_->menu_ = this;
    // The old root goes once nothing points at it.
    old_root.reset();
    selected_ = -1;
    UpdateSize();
}

void TmoxMenu::RootGone(TmoxMenuItem* item) {
    if (root_ != item)
        return;
    // The size is zeroed directly instead of through UpdateSize, which would call Changed() as
    // well.
    root_ = nullptr;
    selected_ = -1;
    height_ = 0;
    width_ = 0;
    if (Visible())
        Close(false);
}

void TmoxMenu::SetStyle(const TmoxMenuStyle& style) {
    style_ = style;
    UpdateSize();
}

void TmoxMenu::SetFont(ImoxFontRef font) {
    font_ = OrFallback(std::move(font));
    UpdateSize();
}

int TmoxMenu::ItemCount() const {
    return root_ != nullptr ? static_cast<int>(root_->Count()) : 0;
}

TmoxMenuItem* TmoxMenu::ItemOf(int index) const {
    if (root_ == nullptr || index < 0)
        return nullptr;
    return root_->Item(static_cast<std::size_t>(index));
}

float TmoxMenu::ItemHeight() const {
    return font_->GetHeight() + 2 * style_.VIndent;
}

int TmoxMenu::VisibleCount() const {
    const float item_height = ItemHeight();
    const int count = ItemCount();
    // Written as a negation so that NaN is caught as well as zero. Otherwise at least one row is
    // shown: a screen 600 high with rows of 25 holds 24, so 24 of 40 items.
    if (!(item_height > 0))
        return count;
    const int fit = std::max(1, static_cast<int>(GuiScreenHeight() / item_height));
    return std::min(count, fit);
}

float TmoxMenu::RowTop(int index) const {
    return Y() + static_cast<float>(index - first_shown_) * ItemHeight();
}

void TmoxMenu::ScrollRows(int rows) {
    // With 40 items and 24 shown, the first row can go from 0 to 16.
    const int last_first = std::max(ItemCount() - VisibleCount(), 0);
    const int first = std::clamp(first_shown_ + rows, 0, last_first);
    if (first == first_shown_)
        return;
    first_shown_ = first;
    RetireSubMenu();
    // A selection that scrolled out of view is dropped; passing it on would make SetSelected
    // scroll the list straight back to it.
    SetSelected(selected_ >= first_shown_ && selected_ < first_shown_ + VisibleCount() ? selected_
                                                                                       : -1);
}

void TmoxMenu::UpdateSize() {
    const int count = ItemCount();
    height_ = static_cast<float>(VisibleCount()) * ItemHeight();
    first_shown_ = std::clamp(first_shown_, 0, std::max(count - VisibleCount(), 0));
    width_ = 0;
    // Room for one font height and two indents on each side of the caption, matching the offsets
    // in RenderItem. Font height 16 and HIndent 4 give 48, so a caption 100 wide makes the menu
    // 148 wide.
    const float room = 2 * font_->GetHeight() + 4 * style_.HIndent;
    for (int i = 0; i < count; ++i)
        width_ = std::max(width_, room + font_->Measure(ItemOf(i)->Caption()).Width);
    if (selected_ >= count)
        selected_ = -1;
    // Inside a GUI this closes a menu that does not have the focus, so resizing is not free of
    // side effects.
    Changed();
}

void TmoxMenu::SetSelected(int index) {
    if (index < -1 || index >= ItemCount())
        return;
    // Selecting may scroll: with 24 rows shown from 0, index 30 moves first_shown_ to 7, making it
    // the last row. For -1 the quad built below lies above the list, and Render leaves it out.
    selected_ = index;
    // The selected item is always one of those shown.
    if (index >= 0 && index < first_shown_)
        first_shown_ = index;
    else if (index >= first_shown_ + VisibleCount())
        first_shown_ = index - VisibleCount() + 1;
    const float top = RowTop(index);
    selection_ = TmoxCore::RectToQuad(InitRect(X(), top, X() + width_, top + ItemHeight()),
                                      style_.SelectionColor);
}

void TmoxMenu::RebuildQuads() {
    background_ =
        TmoxCore::RectToQuad(InitRect(X(), Y(), X() + width_, Y() + height_), style_.BgColor);
    // Selecting the same index again rebuilds the selection quad, which also holds absolute
    // coordinates.
    SetSelected(selected_);
}

void TmoxMenu::Changed() {
    // TmoxGUI::SetFocus calls this after the focus has moved, which is how a menu learns that it
    // has lost it. A submenu has no GUI and so takes the first branch.
    if (GUI() == nullptr || IsFocused())
        RebuildQuads();
    else
        Close(false);
}

void TmoxMenu::Popup(const TmoxRect& rect, int anchor) {
    // Order matters: the GUI refuses the focus to a hidden control, and UpdateSize would close a
    // menu without the focus.
    SetVisible(true);
    SetFocused(true);
    first_shown_ = 0;
    UpdateSize();
    SetSelected(ItemCount() > 0 ? 0 : -1);
    // Needs the final size, so it follows UpdateSize; the Changed() below then rebuilds the quads
    // at the new place.
    const TmoxPoint place = PlaceRect(rect, {width_, height_}, anchor);
    SetX(place.X);
    SetY(place.Y);
    Changed();
    if (!Visible())
        return;
    const TmoxPoint mouse = GuiMousePos();
    const int under = ItemAt(mouse.X, mouse.Y);
    if (under >= 0)
        SetSelected(under);
}

void TmoxMenu::PopupAt(int anchor, float x, float y) {
    Popup(InitRect(x, y, x, y), anchor);
}

void TmoxMenu::RetireSubMenu() {
    if (!sub_menu_)
        return;
    // Detached at once, because the items it shows may be freed before the retired menu itself is.
    sub_menu_->Detach();
    retired_.push_back(std::move(sub_menu_));
}

void TmoxMenu::Detach() {
    RetireSubMenu();
    InitVisible(false);
    if (root_ != nullptr && root_->menu_ == this)
        root_->menu_ = nullptr;
    root_ = nullptr;
}

void TmoxMenu::Close(bool all) {
    RetireSubMenu();
    if (all && parent_menu_ != nullptr) {
        // The parent retires this menu along with its own closing.
        parent_menu_->Close(true);
        return;
    }
    // A submenu closed on its own remains in its parent's sub_menu_, only hidden, which is why the
    // parent tests Visible() before using it.
    if (Visible())
        SetVisible(false);
}

void TmoxMenu::Activate(int index) {
    // Fetched before Close(true), which clears root_ in submenus: looking the index up afterwards
    // would find nothing there.
    TmoxMenuItem* item = ItemOf(index);
    if (item == nullptr || !item->Enabled())
        return;
    if (item->HasItems()) {
        OpenSubMenu(index);
        return;
    }
    if (item->Checkable())
        item->SetCheckState(!item->CheckState());
    Close(true);
    // Last: the handler may rebuild or free the menus.
    item->Click();
}

void TmoxMenu::OpenSubMenu(int index) {
    const TmoxMenuItem* item = ItemOf(index);
    if (item == nullptr || !item->HasItems() || !item->Enabled())
        return;
    RetireSubMenu();
    sub_menu_ = std::make_unique<TmoxMenu>(*this, index);
    TmoxMenu& sub = *sub_menu_;
    sub.UpdateSize();
    const float right = X() + width_;
    // With this menu at 500, 150 wide, a submenu 200 wide would end at 850 on a screen of 800, so
    // it opens at 500 - 200 = 300 instead.
    const float x = right + sub.Width() < GuiScreenWidth() ? right : X() - sub.Width();
    sub.PopupAt(maTL, x, RowTop(index));
}

bool TmoxMenu::InsideOwn(float x, float y) const {
    return PointInRect(x, y, X(), Y(), width_, height_);
}

bool TmoxMenu::IsPointInside(float x, float y) const {
    return InsideOwn(x, y) || (sub_menu_ && sub_menu_->Visible() && sub_menu_->IsPointInside(x, y));
}

int TmoxMenu::ItemAt(float x, float y) const {
    if (!IsPointInside(x, y))
        return -1;
    const float item_height = ItemHeight();
    if (!(item_height > 0))
        return -1;
    // For a menu at Y 100 with rows of 25, y = 160 gives row 2; with first_shown_ at 5 that is
    // item 7. The range is checked on the float, so only a small number is cast.
    const float row = std::trunc((y - Y()) / item_height);
    if (!(row >= 0 && row < static_cast<float>(VisibleCount())))
        return -1;
    const int index = first_shown_ + static_cast<int>(row);
    return ItemOf(index)->IsSeparator() ? -1 : index;
}

void TmoxMenu::Update(float delta) {
    retired_.clear();
    // Passed down the chain so that each submenu frees its own retired menus.
    if (sub_menu_)
        sub_menu_->Update(delta);
}

void TmoxMenu::ProcessEvent(TmoxInputEvent& event) {
    if (sub_menu_ && sub_menu_->Visible()) {
        sub_menu_->ProcessEvent(event);
        // A consumed event may have chosen an item whose handler freed this
        // menu: touch nothing more.
        if (event.IsEmpty())
            return;
    }
    if (event.IsMouseEvent())
        ProcessMouse(event);
    else if (event.Type == etKeyDown)
        ProcessKey(event);
}

void TmoxMenu::ProcessMouse(TmoxInputEvent& event) {
    const TmoxPoint mouse = GuiMousePos();
    if (!InsideOwn(mouse.X, mouse.Y)) {
        if (event.Type == etButtonDown) {
            Close(false);
            // A click away from the menus only closes them: what lies under
            // it is not clicked too. A submenu leaves the click to its
            // parent, which may lie under it.
            if (parent_menu_ == nullptr)
                event.Clear();
        } else if (event.Type == etButtonUp) {
            // Letting go outside cancels the press, so a later release inside does not choose an
            // item.
            mouse_down_ = false;
        }
        return;
    }
    switch (event.Type) {
    case etButtonDown:
        // A press only arms the menu and the release chooses. A button pressed elsewhere and
        // released over the menu therefore activates nothing.
        mouse_down_ = true;
        event.Clear();
        break;
    case etButtonUp:
        if (mouse_down_) {
            mouse_down_ = false;
            // Cleared before Activate, whose handler may free the menus: a parent further up the
            // call chain stops touching its members only when it finds the event empty.
            event.Clear();
            if (selected_ >= 0)
                Activate(selected_);
        }
        break;
    case etMouseMove:
        SetSelected(ItemAt(mouse.X, mouse.Y));
        if (IsPointInside(mouse.X, mouse.Y))
            event.MarkMoveHandled();
        break;
    case etWheel: {
        // One row per event, however large the wheel value; negative moves towards the end of the
        // list.
        const int rows = event.Wheel < 0 ? 1 : -1;
        event.Clear();
        ScrollRows(rows);
        // The rows moved under a resting pointer, so the selection is taken afresh.
        SetSelected(ItemAt(mouse.X, mouse.Y));
        break;
    }
    default:
        break;
    }
}

void TmoxMenu::SelectStep(int step) {
    const int count = ItemCount();
    // Steps over separators but not over disabled items, and keeps the selection when nothing is
    // found. From -1, a step of 1 begins at item 0.
    for (int i = selected_ + step; i >= 0 && i < count; i += step) {
        if (!ItemOf(i)->IsSeparator()) {
            SetSelected(i);
            return;
        }
    }
}

void TmoxMenu::ProcessKey(TmoxInputEvent& event) {
    switch (event.Key) {
    case vk::Down:
        // There is no wrap-around: at the last item, or in an empty menu, the event is left
        // unconsumed.
        if (selected_ != ItemCount() - 1) {
            SelectStep(1);
            event.Clear();
        }
        break;
    case vk::Up:
        if (selected_ > 0) {
            SelectStep(-1);
            event.Clear();
        }
        break;
    case vk::Return:
        event.Clear();
        if (selected_ >= 0)
            Activate(selected_);
        break;
    case vk::Right:
        event.Clear();
        if (selected_ >= 0)
            OpenSubMenu(selected_);
        break;
    case vk::Left:
        event.Clear();
        // Left goes back one level; a top menu swallows the key and stays open.
        if (parent_menu_ != nullptr)
            Close(false);
        break;
    case vk::Escape:
        event.Clear();
        // Closes one level only, since the deepest visible submenu gets the key first and consumes
        // it.
        Close(false);
        break;
    default:
        break;
    }
}

void TmoxMenu::Render() {
    if (!gCore)
        return;
    gCore->RenderQuad(background_);
    if (selected_ >= 0)
        gCore->RenderQuad(selection_);
    const int last = first_shown_ + VisibleCount();
    // ItemOf is dereferenced unchecked, so the window must lie within the item list; the clamp in
    // UpdateSize sees to that.
    for (int i = first_shown_; i < last; ++i)
        RenderItem(*ItemOf(i), i, RowTop(i) + style_.VIndent);
    RenderScrollBar();
    gCore->FrameRect(InitRect(X(), Y(), X() + width_, Y() + height_), style_.BorderColor);
    if (sub_menu_ && sub_menu_->Visible())
        sub_menu_->Render();
}

void TmoxMenu::RenderScrollBar() {
    const int count = ItemCount();
    const int shown = VisibleCount();
    if (shown >= count || count == 0)
        return;
    // A thin bar at the right edge: where the items shown lie in the list.
    constexpr float kBarWidth = 3;
    // The bar's share of the height is the share of items shown: 24 of 40 in a height of 600 gives
    // 360. With first_shown_ at 8 of 16, half of the remaining 240 lies above it. The early return
    // keeps count - shown above zero.
    const float length =
        std::max(height_ * static_cast<float>(shown) / static_cast<float>(count), kBarWidth * 4);
    const float top = Y() + (height_ - length) * static_cast<float>(first_shown_) /
                                static_cast<float>(count - shown);
    const float right = X() + width_ - 1;
    gCore->FillRect(InitRect(right - kBarWidth, top, right, top + length), style_.BorderColor);
}

void TmoxMenu::RenderItem(const TmoxMenuItem& item, int index, float y) {
    const float h = font_->GetHeight();
    const float half = std::nearbyint(h / 2);
    const float quarter = std::nearbyint(h / 4);
    if (item.IsSeparator()) {
        const float line_y = std::trunc(y + ItemHeight() / 2);
        gCore->RenderLine(X() + style_.HIndent + quarter, line_y,
                          X() + width_ - style_.HIndent - quarter, line_y, style_.BorderColor);
        return;
    }
    TmoxColor color = style_.TextColor;
    // Disabled wins over selected, so such an item keeps its grey-out colour under the selection
    // bar.
    if (!item.Enabled())
        color = style_.DisabledColor;
    else if (index == selected_)
        color = style_.SelectedTextColor;
    font_->SetColor(color);
    font_->Render(item.Caption(), X() + h + 2 * style_.HIndent, y);
    if (item.HasItems()) {
        const float a = X() + width_ - style_.HIndent - half;
        const TmoxColor arrow = font_->GetColor();
        TmoxTriple triple;
        // For a font height of 16, the arrow runs from y + 4 to y + 12 with its tip at y + 8,
        // level with the check box on the left.
        triple.V[0] = {a, y + quarter, 0, arrow, 0, 0};
        triple.V[1] = {a + quarter, y + 2 * quarter, 0, arrow, 0, 0};
        triple.V[2] = {a, y + quarter + half, 0, arrow, 0, 0};
        gCore->RenderTriple(triple);
    }
    if (item.Checkable()) {
        const float left = X() + style_.HIndent + quarter;
        const float top = y + quarter;
        gCore->FrameRect(InitRect(left, top, left + half, top + half), color);
        if (item.CheckState()) {
            const float inset = GuiUnscaled() ? 2 : 1;
            gCore->FillRect(InitRect(left + 1, top + 1, left + half - inset, top + half - inset),
                            color);
        }
    }
}

} // namespace lumbrix
