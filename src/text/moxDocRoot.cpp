/*
 * Finds and lights the link under the pointer, using rectangles that UpdateHover builds on demand
 * for the visible children. The cache holds raw pointers to slices, and hovered_ is an index into
 * it, so the lit link must be put out while both the cache and its slices still exist.
 */
#include "text/moxDocRoot.h"

#include "engine/moxCore.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

// Descends through unions only; slices of other types are passed over. The casts rely on SliceType
// matching the real class.
void WalkLinks(TmoxCustomSlice& slice, const TmoxLinkCallback& callback) {
    if (slice.SliceType() == kSliceUnion) {
        auto& group = static_cast<TmoxUnionSlice&>(slice);
        for (int i = 0; i < group.ChildCount(); ++i)
            WalkLinks(group.Child(i), callback);
    } else if (slice.SliceType() == kSliceLink) {
        callback(static_cast<TmoxLinkSlice&>(slice));
    }
}

} // namespace

void TmoxDocRoot::Clear() {
    InvalidateLinks();
    TmoxUnionSlice::Clear();
}

void TmoxDocRoot::DeleteFrom(int index) {
    // Must come first: it writes to the lit slice through the cache, and that slice may be among
    // those deleted.
    Unhover();
    cache_valid_ = false;
    link_cache_.clear();
    TmoxUnionSlice::DeleteFrom(index);
}

void TmoxDocRoot::BuildLinkCache() {
    // One lit link per document: the one lit so far goes out with its item.
    Unhover();
    link_cache_.clear();
    const int first = FirstVisible();
    if (first >= 0) {
        const int last = std::min(LastVisible(), ChildCount() - 1);
        const float offset = std::trunc(ScrollOffset() + 0.5f);
        for (int i = first; i <= last; ++i)
            WalkLinks(Child(i), [&](TmoxLinkSlice& link) {
                // A link at 120 in a document scrolled by 100 is stored at 20, so the pointer
                // needs only the origin subtracted.
                const float left = link.AbsoluteLeft();
                const float top = link.AbsoluteTop() - offset;
                link_cache_.push_back(
                    {InitRect(left, top, left + link.Width(), top + link.Height()), &link});
            });
    }
    cache_valid_ = true;
}

void TmoxDocRoot::UpdateHover(TmoxInputEvent& event, float origin_x, float origin_y) {
    // The pointer as the engine last saw it; the event's own position when
    // there is no engine.
    float x = event.X, y = event.Y;
    if (gCore) {
        x = gCore->MouseX();
        y = gCore->MouseY();
    }
    x -= origin_x;
    y -= origin_y;
    if (!cache_valid_)
        BuildLinkCache();
    // The lit link stays lit while the pointer is inside its rectangle and the move is free;
    // otherwise it goes out before another is sought.
    if (const TmoxLinkSliceCacheItem* item = Hovered()) {
        if (RectContains(item->Rect, x, y) && !event.IsHandledMove()) {
            event.MarkMoveHandled();
            return;
        }
        Unhover();
    }
    if (event.IsHandledMove())
        return;
    for (std::size_t i = 0; i < link_cache_.size(); ++i) {
        TmoxLinkSlice& link = *link_cache_[i].Slice;
        if (!link.Enabled || !RectContains(link_cache_[i].Rect, x, y))
            continue;
        link.Highlighted = true;
        // Passes the flag on to the link's other parts, which may lie in other rectangles.
        link.SetHighlightAll();
        hovered_ = static_cast<int>(i);
        event.MarkMoveHandled();
        return;
    }
}

void TmoxDocRoot::Unhover() {
    if (hovered_ < 0)
        return;
    TmoxLinkSlice& link = *link_cache_[static_cast<std::size_t>(hovered_)].Slice;
    link.Highlighted = false;
    link.SetHighlightAll();
    hovered_ = -1;
}

// Clears the flag by walking the present children instead of calling Unhover, so no cached pointer
// is followed after a change of layout.
void TmoxDocRoot::InvalidateLinks() {
    cache_valid_ = false;
    link_cache_.clear();
    hovered_ = -1;
    ForEachLink(0, [](TmoxLinkSlice& link) { link.Highlighted = false; });
}

void TmoxDocRoot::DropLinkCache() {
    Unhover();
    cache_valid_ = false;
    link_cache_.clear();
}

void TmoxDocRoot::SetLinksEnabled(bool enabled) {
    // An unchanged value does not reach links added since the last switch; ApplyLinksEnabled does
    // that.
    if (enabled == links_enabled_)
        return;
    links_enabled_ = enabled;
    ApplyLinksEnabled();
}

void TmoxDocRoot::ApplyLinksEnabled() {
    ForEachLink(0, [this](TmoxLinkSlice& link) { link.Active = links_enabled_; });
}

void TmoxDocRoot::ForEachLink(int start, const TmoxLinkCallback& callback) {
    // A negative start means the first child; one past the end visits nothing.
    for (int i = std::max(start, 0); i < ChildCount(); ++i)
        WalkLinks(Child(i), callback);
}

} // namespace lumbrix
