/*
 * Turns the bytes of a font file into an XML document that holds a texture atlas and the metrics
 * of its letters. RasteriseFont draws the cp1251 characters on a square canvas and crops each into
 * an image of its own, PackLetters chooses the atlas size and a place for each letter, BuildAtlas
 * copies the images there, and WriteFontDocument stores the result with the atlas as a Base64 PNG.
 * They share one TfgFont and must run in that order, as GenerateFontDocument does, because each
 * step reads what the one before it filled in.
 */
#include "engine/fonts/lxFontGen.h"

#include "base/cp1251.h"
#include "engine/resources/moxBase64.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace lumbrix {

namespace {

constexpr int kMaxAtlasSide = 2048;

struct FtLibrary {
    FT_Library Handle = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&Handle) != 0)
            Handle = nullptr;
    }
    ~FtLibrary() {
        if (Handle)
            FT_Done_FreeType(Handle);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

struct FtFace {
    FT_Face Handle = nullptr;
    ~FtFace() {
        if (Handle)
            FT_Done_Face(Handle);
    }
};

// Unicode of each cp1251 byte; 0 for the one byte the code page leaves undefined.
const std::array<std::uint32_t, 256>& Cp1251ToUnicode() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = cp1251::ToUtf8(std::string(1, static_cast<char>(b)));
            std::uint32_t cp = 0;
            const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
            // Decodes UTF-8 by its length. Byte 198 becomes D0 96, which gives (0x10 << 6) | 0x16
            // = 0x416.
            if (utf8.size() == 1)
                cp = u[0];
            else if (utf8.size() == 2)
                cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
            else if (utf8.size() == 3)
                cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
            // A question mark for any other byte is taken as a substitute for a character that has
            // no mapping.
            if (cp == '?' && b != '?')
                cp = 0;
            t[static_cast<std::size_t>(b)] = cp;
        }
        return t;
    }();
    return table;
}

// Where the rasteriser's spans go: coverage on the canvas (y up) and the
// bounding box of every covered pixel, also of those off the canvas.
struct SpanTarget {
    // Points to Side * Side bytes owned by the caller, with row 0 at the bottom.
    std::vector<std::uint8_t>* Coverage;
    int Side;
    int MinX, MinY, MaxX, MaxY;

    // The inverted limits let the first span set both ends through min and max, and Empty
    // recognises them when no span came.
    void Reset() {
        MinX = MinY = INT32_MAX;
        MaxX = MaxY = INT32_MIN;
    }
    bool Empty() const { return MinX > MaxX; }
};

void CollectSpans(int y, int count, const FT_Span* spans, void* user) {
    auto& t = *static_cast<SpanTarget*>(user);
    for (int i = 0; i < count; ++i) {
        const FT_Span& span = spans[i];
        if (span.coverage == 0 || span.len == 0)
            continue;
        const int x0 = span.x;
        // The last covered pixel, inclusive: a span at 10 of length 3 covers 10 to 12.
        const int x1 = span.x + span.len - 1;
        t.MinX = std::min(t.MinX, x0);
        t.MaxX = std::max(t.MaxX, x1);
        t.MinY = std::min(t.MinY, y);
        t.MaxY = std::max(t.MaxY, y);
        // Direct rendering without a clip box hands over spans beyond the canvas as well, so they
        // are cut here; otherwise the fill would write outside the buffer.
        if (y < 0 || y >= t.Side)
            continue;
        const int from = std::max(x0, 0);
        const int to = std::min(x1, t.Side - 1);
        if (from > to)
            continue;
        std::uint8_t* row = t.Coverage->data() + static_cast<std::size_t>(y) * t.Side;
        std::fill(row + from, row + to + 1, span.coverage);
    }
}

std::uint32_t EdgePixel(std::uint8_t alpha, std::uint32_t background) {
    // White laid over the background colour with the glyph's coverage as alpha.
    const auto mix = [alpha](std::uint32_t c) {
        // Adding 127 rounds to the nearest value: channel 100 under alpha 128 gives 45467 / 255 =
        // 178, where plain division would give 177. At alpha 0 the background colour stays in the
        // transparent pixel.
        return (c * (255u - alpha) + 255u * alpha + 127u) / 255u;
    };
    const std::uint32_t r = mix((background >> 16) & 0xFF);
    const std::uint32_t g = mix((background >> 8) & 0xFF);
    const std::uint32_t b = mix(background & 0xFF);
    return (std::uint32_t{alpha} << 24) | (r << 16) | (g << 8) | b;
}

