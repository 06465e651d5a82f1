/*
 * Turns glyphs into textured quads and holds the behaviour that fonts share. A glyph fixes its
 * texture coordinates when it is built, and Render fills in only the corner positions. The font
 * part forwards colour and blend mode through its Apply methods only when they change, and
 * shortens text by measuring it again and again.
 */
#include "engine/moxFonts.h"

#include "engine/moxCore.h"

namespace lumbrix {

TmoxFontGlyph::TmoxFontGlyph(std::shared_ptr<ImoxTexture> texture, float texX, float texY,
                             float width, float height)
    : texture_(std::move(texture)), width_(width), height_(height) {
    // Texture coordinates count in the device texture's real size, which may
    // exceed the picture's.
    const int tw = TextureWidth(texture_.get());
    const int th = TextureHeight(texture_.get());
    const float w = tw > 0 ? static_cast<float>(tw) : 1.0f;
    const float h = th > 0 ? static_cast<float>(th) : 1.0f;
    // A glyph 16 wide at texX 32 in a texture 256 wide spans u from 0.125 to 0.1875.
    const float uL = texX / w, uR = (texX + width) / w;
    const float vT = texY / h, vB = (texY + height) / h;
    quad_.V[0] = {0, 0, 0.5f, 0xFFFFFFFF, uL, vT};
    quad_.V[1] = {0, 0, 0.5f, 0xFFFFFFFF, uR, vT};
    quad_.V[2] = {0, 0, 0.5f, 0xFFFFFFFF, uR, vB};
    quad_.V[3] = {0, 0, 0.5f, 0xFFFFFFFF, uL, vB};
    quad_.Tex = texture_ ? texture_->GetTexture() : nullptr;
    quad_.Blend = bmDefault;
}

void TmoxFontGlyph::SetColor(TmoxColor color) {
    for (auto& v : quad_.V)
        v.Color = color;
}

void TmoxFontGlyph::Render(float x, float y) {
    if (!texture_ || !gCore)
        return;
    const float x1 = x + width_, y1 = y + height_;
    quad_.V[0].X = x;
    quad_.V[0].Y = y;
    quad_.V[1].X = x1;
    quad_.V[1].Y = y;
    quad_.V[2].X = x1;
    quad_.V[2].Y = y1;
    quad_.V[3].X = x;
    quad_.V[3].Y = y1;
    gCore->RenderQuad(quad_);
}

void TmoxCustomFont::SetBlendMode(int mode) {
    if (mode == blendMode_)
        return;
    blendMode_ = mode;
    ApplyBlendMode(mode);
}

void TmoxCustomFont::SetColor(std::uint32_t color) {
    if (color == color_)
        return;
    color_ = color;
    ApplyColor(color);
}

std::string TmoxCustomFont::TrimToWidth(std::string_view text, std::string_view suffix,
                                        float maxWidth) const {
    std::string result(text);
    std::size_t n = text.size();
    for (;;) {
        if (Measure(result).Width <= maxWidth)
            return result;
        // Each pass keeps one character less and adds the suffix; text that fits uncut gets none.
        // If not even one character with the suffix fits, the result is empty.
        if (n == 0 || --n == 0)
            return {};
        result.assign(text.substr(0, n));
        result.append(suffix);
    }
}

} // namespace lumbrix
