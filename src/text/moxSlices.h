#pragma once
// The laid-out form of formatted text: a tree of slices. Union slices hold
// other slices (a document holds paragraphs, a paragraph lines, a line its
// runs); the leaves are runs of text, parts of links and pictures. Every
// slice knows its size and draws itself; positions are relative to the
// parent.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "text/lxPictures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// Slice types.
constexpr std::uint8_t kSliceOther = 0; // kinds of the owners' own, such as a button row
constexpr std::uint8_t kSliceText = 1;
constexpr std::uint8_t kSliceLink = 2;
constexpr std::uint8_t kSlicePicture = 3;
constexpr std::uint8_t kSliceUnion = 4;

class TmoxUnionSlice;

class TmoxCustomSlice {
public:
    TmoxCustomSlice() = default;
    virtual ~TmoxCustomSlice() = default;
    TmoxCustomSlice(const TmoxCustomSlice&) = delete;
    TmoxCustomSlice& operator=(const TmoxCustomSlice&) = delete;

    virtual float Height() const = 0;
    virtual float Width() const = 0;
    // (x, y) is the screen position of the slice's top-left corner.
    virtual void Draw(float x, float y) = 0;
    virtual std::uint8_t SliceType() const { return kSliceOther; }
    // Only union slices have a width of their own; the others ignore it.
    virtual void SetWidth(float) {}

    // Null for a root.
    TmoxUnionSlice* Parent() const { return parent_; }
    // The position in the root's coordinates.
    float AbsoluteLeft() const;
    float AbsoluteTop() const;

    float Left = 0; // relative to the parent
    float Top = 0;

private:
    friend class TmoxUnionSlice;
    TmoxUnionSlice* parent_ = nullptr;
};

using TmoxSliceCallback = std::function<void(TmoxCustomSlice&)>;

class TmoxUnionSlice : public TmoxCustomSlice {
public:
    explicit TmoxUnionSlice(float width = 0) : width_(width) {}

    // The height as RecalcHeight last found it.
    float Height() const override { return height_; }
    float Width() const override { return width_; }
    // Every child at its own place, in order.
    void Draw(float x, float y) override;
    std::uint8_t SliceType() const override { return kSliceUnion; }
    void SetWidth(float width) override { width_ = width; }

    // Appends the child and becomes its parent.
    virtual TmoxCustomSlice& Add(std::unique_ptr<TmoxCustomSlice> child);
    virtual void Clear();
    // Frees the children from `index` to the end, then RecalcHeight.
    virtual void DeleteFrom(int index);

    // The bottom of the lowest child; 0 without children.
    void RecalcHeight();
    // Every leaf under the children from `start` on, in document order.
    void ForEachLeaf(int start, const TmoxSliceCallback& callback);

    int ChildCount() const { return static_cast<int>(children_.size()); }
    TmoxCustomSlice& Child(int index) const { return *children_[static_cast<std::size_t>(index)]; }
    // Null without children.
    TmoxCustomSlice* LastChild() const {
        return children_.empty() ? nullptr : children_.back().get();
    }

private:
    std::vector<std::unique_ptr<TmoxCustomSlice>> children_;
    float height_ = 0;
    float width_;
};

// A run of text in one font and colour. Its size is measured on first use.
class TmoxTextSlice : public TmoxCustomSlice {
public:
    TmoxTextSlice(ImoxFontRef font, TmoxColor color, std::string text)
        : Color(color), Font(std::move(font)), Text(std::move(text)) {}

    float Height() const override;
    float Width() const override;
    // The font is shared: the colour is set before every run.
    void Draw(float x, float y) override;
    std::uint8_t SliceType() const override { return kSliceText; }

    TmoxColor Color;
    ImoxFontRef Font;
    std::string Text;

protected:
    void RenderIn(TmoxColor color, float x, float y);

private:
    const TmoxTextSize& Size() const;

    mutable bool measured_ = false;
    mutable TmoxTextSize size_;
};

// One line's part of a link. A link that wraps becomes several parts,
// chained in order through NextPart and PrevPart.
class TmoxLinkSlice : public TmoxTextSlice {
public:
    TmoxLinkSlice(ImoxFontRef font, TmoxColor color, std::string text, TmoxColor link_color,
                  TmoxColor highlight_color, std::string target, bool enabled)
        : TmoxTextSlice(std::move(font), color, std::move(text)), HighlightColor(highlight_color),
          Enabled(enabled), LinkColor(link_color), Target(std::move(target)) {}

    // A working link is drawn in LinkColor, or HighlightColor while the
    // pointer is over it; one that does not work in the plain Color.
    void Draw(float x, float y) override;
    std::uint8_t SliceType() const override { return kSliceLink; }

    // The text of the whole link, all parts joined.
    std::string FullText() const;
    // Gives this part's Highlighted to every part of the link.
    void SetHighlightAll();

    bool Active = true; // links of the whole document are switched on
    TmoxColor HighlightColor;
    bool Enabled; // this link still works
    bool Highlighted = false;
    TmoxColor LinkColor;
    TmoxLinkSlice* NextPart = nullptr;
    TmoxLinkSlice* PrevPart = nullptr;
    std::string Target;
};

class TmoxPictureSlice : public TmoxCustomSlice {
public:
    explicit TmoxPictureSlice(std::shared_ptr<ImoxPicture> picture) : Picture(std::move(picture)) {}

    float Height() const override { return Picture ? Picture->Height() : 0; }
    float Width() const override { return Picture ? Picture->Width() : 0; }
    void Draw(float x, float y) override;
    std::uint8_t SliceType() const override { return kSlicePicture; }

    std::shared_ptr<ImoxPicture> Picture;
};

} // namespace lumbrix
