#pragma once
// A block of quest text with links at a place in the scene. Its links lead
// where links of the text pane lead; their colours take their transparency
// from the text's colour, so a text faded out fades its links with it.

#include "core/lumxActions.h"
#include "game/lxDecorator.h"
#include "text/moxStaticText.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class TlxContext;

// A link of a text decorator as the parser gave it: the text it shows and
// the key of its action (empty for a link to nowhere).
struct TlxDecorLink {
    std::string Text;
    std::string Key;
};

class TlxTextDecorator : public TlxColoredDecorator, public IlxActionSource {
public:
    // The font is the context's font of that name, or its text font when the
    // name makes none. Links start enabled, their menus open below, left
    // edges aligned ("BL").
    TlxTextDecorator(TlxContext& context, std::string font_name, const std::string& text,
                     TmoxColor link_color, TmoxColor link_highlight_color, TmoxColor color, float x,
                     float y, float z);
    ~TlxTextDecorator() override;
    // Its links stay inactive until the scene switches the action sources on.
    static std::unique_ptr<TlxTextDecorator> Load(TmoxFiler& filer, TlxContext& context);

    void Draw() override { block_->Draw(); }
    void SetX(float x) override;
    void SetY(float y) override;
    TlxDecoratorType TypeCode() const override { return dtText; }
    float Height() const override { return block_->Height(); }
    float Width() const override { return block_->Width(); }
    void SaveToFiler(TmoxFiler& filer) const override;
    // The link blends, then the colour and the rest.
    void Update(float delta) override;
    // "col" with a colour, or with a colour, the two link colours and a time.
    void ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) override;
    IlxActionSource* GetActionSource() override { return this; }
    // The links' colours keep their own RGB and take the alpha of `color`.
    void SetColor(TmoxColor color) override;

    // The text as last set, link markup included. Setting it reads the
    // markup again and registers fresh actions for the links.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    const std::string& FontName() const { return font_name_; }
    // The links of the text, in order.
    const std::vector<TlxDecorLink>& Links() const { return links_; }

    // Both take the RGB of the colour and the alpha of the text's colour and
    // stop a running blend of that colour.
    TmoxColor LinkColor() const { return block_->LinkColor(); }
    TmoxColor LinkHighlightColor() const { return block_->HighlightColor(); }
    void SetLinkColorNow(TmoxColor color);
    void SetLinkHighlightColorNow(TmoxColor color);
    // Blends both link colours from where they are in `seconds`.
    void BlendLinkColors(TmoxColor link, TmoxColor highlight, float seconds);
    bool BlendingLinks() const { return link_blend_ || highlight_blend_; }

    // 0 lets the width follow the text; any other value wraps the text at it.
    void SetWidthProperty(float width);
    bool AutoWidth() const { return block_->AutoWidth(); }
    // 0 left, 1 right, 2 centre.
    TmoxAlign Align() const { return block_->Align(); }
    void SetAlign(TmoxAlign align) { block_->SetAlign(align); }
    float LineSpacing() const { return block_->LineSpacing(); }
    void SetLineSpacing(float spacing) { block_->SetLineSpacing(spacing); }
    float ParaSpacing() const { return block_->ParaSpacing(); }
    void SetParaSpacing(float spacing) { block_->SetParaSpacing(spacing); }
    const TmoxStaticText& Block() const { return *block_; }

    // Links react while both the scene (active) and the quest (enabled)
    // allow it.
    void ProcessEvent(TmoxInputEvent& event) override { block_->ProcessEvent(event); }
    TLUMXActionPtr FindAction(std::string_view key) override;
    bool IsActive() const override { return active_; }
    bool IsEnabled() const override { return links_enabled_; }
    std::uint8_t GetMenuAlign() const override { return menu_align_; }
    void SetActive(bool active) override;
    void SetEnabled(bool enabled) override;
    void SetMenuAlign(std::uint8_t code) override { menu_align_ = code; }

private:
    // Only Load can name it.
    struct TLoading {};

public:
    // Made empty, for Load.
    TlxTextDecorator(TLoading, TlxContext& context);

private:
    // A new block in the font and the text's colour, at the decorator's place.
    void MakeBlock(ImoxFontRef font);
    void LinkClicked(const TmoxRect& rect, const std::string& key);
    void ApplyLinksEnabled();
    // The RGB of `color` under the alpha of the text's colour.
    TmoxColor UnderTextAlpha(TmoxColor color) const;

    TLUMXActionTable actions_;
    bool active_ = true;
    TlxContext& context_;
    std::string font_name_;
    std::unique_ptr<TmoxColorBlender> link_blend_;
    std::unique_ptr<TmoxColorBlender> highlight_blend_;
    bool links_enabled_ = true;
    std::uint8_t menu_align_;
    std::unique_ptr<TmoxStaticText> block_;
    std::string text_;
    std::vector<TlxDecorLink> links_;
};

} // namespace lumbrix
