#pragma once
// The document root of a text pane: it shows a window of the document that
// starts ScrollY pixels down and is ViewHeight pixels high, and keeps the
// range of paragraph slices that reach into that window, so that only they
// are drawn and hit-tested.

#include "text/moxDocRoot.h"

namespace lumbrix {

class TmoxTextPaneDocRoot : public TmoxDocRoot {
public:
    explicit TmoxTextPaneDocRoot(float width = 0) : TmoxDocRoot(width) {}

    int FirstVisible() const override { return first_visible_; }
    int LastVisible() const override { return last_visible_; }
    float ScrollOffset() const override { return scroll_y_; }

    // Each stores a changed value and finds the visible range again.
    void SetScrollY(float y);
    void SetViewHeight(float height);
    float ScrollY() const { return scroll_y_; }
    float ViewHeight() const { return view_height_; }

    TmoxCustomSlice& Add(std::unique_ptr<TmoxCustomSlice> child) override;
    void DeleteFrom(int index) override;
    // Also scrolls back to the top.
    void Clear() override;

    // The children are stacked top to bottom: the first visible is the first
    // whose bottom lies below ScrollY, the last visible the one before the
    // first that starts below the window (the last child when none does).
    void RecalcVisible();
    // The visible children, each moved up by the whole pixels scrolled.
    void Draw(float x, float y) override;

private:
    int first_visible_ = -1;
    float scroll_y_ = 0;
    float view_height_ = 0;
    int last_visible_ = -1;
};

} // namespace lumbrix
