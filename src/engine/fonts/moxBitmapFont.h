#pragma once
// The XML bitmap font (.bmf): properties, the glyph atlas as a Base64 PNG
// image and one element per glyph. The TrueType generator writes the same
// document in memory.

#include "engine/fonts/moxFonts.h"
#include "engine/render/moxSprites.h"

#include <array>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace lumbrix {

struct TmoxBMLetterDef {
    int Code = 0;
    int TX = 0, TY = 0, W = 0, H = 0;
    int SX = 0, SY = 0, Adv = 0;
};

struct TmoxBMFontFile {
    int LineHeight = 0;
    int Size = 0;
    int Space = 0;
    std::optional<std::vector<std::uint8_t>> Png; // nothing when the Base64 text is broken
    std::vector<TmoxBMLetterDef> Letters;         // in document order
};

// Reads a parsed document (any name for its element). Throws EmoxFontError
// "Wrong charcode in BM Font!" for a glyph code not within 33 to 255.
TmoxBMFontFile ReadBMFontDocument(const pugi::xml_document& doc);

class TmoxBMLetter : public TmoxSprite {
public:
    TmoxBMLetter(std::shared_ptr<ImoxTexture> texture, const TmoxBMLetterDef& def)
        : TmoxSprite(std::move(texture), static_cast<float>(def.TX), static_cast<float>(def.TY),
                     static_cast<float>(def.W), static_cast<float>(def.H)),
          Adv(def.Adv), SX(def.SX), SY(def.SY) {}

    int Adv; // from this pen position to the next
    int SX;  // the image's offset from the pen position
    int SY;
};

class TmoxBMFont : public TmoxCustomFont {
public:
    // A font without letters.
    TmoxBMFont() = default;
    // Letters cut from `texture` (without one they are not drawn).
    TmoxBMFont(const TmoxBMFontFile& file, std::shared_ptr<ImoxTexture> texture);

    // From a parsed document, its image made into a texture; a null document
    // gives a font without letters. Throws EmoxFontError for a bad glyph code.
    static std::shared_ptr<TmoxBMFont> Create(const pugi::xml_document* doc);
    // Reads the document through the resources; a missing file gives a font
    // without letters.
    static std::shared_ptr<TmoxBMFont> Create(std::string_view name, bool packs_only);

    void ApplyBlendMode(int mode) override;
    void ApplyColor(std::uint32_t color) override;
    float GetHeight() const override { return static_cast<float>(line_height_); }
    TmoxTextSize Measure(std::string_view text,
                         std::size_t count = std::string_view::npos) const override;
    bool HasLetter(std::uint8_t code) const override {
        return code > 32 && letters_[code] != nullptr;
    }
    float GetSize() const override { return static_cast<float>(size_); }
    void Render(std::string_view text, float x, float y) override;

    int LineHeight() const { return line_height_; }
    int SpaceWidth() const { return space_width_; }
    const std::shared_ptr<TmoxBMLetter>& Letter(std::uint8_t code) const { return letters_[code]; }

private:
    const TmoxBMLetter* Find(std::uint8_t code) const;
    TmoxBMLetter* Find(std::uint8_t code);

    int line_height_ = 0;
    int size_ = 0;
    int space_width_ = 0;
    std::array<std::shared_ptr<TmoxBMLetter>, 256> letters_;
};

} // namespace lumbrix
