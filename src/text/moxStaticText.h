#pragma once
// A self-contained block of formatted text with links at a screen position,
// filled through the text target interface (by the link parser) and laid
// out on Update. Text decorators draw their text through it. By default the
// block is as wide as its longest line.

#include "engine/fonts/moxFonts.h"
#include "engine/input/moxInput.h"
#include "engine/moxProtoObject.h"
#include "engine/moxTypes.h"
#include "text/moxDocRoot.h"
#include "text/moxFormatter.h"
#include "text/moxTextSource.h"
#include "text/moxTextTarget.h"

#include <functional>
#include <string>

namespace lumbrix {

class TmoxStaticText : public TmoxProtoObject, public ImoxTextTarget {
public:
    // Sender, the clicked link part's rectangle on the screen, its target.
    using TLinkClick = std::function<void(TmoxStaticText& sender, const TmoxRect& rect,
                                          const std::string& target)>;

    static constexpr TmoxColor kDefaultLinkColor = 0xFF0019FF;
    static constexpr TmoxColor kDefaultHighlightColor = 0xFF4F60FF;
    // A link to nowhere (empty target) shows in red until the colours change.
    static constexpr TmoxColor kDeadLinkColor = 0xFFB52929;
    static constexpr TmoxColor kDeadHighlightColor = 0xFFFF3A3A;

    TmoxStaticText(ImoxFontRef font, TmoxColor color);

    void Clear();
    // Appended in the block's font, colours and alignment; laid out by Update.
    void AddText(const std::string& text) override;
    void AddLink(const std::string& text, const std::string& target) override;
    // Lays the text out after a run of AddText and AddLink.
    void Update();

    // Mouse moves light the link under the pointer (while links work); a
    // left button press on a lit link reports it through OnLinkClick and is
    // consumed (cleared), whether anyone listens or not.
    void ProcessEvent(TmoxInputEvent& event);
    void Draw();

    // Setters do nothing when the value is unchanged, except the spacings,
    // which always lay out again.
    TmoxAlign Align() const { return align_; }
    void SetAlign(TmoxAlign align);
    bool AutoWidth() const { return auto_width_; }
    void SetAutoWidth(bool auto_width);
    TmoxColor Color() const { return color_; }
    void SetColor(TmoxColor color);
    TmoxColor LinkColor() const { return link_color_; }
    void SetLinkColor(TmoxColor color);
    TmoxColor HighlightColor() const { return highlight_color_; }
    void SetHighlightColor(TmoxColor color);
    float LineSpacing() const { return formatter_.LineSpacing(); }
    void SetLineSpacing(float spacing);
    float ParaSpacing() const { return formatter_.ParaSpacing(); }
    void SetParaSpacing(float spacing);
    float Width() const { return root_.Width(); }
    // Ignored while AutoWidth is on.
    void SetWidth(float width);
    float Height() const { return root_.Height(); }
    float X() const { return x_; }
    void SetX(float x);
    float Y() const { return y_; }
    void SetY(float y);
    bool LinksEnabled() const { return root_.LinksEnabled(); }
    void SetLinksEnabled(bool enabled);

    const ImoxFontRef& Font() const { return font_; }
    // The text without link markup, as last added.
    const std::string& PlainText() const { return plain_text_; }
    TmoxDocRoot& Root() { return root_; }
    TmoxTextSource& Source() { return source_; }

    TLinkClick OnLinkClick;

private:
    void Reformat();
    void ApplyAutoWidth();
    void ApplyColours();
    void Moved();

    TmoxAlign align_ = kAlignLeft;
    bool auto_width_ = true;
    TmoxColor color_;
    ImoxFontRef font_;
    TmoxTextSource source_;
    TmoxDocRoot root_{0};
    TmoxFormatter formatter_{source_, root_};
    std::string plain_text_;
    TmoxColor link_color_ = kDefaultLinkColor;
    TmoxColor highlight_color_ = kDefaultHighlightColor;
    float x_ = 0;
    float y_ = 0;
};

} // namespace lumbrix
