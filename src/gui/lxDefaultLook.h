#pragma once
// The player's own look, used wherever a skin names nothing: the text font,
// the menu font, the application texture of the resource pack and the
// default button frame cut from it. Each is made on first use, once the
// engine runs, and then shared. The pieces of the texture that the player
// draws by position are fixed here.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"
#include "gui/lxSkin.h"
#include "gui/moxFramedButtonView.h"

#include <memory>

namespace lumbrix {

// A cell of the application texture.
struct TlxTexturePiece {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

inline constexpr const char* kAppTextureName = "lumx_texture.png";
inline constexpr const char* kDefaultTextFontSpec = "serif";
inline constexpr const char* kDefaultMenuFontSpec = "sans[16,0.8,0.2]";

inline constexpr TlxTexturePiece kLogoPiece{0, 67, 411, 200};
// Four looks side by side, one per button state; caps of 20 around a tile of 4.
inline constexpr TlxTexturePiece kButtonFramePiece{567, 47, 44, 44};
inline constexpr int kButtonFrameLeftWidth = 20;
inline constexpr int kButtonFrameMiddleWidth = 4;
inline constexpr TlxTexturePiece kTimerIconPiece{744, 47, 33, 33};
inline constexpr TlxTexturePiece kAnyKeyIconPiece{782, 47, 33, 33};
inline constexpr TlxTexturePiece kScrollIconPiece{820, 47, 33, 33};
// Four frames, one per button state, from the first cell on.
inline constexpr TlxTexturePiece kBackButtonPiece{564, 97, 45, 45};

// Caption colours of the default button frame, by button state.
inline constexpr TmoxColor kButtonNormalColor = 0xFFA0A0A0;
inline constexpr TmoxColor kButtonDisabledColor = 0xFF606060;
inline constexpr TmoxColor kButtonFocusedColor = 0xFFA0A0FF;
inline constexpr TmoxColor kButtonPressedColor = 0xFFFFFFFF;

class TlxDefaultLook {
public:
    // "serif"; the GUI's fallback font when it cannot be made. Never null.
    const ImoxFontRef& TextFont();
    // "sans[16,0.8,0.2]"; never null.
    const ImoxFontRef& MenuFont();
    // "lumx_texture.png" from the resource pack; null (and a log line) when
    // it cannot be had.
    const std::shared_ptr<ImoxTexture>& Texture();
    // Over the texture, with the text font and the default colours.
    const ImoxFramedButtonViewRef& ButtonView();
    // A piece of the texture.
    TlxSkinSprite Piece(const TlxTexturePiece& piece);

    // Frees what was made.
    void Clear();

private:
    ImoxFontRef text_font_;
    ImoxFontRef menu_font_;
    std::shared_ptr<ImoxTexture> texture_;
    bool texture_tried_ = false;
    ImoxFramedButtonViewRef button_view_;
};

} // namespace lumbrix
