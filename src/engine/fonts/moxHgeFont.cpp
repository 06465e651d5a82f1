/*
 * Turns a text description of a glyph sheet into a bitmap font, then measures and draws text with
 * it. Create loads the description, ParseHGEFontText extracts the image name and glyph rectangles,
 * HGEImageName places the image beside the description, and the constructor fills a table of 256
 * slots indexed by character byte. Measure and Render both step through text with WalkText and
 * share the same fallbacks for characters without a glyph.
 */
#include "engine/fonts/moxHgeFont.h"

#include "base/cp1251.h"
#include "base/numbers.h"
#include "engine/moxCore.h"

#include <charconv>
#include <cmath>

namespace lumbrix {

namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kDefaultBlendMode = 2;

using cp1251::TrimBlanks;

// 0 when the text is not a whole number in range.
int ReadNumber(std::string_view s, int base) {
    return ParseInteger<std::int32_t>(TrimBlanks(s), base).value_or(0);
}

} // namespace

TmoxHGEFontFile ParseHGEFontText(std::string_view text) {
    TmoxHGEFontFile file;
    std::size_t pos = text.find("Bitmap=");
    // Bitmap stays unset here, which Create takes as the sign to return a font without letters.
    if (pos == std::string_view::npos)
        return file;
    pos += 7;
    const std::size_t line_end = std::min(text.find_first_of("\r\n", pos), text.size());
    file.Bitmap = std::string(text.substr(pos, line_end - pos));

    // The search continues from the bitmap name, so Char= entries placed before it are not read.
    while ((pos = text.find("Char=", pos)) != std::string_view::npos) {
        pos += 5;
        TmoxHGECharDef def;
        if (pos < text.size() && text[pos] == '"') {
            if (pos + 1 >= text.size())
                break;
            // The character is taken by position, not by looking for the closing quote, so a quote
            // or a comma can itself be a glyph. In Char="A",10,20,8,16,0,1 the code is 65 and the
            // skip of 4 lands on the 1 of 10.
            def.Code = static_cast<unsigned char>(text[pos + 1]);
            pos += 4; // the quote, the character, the closing quote and the comma
        } else {
            const std::size_t comma = text.find(',', pos);
            if (comma == std::string_view::npos)
                break;
            const int code = ReadNumber(text.substr(pos, comma - pos), 16);
            // The unquoted form is hexadecimal: 41 gives 65, while 100 gives 256 and becomes -1,
            // which keeps the entry out of Chars.
            def.Code = code >= 0 && code <= 255 ? static_cast<int>(code) : -1;
            pos = comma + 1;
        }
        // The pointers follow the column order of the line, so reordering them would change the
        // meaning of the file.
        int* values[] = {&def.X, &def.Y, &def.W, &def.H, &def.Pre, &def.Post};
        for (int* value : values) {
            if (pos >= text.size())
                break;
            const std::size_t end = std::min(text.find_first_of(",\r\n", pos), text.size());
            *value = ReadNumber(text.substr(pos, end - pos), 10);
            pos = end;
            // A short line leaves the remaining values at 0 instead of reading the next line.
            if (pos >= text.size() || text[pos] != ',')
                break;
            ++pos;
        }
        if (def.Code >= 0)
            file.Chars.push_back(def);
    }
    return file;
}

std::string HGEImageName(std::string_view font_name, std::string_view bitmap) {
    std::string name(font_name);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    const std::size_t slash = name.rfind('\\');
    // The separator is kept: fonts/a.fnt with a.png gives fonts\a.png. A name without a folder
    // gives the bitmap name alone.
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    return folder + std::string(bitmap);
}

// The colour is stored; the default blend mode only reaches the letters, so
// the stored mode stays 0 as for the other bitmap fonts.
TmoxHGEFont::TmoxHGEFont() {
    color_ = kOpaqueWhite;
}

