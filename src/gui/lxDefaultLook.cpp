/*
 * Makes the player's fonts, texture and button view on demand and keeps them in members, which the
 * getters return by reference. ButtonView draws on Texture and TextFont, so the first call for it
 * may load both. Clear empties the members, and the next call to a getter starts afresh.
 */
#include "gui/lxDefaultLook.h"

#include "engine/fonts/moxFontPool.h"
#include "engine/moxCore.h"
#include "gui/moxFallbackFont.h"

namespace lumbrix {
namespace {

// A font that throws and one that comes back null end the same way, with the fallback; only the
// exception is logged.
ImoxFontRef MakeFont(const char* spec) {
    ImoxFontRef font;
    try {
        font = LoadFont(spec, true);
    } catch (const EmoxFontError& error) {
        if (gCore)
            gCore->Log("Can't make the font %s: %s", spec, error.what());
    }
    return font ? font : GuiFallbackFont();
}

} // namespace

const ImoxFontRef& TlxDefaultLook::TextFont() {
    if (!text_font_)
        text_font_ = MakeFont(kDefaultTextFontSpec);
    return text_font_;
}

const ImoxFontRef& TlxDefaultLook::MenuFont() {
    if (!menu_font_)
        menu_font_ = MakeFont(kDefaultMenuFontSpec);
    return menu_font_;
}

const std::shared_ptr<ImoxTexture>& TlxDefaultLook::Texture() {
    if (!texture_tried_ && gCore) {
        // Set before the load, so that a failed texture is not tried and logged on each call.
        // While there is no core the flag stays false, and a later call can still load.
        texture_tried_ = true;
        try {
            texture_ = gCore->LoadTexture(kAppTextureName, true);
        } catch (const std::exception& error) {
            gCore->Log("The application texture is damaged: %s", error.what());
        }
    }
    return texture_;
}

const ImoxFramedButtonViewRef& TlxDefaultLook::ButtonView() {
    if (!button_view_) {
        const TlxTexturePiece& cell = kButtonFramePiece;
        auto view = std::make_shared<TmoxFramedButtonView>(Texture(), cell.X, cell.Y, cell.Width,
                                                           cell.Height, kButtonFrameLeftWidth,
                                                           kButtonFrameMiddleWidth, TextFont());
        view->SetTextColor(bsNormal, kButtonNormalColor);
        view->SetTextColor(bsDisabled, kButtonDisabledColor);
        view->SetTextColor(bsFocused, kButtonFocusedColor);
        view->SetTextColor(bsPressed, kButtonPressedColor);
        button_view_ = std::move(view);
    }
    return button_view_;
}

// The rectangle is filled in even when the texture is null.
TlxSkinSprite TlxDefaultLook::Piece(const TlxTexturePiece& piece) {
    return {Texture(), piece.X, piece.Y, piece.Width, piece.Height};
}

void TlxDefaultLook::Clear() {
    button_view_.reset();
    texture_.reset();
    // Without this, Texture would go on returning null after a Clear.
    texture_tried_ = false;
    text_font_.reset();
    menu_font_.reset();
}

} // namespace lumbrix
