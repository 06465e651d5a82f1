#pragma once
// Fonts in the HGE text format (.fnt): a "Bitmap=" line names the glyph image
// beside the file, and each "Char=" line cuts one glyph from it.

#include "engine/fonts/moxFonts.h"
#include "engine/render/moxSprites.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

struct TmoxHGECharDef {
    int Code = 0;
    int X = 0, Y = 0, W = 0, H = 0;
    int Pre = 0, Post = 0;
};

struct TmoxHGEFontFile {
    std::optional<std::string> Bitmap; // the image name as written
    std::vector<TmoxHGECharDef> Chars; // in file order
};

// Reads the text of a .fnt file. Numbers that cannot be read are 0;
// characters outside 0 to 255 are left out.
TmoxHGEFontFile ParseHGEFontText(std::string_view text);

// The image name relative to the folder of the font's name ("/" read as "\").
std::string HGEImageName(std::string_view font_name, std::string_view bitmap);

class TmoxHGELetter : public TmoxSprite {
public:
    TmoxHGELetter(std::shared_ptr<ImoxTexture> texture, const TmoxHGECharDef& def)
        : TmoxSprite(std::move(texture), static_cast<float>(def.X), static_cast<float>(def.Y),
                     static_cast<float>(def.W), static_cast<float>(def.H)),
          Post(static_cast<float>(def.Post)), Pre(static_cast<float>(def.Pre)) {}

    float Post; // space after the glyph
    float Pre;  // space before it
};

class TmoxHGEFont : public TmoxCustomFont {
public:
    // A font without letters.
    TmoxHGEFont();
    // Letters cut from `texture` (without one they are not drawn). Throws
    // EmoxFontError when a character is given twice.
    TmoxHGEFont(const TmoxHGEFontFile& file, std::shared_ptr<ImoxTexture> texture);

    // Reads the font file and its image through the resources; a missing file
    // or image gives a font without letters.
    static std::shared_ptr<TmoxHGEFont> Create(std::string_view name, bool packs_only);

    void ApplyBlendMode(int mode) override;
    void ApplyColor(std::uint32_t color) override;
    float GetHeight() const override { return height_; }
    TmoxTextSize Measure(std::string_view text,
                         std::size_t count = std::string_view::npos) const override;
    bool HasLetter(std::uint8_t code) const override { return letters_[code] != nullptr; }
    float GetSize() const override { return height_; }
    void Render(std::string_view text, float x, float y) override;

    const std::shared_ptr<TmoxHGELetter>& Letter(std::uint8_t code) const { return letters_[code]; }

private:
    const TmoxHGELetter* Find(std::uint8_t code) const;
    TmoxHGELetter* Find(std::uint8_t code);

    float height_ = 0;
    std::array<std::shared_ptr<TmoxHGELetter>, 256> letters_;
};

} // namespace lumbrix