FT_UInt GlyphIndex(FT_Face face, std::uint32_t code) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Symbol fonts keep their characters at 0xF000 plus the byte.
    if (index == 0 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL &&
        code < 0x100)
        index = FT_Get_Char_Index(face, 0xF000 | code);
    return index;
}

struct Area {
    int X, Y, W, H;
    int First = -1; // children, both absent or both present
    int Second = -1;
};

// Places a cell of w by h into the tree below `node`; the tree grows as areas split.
bool Place(std::vector<Area>& tree, int node, int w, int h, int& tx, int& ty) {
    if (w > tree[node].W || h > tree[node].H)
        return false;
    // A split node already holds a cell in its corner, so only its children can take another one.
    if (tree[node].First >= 0)
        return Place(tree, tree[node].First, w, h, tx, ty) ||
               Place(tree, tree[node].Second, w, h, tx, ty);
    // A copy, since push_back may move the elements if the tree outgrows its reserved space.
    const Area a = tree[node];
    // The cell is two pixels larger than the image each way, which leaves one free pixel on every
    // side.
    tx = a.X + 1;
    ty = a.Y + 1;
    Area first{}, second{};
    // Cuts so that the larger remainder stays a full strip. A cell of 20 by 30 in an area of 62 by
    // 62 leaves 42 across and 32 down, so the right strip keeps the full height as 42 by 62 and
    // the piece below the cell is 20 by 32.
    if (a.W - w < a.H - h) {
        first = {a.X + w, a.Y, a.W - w, h};
        second = {a.X, a.Y + h, a.W, a.H - h};
    } else {
        first = {a.X, a.Y + h, w, a.H - h};
        second = {a.X + w, a.Y, a.W - w, a.H};
    }
    tree.push_back(first);
    tree.push_back(second);
    tree[node].First = static_cast<int>(tree.size()) - 2;
    tree[node].Second = static_cast<int>(tree.size()) - 1;
    return true;
}

bool TryPack(std::vector<TfgLetter>& letters, int width, int height) {
    std::vector<Area> tree;
    // Each placed letter adds two areas to the root, so three letters need seven.
    tree.reserve(letters.size() * 2 + 1);
    // Keeps a border of one pixel: a 64 by 64 atlas offers 62 by 62 from (1, 1), and with the
    // cell's own margin the first image lands at (2, 2).
    tree.push_back({1, 1, width - 2, height - 2});
    for (auto& letter : letters)
        if (!Place(tree, 0, letter.Image.Width + 2, letter.Image.Height + 2, letter.TX, letter.TY))
            return false;
    return true;
}

} // namespace

