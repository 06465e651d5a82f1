#pragma once
// The root of a laid-out document. Besides holding and drawing the
// paragraphs it keeps the rectangles of the links in the visible part, finds
// the link under the pointer and lights it (all its parts), and switches the
// document's links on and off. Owners that show a scrolled window of the
// document answer the visible range and the scroll offset themselves.

#include "engine/input/moxInput.h"
#include "engine/moxTypes.h"
#include "text/moxSlices.h"

#include <functional>
#include <vector>

namespace lumbrix {

// A link part's rectangle in the root's coordinates, scroll offset taken
// off: the owner adds only the screen position it draws the root at.
struct TmoxLinkSliceCacheItem {
    TmoxRect Rect;
    TmoxLinkSlice* Slice = nullptr; // not owned
};

using TmoxLinkCallback = std::function<void(TmoxLinkSlice&)>;

class TmoxDocRoot : public TmoxUnionSlice {
public:
    explicit TmoxDocRoot(float width = 0) : TmoxUnionSlice(width) {}

    // The range of paragraph slices that can be seen (-1 for none), and how
    // far the document is scrolled. The plain root shows all of it.
    virtual int FirstVisible() const { return ChildCount() > 0 ? 0 : -1; }
    virtual int LastVisible() const { return ChildCount() - 1; }
    virtual float ScrollOffset() const { return 0; }

    // Drops the links first: none of them outlives the children.
    void Clear() override;
    // Drops the hovered link and the cached rectangles when slices go.
    void DeleteFrom(int index) override;

    // The rectangles of the links of the visible paragraphs, in document order.
    void BuildLinkCache();
    // Lights the working link under the pointer (the engine's mouse position
    // less the origin at which the owner draws the root) and marks the move
    // as handled. A move that another element above has handled lights nothing.
    void UpdateHover(TmoxInputEvent& event, float origin_x, float origin_y);
    // Puts out the lit link, if any.
    void Unhover();
    // After any change of layout, position or scroll: the rectangles are
    // built again on the next move, and no link stays lit.
    void InvalidateLinks();
    // The same where only the lit link can be lit (as UpdateHover keeps it):
    // puts it out and drops the rectangles without visiting every link, so a
    // scroll of a long document stays cheap.
    void DropLinkCache();

    bool LinksEnabled() const { return links_enabled_; }
    void SetLinksEnabled(bool enabled);
    // Gives every link part the document's switch.
    void ApplyLinksEnabled();
    // Every link part under the paragraph slices from `start` on.
    void ForEachLink(int start, const TmoxLinkCallback& callback);

    bool CacheValid() const { return cache_valid_; }
    const std::vector<TmoxLinkSliceCacheItem>& LinkCache() const { return link_cache_; }
    // The cache item of the lit link, or null.
    const TmoxLinkSliceCacheItem* Hovered() const {
        return hovered_ < 0 ? nullptr : &link_cache_[static_cast<std::size_t>(hovered_)];
    }

private:
    int hovered_ = -1; // index into link_cache_
    bool cache_valid_ = false;
    bool links_enabled_ = true;
    std::vector<TmoxLinkSliceCacheItem> link_cache_;
};

} // namespace lumbrix
