/*
 * Keeps the indexes of the first and last visible children in step with the scroll position, the
 * window height and the list of children. The mutators here finish by calling RecalcVisible, and
 * Draw and the base class's link cache then read the range it stored.
 */
#include "gui/moxTextPaneDocRoot.h"

#include <cmath>

namespace lumbrix {

void TmoxTextPaneDocRoot::SetScrollY(float y) {
    if (y == scroll_y_)
        return;
    scroll_y_ = y;
    // The cached link rectangles have the old scroll offset subtracted, so they no longer fit.
    DropLinkCache();
    RecalcVisible();
}

void TmoxTextPaneDocRoot::SetViewHeight(float height) {
    if (height == view_height_)
        return;
    view_height_ = height;
    RecalcVisible();
}

TmoxCustomSlice& TmoxTextPaneDocRoot::Add(std::unique_ptr<TmoxCustomSlice> child) {
    TmoxCustomSlice& added = TmoxDocRoot::Add(std::move(child));
    RecalcVisible();
    return added;
}

void TmoxTextPaneDocRoot::DeleteFrom(int index) {
    TmoxDocRoot::DeleteFrom(index);
    RecalcVisible();
}

void TmoxTextPaneDocRoot::Clear() {
    TmoxDocRoot::Clear();
    scroll_y_ = 0;
    RecalcVisible();
}

void TmoxTextPaneDocRoot::RecalcVisible() {
    // Both searches halve the range: a pane may hold thousands of paragraphs
    // and scrolls every frame.
    const auto first_where = [this](auto&& holds) {
        int low = 0, high = ChildCount();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (holds(Child(mid)))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const int count = ChildCount();
    // With children 100 high at 0, 100 and 200, a scroll of 100 and a window of 100 give 1 to 2: a
    // child touching the lower edge counts, one ending at the upper edge does not.
    const int first = first_where(
        [this](const TmoxCustomSlice& child) { return child.Top + child.Height() > scroll_y_; });
    const int below = first_where(
        [this](const TmoxCustomSlice& child) { return child.Top > scroll_y_ + view_height_; });
    first_visible_ = first < count ? first : -1;
    last_visible_ = below < count ? below - 1 : count - 1;
}

void TmoxTextPaneDocRoot::Draw(float x, float y) {
    if (first_visible_ < 0)
        return;
    // Rounds 12.5 to 13, exactly as BuildLinkCache does, so links are hit where they are drawn.
    const float shift = std::trunc(scroll_y_ + 0.5f);
    for (int i = first_visible_; i <= last_visible_ && i < ChildCount(); ++i) {
        TmoxCustomSlice& child = Child(i);
        child.Draw(x + child.Left, y + child.Top - shift);
    }
}

} // namespace lumbrix
