/*
 * Passes quest text, links and pictures on to the text pane, taking the default font where a style
 * has none. Loading saved text has two stages: ReadText fills a holder without touching the pane,
 * and RestoreText later moves its contents in.
 */
#include "app/lxWindowPane.h"

#include <algorithm>

namespace lumbrix {
namespace {

// Saved text read and checked, not yet shown.
class TSavedText : public IlxPaneText {
public:
    TmoxTextSource Source;
};

} // namespace

void TlxWindowPane::AddText(const std::string& text, const TlxTextStyle& style) {
    pane_.AddText(text, FontOf(style), style.Color, style.Align);
}

void TlxWindowPane::AddLink(const std::string& text, const std::string& target,
                            const TlxTextStyle& style) {
    pane_.AddLink(text, target, FontOf(style), style.Color, style.LinkColor,
                  style.LinkHighlightColor, style.Align);
}

void TlxWindowPane::AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) {
    pane_.AddPicture(picture, align);
}

float TlxWindowPane::LineSpacing() const {
    return pane_.Formatter().LineSpacing();
}

float TlxWindowPane::ParaSpacing() const {
    return pane_.Formatter().ParaSpacing();
}

std::unique_ptr<IlxPaneText> TlxWindowPane::ReadText(TmoxFiler& filer, ImoxFontProvider& fonts,
                                                     ImoxPictureProvider& pictures) {
    auto text = std::make_unique<TSavedText>();
    text->Source.LoadFromFiler(filer, fonts, pictures);
    return text;
}

void TlxWindowPane::RestoreText(std::unique_ptr<IlxPaneText> text) {
    // A null pointer or another kind of text fails the cast and leaves the pane as it was.
    auto* saved = dynamic_cast<TSavedText*>(text.get());
    if (!saved)
        return;
    pane_.Clear();
    pane_.Source() = std::move(saved->Source);
    pane_.Reformat();
    // Shows the end of the text: 900 high in a pane of 600 gives 300, shorter text gives 0.
    pane_.SetScrollY(std::max(0.0f, pane_.Root().Height() - pane_.Height()));
}

} // namespace lumbrix