// Each failed step returns an empty font instead of null, so callers need no null check. A
// character given twice still throws, from the constructor.
std::shared_ptr<TmoxHGEFont> TmoxHGEFont::Create(std::string_view name, bool packs_only) {
    std::string resource(name);
    for (char& c : resource)
        if (c == '/')
            c = '\\';
    if (!gCore)
        return std::make_shared<TmoxHGEFont>();
    const auto data = gCore->LoadResource(resource, packs_only, false);
    if (!data)
        return std::make_shared<TmoxHGEFont>();
    const TmoxHGEFontFile file = ParseHGEFontText(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!file.Bitmap)
        return std::make_shared<TmoxHGEFont>();
    auto texture = gCore->LoadTexture(HGEImageName(resource, *file.Bitmap), packs_only, false);
    if (!texture)
        return std::make_shared<TmoxHGEFont>();
    return std::make_shared<TmoxHGEFont>(file, std::move(texture));
}

TmoxHGEFont::TmoxHGEFont(const TmoxHGEFontFile& file, std::shared_ptr<ImoxTexture> texture)
    : TmoxHGEFont() {
    for (const auto& def : file.Chars) {
        // Code is used as an index without a range check, so a TmoxHGEFontFile built by hand must
        // keep to 0 to 255 as the parser does.
        auto& slot = letters_[static_cast<std::size_t>(def.Code)];
        if (slot)
            throw EmoxFontError("Reassigning character in TmoxFont.Create");
        slot = std::make_shared<TmoxHGELetter>(texture, def);
        // The tallest glyph sets the line height: glyphs of 12, 18 and 15 give 18.
        height_ = std::max(height_, static_cast<float>(def.H));
    }
    // Both calls reach only letters already in the table, so they must follow the loop.
    ApplyColor(color_);
    ApplyBlendMode(kDefaultBlendMode);
}

void TmoxHGEFont::ApplyBlendMode(int mode) {
    for (auto& letter : letters_)
        if (letter)
            letter->SetBlendMode(mode);
}

void TmoxHGEFont::ApplyColor(std::uint32_t color) {
    for (auto& letter : letters_)
        if (letter)
            letter->SetColor(color);
}

// Falls back to the question mark glyph; null means the font has neither, and callers must handle
// that.
TmoxHGELetter* TmoxHGEFont::Find(std::uint8_t code) {
    if (letters_[code])
        return letters_[code].get();
    if (letters_['?'])
        return letters_['?'].get();
    return nullptr;
}

const TmoxHGELetter* TmoxHGEFont::Find(std::uint8_t code) const {
    if (letters_[code])
        return letters_[code].get();
    if (letters_['?'])
        return letters_['?'].get();
    return nullptr;
}

TmoxTextSize TmoxHGEFont::Measure(std::string_view text, std::size_t count) const {
    // One line is counted from the start, so empty text is 0 wide and one line high.
    TmoxTextSize size{0, height_};
    float line = 0;
    WalkText(
        text, count,
        [&] {
            size.Height += height_;
            line = 0;
        },
        [&](std::uint8_t c) {
            // Tested before Find, which would answer a missing space with the question mark. At
            // height 18 the space is 4.5 wide.
            if (!letters_[c] && c == ' ') {
                line += height_ / 4;
            } else if (const TmoxHGELetter* letter = Find(c)) {
                line += letter->Width() + letter->Pre + letter->Post;
            }
            size.Width = std::max(size.Width, line);
        });
    return size;
}

void TmoxHGEFont::Render(std::string_view text, float x, float y) {
    float pen_x = x, pen_y = y;
    WalkText(
        text, std::string_view::npos,
        [&] {
            pen_x = x;
            pen_y += std::trunc(height_);
        },
        [&](std::uint8_t c) {
            if (!letters_[c] && c == ' ') {
                pen_x += std::trunc(height_ / 4);
                return;
            }
            TmoxHGELetter* letter = Find(c);
            if (!letter)
                return;
            // With the pen at 100, Pre 1, width 8 and Post 2, the glyph is drawn at 101 and the
            // pen ends at 111.
            const float pre = std::trunc(letter->Pre);
            letter->RenderEx(pen_x + pre, pen_y, 0, 1);
            pen_x += pre + std::trunc(letter->Width() + letter->Post);
        });
}

} // namespace lumbrix
