#pragma once
// The text pane as the player's context drives it: styled text, links and
// inline pictures, clearing, link disabling, its geometry and spacing, the
// layout of its choice buttons, and its text in saved games. The window's
// pane implements it, and so does the quest host for the text front end.

#include "game/lxHostTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class ImoxFontProvider;
class ImoxPicture;
class ImoxPictureProvider;
class TmoxFiler;

// Text read back from a saved game, not yet shown.
class IlxPaneText {
public:
    virtual ~IlxPaneText() = default;
};

class IlxPane {
public:
    virtual ~IlxPane() = default;

    // `style` gives the font, colour and alignment; for a link also its
    // colours. An empty target is a link to nowhere.
    virtual void AddText(const std::string& text, const TlxTextStyle& style) = 0;
    virtual void AddLink(const std::string& text, const std::string& target,
                         const TlxTextStyle& style) = 0;
    virtual void AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) = 0;
    virtual void Clear() = 0;
    virtual void ClearButtons() = 0;
    // The text printed so far ends the first page of what follows.
    virtual void SetMoreMark() = 0;
    // Every link printed so far stops being a link.
    virtual void DisableOldLinks() = 0;

    virtual float Left() const = 0;
    virtual float Top() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void SetLeft(float left) = 0;
    virtual void SetTop(float top) = 0;
    virtual void SetWidth(float width) = 0;
    virtual void SetHeight(float height) = 0;
    virtual float LineSpacing() const = 0;
    virtual float ParaSpacing() const = 0;
    virtual void SetLineSpacing(float spacing) = 0;
    virtual void SetParaSpacing(float spacing) = 0;
    // Alignment codes: 0 left, 1 right, 2 centre.
    virtual std::uint8_t ButtonAlign() const = 0;
    virtual std::uint8_t ButtonTextAlign() const = 0;
    virtual void SetButtonAlign(std::uint8_t align) = 0;
    virtual void SetButtonTextAlign(std::uint8_t align) = 0;
    // Numbered choice buttons, chosen by the digit keys.
    virtual void SetNumberedButtons(bool numbered) = 0;

    // Where the text is scrolled (0 at the top); below 0 when the pane does
    // not scroll.
    virtual float ScrollPosition() const { return -1; }
    // Shows the text scrolled there at once, ending any scrolling; below 0:
    // at the end of the text.
    virtual void JumpToScroll(float /*position*/) {}

    virtual void SaveText(TmoxFiler& filer) = 0;
    // Reads what SaveText wrote, rebuilding fonts and pictures through the
    // providers, and changes nothing yet; damage raises EmoxStreamError or
    // ELUMXRunTimeError.
    virtual std::unique_ptr<IlxPaneText> ReadText(TmoxFiler& filer, ImoxFontProvider& fonts,
                                                  ImoxPictureProvider& pictures) = 0;
    // Shows text that ReadText gave, in place of the pane's text.
    virtual void RestoreText(std::unique_ptr<IlxPaneText> text) = 0;
};

} // namespace lumbrix
