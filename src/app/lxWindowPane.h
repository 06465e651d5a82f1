#pragma once
// The player's context drives the window's text pane through this: quest
// text, links and pictures go to the pane in their styles, and the pane's
// text is saved with games in the form every pane of the player reads.

#include "game/lxPane.h"
#include "gui/lxTextPane.h"

namespace lumbrix {

class TlxWindowPane : public IlxPane {
public:
    // The pane outlives this; text without a font of its own takes `font`.
    TlxWindowPane(TlxTextPane& pane, ImoxFontRef font) : pane_(pane), font_(std::move(font)) {}

    void AddText(const std::string& text, const TlxTextStyle& style) override;
    void AddLink(const std::string& text, const std::string& target,
                 const TlxTextStyle& style) override;
    void AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) override;
    void Clear() override { pane_.Clear(); }
    void ClearButtons() override { pane_.ClearButtons(); }
    void SetMoreMark() override { pane_.SetMoreMark(); }
    void DisableOldLinks() override { pane_.DisableOldLinks(); }

    float Left() const override { return pane_.X(); }
    float Top() const override { return pane_.Y(); }
    float Width() const override { return pane_.Width(); }
    float Height() const override { return pane_.Height(); }
    void SetLeft(float left) override { pane_.SetX(left); }
    void SetTop(float top) override { pane_.SetY(top); }
    void SetWidth(float width) override { pane_.SetWidth(width); }
    void SetHeight(float height) override { pane_.SetHeight(height); }
    float LineSpacing() const override;
    float ParaSpacing() const override;
    void SetLineSpacing(float spacing) override { pane_.SetLineSpacing(spacing); }
    void SetParaSpacing(float spacing) override { pane_.SetParaSpacing(spacing); }
    std::uint8_t ButtonAlign() const override { return pane_.ButtonAlign(); }
    std::uint8_t ButtonTextAlign() const override { return pane_.ButtonTextAlign(); }
    void SetButtonAlign(std::uint8_t align) override { pane_.SetButtonAlign(align); }
    void SetButtonTextAlign(std::uint8_t align) override { pane_.SetButtonTextAlign(align); }
    void SetNumberedButtons(bool numbered) override { pane_.SetNumberedButtons(numbered); }

    float ScrollPosition() const override { return pane_.ScrollY(); }
    void JumpToScroll(float position) override { pane_.JumpTo(position); }

    void SaveText(TmoxFiler& filer) override { pane_.SaveToFiler(filer); }
    std::unique_ptr<IlxPaneText> ReadText(TmoxFiler& filer, ImoxFontProvider& fonts,
                                          ImoxPictureProvider& pictures) override;
    void RestoreText(std::unique_ptr<IlxPaneText> text) override;

private:
    const ImoxFontRef& FontOf(const TlxTextStyle& style) const {
        return style.FontRef ? style.FontRef : font_;
    }

    TlxTextPane& pane_;
    ImoxFontRef font_;
};

} // namespace lumbrix
