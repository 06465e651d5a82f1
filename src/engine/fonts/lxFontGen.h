#pragma once
// Turns a TrueType file into a bitmap font: every cp1251 character from 33 to
// 255 that the face has is rasterised into its own anti-aliased image, the
// images are packed into one atlas, and the result is written as the XML
// bitmap font document that TmoxBMFont reads.

#include "engine/fonts/moxFontDescriptor.h"
#include "engine/platform/moxPngWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <vector>

namespace lumbrix {

// Sizes beyond this would need glyph canvases of no use: no atlas could hold them.
inline constexpr int kfgMaxFontSize = 512;

struct TfgLetter {
    int Adv = 0;
    TmoxImage Image;
    std::uint8_t Code = 0;
    int SX = 0;
    int SY = 0;
    int TX = 0; // place in the atlas, set by packing
    int TY = 0;
};

struct TfgFont {
    std::vector<TfgLetter> Letters; // in packing order once packed
    std::string Name;               // family and style of the face
    int Size = 0;
    int Space = 0;
    int AtlasHeight = 0;
    TmoxImage Atlas;
    int AtlasWidth = 0;
    int LineHeight = 0;
    bool Unpackable = false; // a glyph larger than the largest atlas was met
};

// Rasterises the glyphs of the face in `ttf` (the letters keep their images,
// not yet packed). A face that cannot be read, or a size outside 1 to
// kfgMaxFontSize, gives no letters.
TfgFont RasteriseFont(std::span<const std::uint8_t> ttf, const TmoxFontParams& params);

// The atlas sizes tried, in order: 64 by 64, then the height doubles when the
// atlas is square, else the width catches up with the height.
void GrowAtlas(int& width, int& height);

// Sorts the letters by their larger side, largest first, and places them
// with a border of at least one pixel; sets TX, TY and the atlas size. False
// when they do not fit within 2048 by 2048.
bool PackLetters(TfgFont& font);

// Draws every packed letter into a transparent atlas.
void BuildAtlas(TfgFont& font);

// The "bitmapfont" document of a packed font with its atlas; nothing when
// the atlas cannot be encoded.
std::unique_ptr<pugi::xml_document> WriteFontDocument(const TfgFont& font);

// All of the above: nothing when packing fails.
std::unique_ptr<pugi::xml_document> GenerateFontDocument(std::span<const std::uint8_t> ttf,
                                                         const TmoxFontParams& params);

} // namespace lumbrix