TfgFont RasteriseFont(std::span<const std::uint8_t> ttf, const TmoxFontParams& params) {
    TfgFont font;
    const int s = params.Size;
    font.Size = s;
    if (s < 1 || s > kfgMaxFontSize || ttf.empty())
        return font;
    FtLibrary library;
    // Declared after the library so that it is destroyed first, because FT_Done_FreeType also
    // releases the library's faces. FreeType does not copy the font's bytes, so ttf must stay
    // valid as long as the face.
    FtFace face;
    if (!library.Handle ||
        FT_New_Memory_Face(library.Handle, ttf.data(), static_cast<FT_Long>(ttf.size()), 0,
                           &face.Handle) != 0)
        return font;
    // FreeType selects a Unicode charmap by itself where there is one; for other faces the first
    // charmap is taken, as lookups need one.
    if (!face.Handle->charmap && face.Handle->num_charmaps > 0)
        FT_Set_Charmap(face.Handle, face.Handle->charmaps[0]);
    if (FT_Set_Pixel_Sizes(face.Handle, static_cast<FT_UInt>(s), static_cast<FT_UInt>(s)) != 0)
        return font;
    font.Name = std::string(face.Handle->family_name ? face.Handle->family_name : "") + " " +
                (face.Handle->style_name ? face.Handle->style_name : "");

    // Faces with Cyrillic letters are looked up by Unicode; others, such as
    // symbol fonts, by the byte itself.
    const auto& unicode = Cp1251ToUnicode();
    // Byte 198 is the Cyrillic letter U+0416, used here as the probe.
    const bool mapped = GlyphIndex(face.Handle, unicode[198]) != 0;
    const auto code_of = [&](int byte) {
        return mapped ? unicode[static_cast<std::size_t>(byte)] : static_cast<std::uint32_t>(byte);
    };

    // Advances are in 1/64 pixel, so 416 is 6.5 and rounds to 7. The space has no entry in
    // Letters, only this width.
    if (const FT_UInt space = GlyphIndex(face.Handle, code_of(' '));
        space != 0 && FT_Load_Glyph(face.Handle, space, FT_LOAD_NO_BITMAP) == 0)
        font.Space = static_cast<int>(std::lround(face.Handle->glyph->advance.x / 64.0));

    // Entry 0 stays 0 for any exponent, which keeps uncovered pixels transparent. With Gamma 2 a
    // coverage of 128 becomes 64.
    std::array<std::uint8_t, 256> gamma{};
    for (int c = 1; c < 256; ++c)
        gamma[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            std::clamp(std::lround(255.0 * std::pow(c / 255.0, params.Gamma)), 0L, 255L));
    const std::uint32_t background = params.Background & 0xFFFFFF;

    // The outline's origin is later moved to (s, s), which leaves s pixels to the left and below
    // and 3 * s to the right and above. For size 32 the canvas is 128 square with the baseline at
    // 32.
    const int side = 4 * s;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(side) * side);
    SpanTarget target{&coverage, side, 0, 0, 0, 0};
    const bool embolden = std::fabs(params.Weight) > 0.01;
    // An offset beyond the size itself would only blot or erase the glyphs, and
    // a huge one would make outlines too large to rasterise in time.
    const double offset = std::clamp(params.Weight * s * 0.05, -1.0 * s, 1.0 * s);
    // In 1/64 pixel: Weight 1 at size 40 gives an offset of 2 pixels, or 128 units.
    const auto strength = static_cast<FT_Pos>(std::lround(offset * 64.0));

    for (int code = 33; code <= 255; ++code) {
        const std::uint32_t ch = code_of(code);
        const FT_UInt index = ch ? GlyphIndex(face.Handle, ch) : 0;
        if (index == 0 || FT_Load_Glyph(face.Handle, index, FT_LOAD_NO_BITMAP) != 0)
            continue;
        FT_GlyphSlot slot = face.Handle->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        FT_Outline* outline = &slot->outline;
        if (embolden)
            FT_Outline_Embolden(outline, strength);
        FT_Outline_Translate(outline, s * 64, s * 64);

        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
        target.Reset();
        FT_Raster_Params raster{};
        raster.source = outline;
        raster.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
        raster.gray_spans = CollectSpans;
        raster.user = &target;
        if (FT_Outline_Render(library.Handle, outline, &raster) != 0 || target.Empty())
            continue;

        // The crop adds one blank column on the left and one blank row at the bottom. With side
        // 128 and a box of x 34 to 49 and y 32 to 54, it starts at column 33 and row 73 from the
        // top and measures 17 by 24.
        const int crop_left = target.MinX - 1;
        const int crop_top = side - target.MaxY - 1;
        const int crop_width = target.MaxX - target.MinX + 2;
        const int crop_height = target.MaxY - target.MinY + 2;
        TfgLetter letter;
        letter.Code = static_cast<std::uint8_t>(code);
        letter.SX = target.MinX - s;
        // Counts downwards from the top of the line. In the same example at size 32 this is 64 -
        // 24 - 32 = 8.
        letter.SY = 2 * s - crop_height - target.MinY;
        // FT_Outline_Embolden changes only the outline, so this is the advance as loaded, whatever
        // the weight.
        letter.Adv = static_cast<int>(std::trunc(slot->advance.x / 64.0 + 0.5));
        // Equals 2 * s - MinY, so the lowest glyph decides: at size 32 a MinY of 32 gives 32 and a
        // descender down to 25 gives 39. Glyphs skipped just below have counted too.
        font.LineHeight = std::max(font.LineHeight, crop_height + letter.SY);
        if (crop_left < 0 || crop_top < 0)
            continue;
        // A damaged face can reach far to the right and below; such a glyph
        // could never be packed, so the font fails now, before its image is
        // made.
        if (crop_width > kMaxAtlasSide - 2 || crop_height > kMaxAtlasSide - 2) {
            font.Letters.clear();
            font.Unpackable = true;
            return font;
        }

        letter.Image = TmoxImage(crop_width, crop_height);
        for (int row = 0; row < crop_height; ++row) {
            // Flips from image rows, which run down, to canvas rows, which run up. The left and
            // top edges were checked above, so only the right and bottom can be overrun: a MinY of
            // 0 makes the last row -1, which reads as uncovered.
            const int y = side - 1 - (crop_top + row);
            for (int col = 0; col < crop_width; ++col) {
                const int x = crop_left + col;
                const std::uint8_t c =
                    (x < side && y >= 0) ? coverage[static_cast<std::size_t>(y) * side + x] : 0;
                letter.Image.At(col, row) = EdgePixel(gamma[c], background);
            }
        }
        font.Letters.push_back(std::move(letter));
    }
    return font;
}

// Grows 64x64 to 64x128, 128x128, 128x256 and so on. The width never passes the height, so
// PackLetters can test the height alone.
void GrowAtlas(int& width, int& height) {
    if (height == width)
        height *= 2;
    else
        width = height;
}

bool PackLetters(TfgFont& font) {
    if (font.Unpackable)
        return false;
    auto& letters = font.Letters;
    // Large letters go first, while the areas are still whole. The stable sort keeps equal ones in
    // code order, so the same font gives the same layout.
    std::stable_sort(letters.begin(), letters.end(), [](const TfgLetter& a, const TfgLetter& b) {
        return std::max(a.Image.Width, a.Image.Height) > std::max(b.Image.Width, b.Image.Height);
    });
    // The sum leaves out margins, so it is a lower bound and no size that could fit is skipped. An
    // area of 5000 passes over 64x64 (62 * 62 = 3844) and starts at 64x128 (62 * 126 = 7812).
    long long area = 0;
    for (const auto& letter : letters)
        area += static_cast<long long>(letter.Image.Width) * letter.Image.Height;

    int width = 64, height = 64;
    while (static_cast<long long>(width - 2) * (height - 2) < area && width <= kMaxAtlasSide - 1)
        GrowAtlas(width, height);
    if (width > kMaxAtlasSide)
        return false;
    while (height <= kMaxAtlasSide) {
        // A failed try leaves some places assigned; the next one sets them all anew.
        if (TryPack(letters, width, height)) {
            font.AtlasWidth = width;
            font.AtlasHeight = height;
            return true;
        }
        GrowAtlas(width, height);
    }
    return false;
}

// Needs the size and places from a PackLetters call that returned true, since the row copies are
// not bounds-checked here.
void BuildAtlas(TfgFont& font) {
    font.Atlas = TmoxImage(font.AtlasWidth, font.AtlasHeight);
    for (const auto& letter : font.Letters)
        for (int row = 0; row < letter.Image.Height; ++row)
            std::copy_n(letter.Image.Pixels.begin() +
                            static_cast<std::ptrdiff_t>(row) * letter.Image.Width,
                        letter.Image.Width, &font.Atlas.At(letter.TX, letter.TY + row));
}

std::unique_ptr<pugi::xml_document> WriteFontDocument(const TfgFont& font) {
    // Encoded first, so a failure returns before any XML is built.
    const auto png = EncodePng(font.Atlas);
    if (!png)
        return nullptr;
    auto doc = std::make_unique<pugi::xml_document>();
    auto decl = doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    auto root = doc->append_child("bitmapfont");
    auto props = root.append_child("properties");
    props.append_attribute("name") = font.Name.c_str();
    props.append_attribute("size") = font.Size;
    props.append_attribute("lineheight") = font.LineHeight;
    props.append_attribute("space") = font.Space;
    auto letters = root.append_child("letters");
    // Letters are written in packing order, not by code.
    for (const auto& letter : font.Letters) {
        auto node = letters.append_child("letter");
        node.append_attribute("code") = letter.Code;
        node.append_attribute("tx") = letter.TX;
        node.append_attribute("ty") = letter.TY;
        // The size includes the blank column and row of the crop, but not the packing margin.
        node.append_attribute("w") = letter.Image.Width;
        node.append_attribute("h") = letter.Image.Height;
        node.append_attribute("sx") = letter.SX;
        node.append_attribute("sy") = letter.SY;
        node.append_attribute("adv") = letter.Adv;
    }
    root.append_child("png").append_child(pugi::node_pcdata).set_value(Base64Encode(*png).c_str());
    return doc;
}

std::unique_ptr<pugi::xml_document> GenerateFontDocument(std::span<const std::uint8_t> ttf,
                                                         const TmoxFontParams& params) {
    TfgFont font = RasteriseFont(ttf, params);
    // Null means that the letters did not fit or, from the last step, that the PNG could not be
    // encoded.
    if (!PackLetters(font))
        return nullptr;
    BuildAtlas(font);
    return WriteFontDocument(font);
}

} // namespace lumbrix
