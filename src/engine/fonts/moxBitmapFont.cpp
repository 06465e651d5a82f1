#include "engine/fonts/moxBitmapFont.h"

#include "base/cp1251.h"
#include "base/numbers.h"
#include "engine/moxCore.h"
#include "engine/resources/moxBase64.h"

#include <charconv>
#include <cstring>

namespace lumbrix {

namespace {

// Measure and Render test for this code before they look for a letter, so a letter the font has
// for code 160 is not used.
constexpr std::uint8_t kNoBreakSpace = 160;

// Missing or unreadable attributes read as 0.
int IntAttr(const pugi::xml_node& node, const char* name) {
    // pugixml gives an empty string, not null, for a missing attribute, so that case needs no test
    // of its own. Blanks around the number are allowed.
    return ParseInteger<int>(cp1251::TrimBlanks(node.attribute(name).value())).value_or(0);
}

} // namespace

TmoxBMFontFile ReadBMFontDocument(const pugi::xml_document& doc) {
    TmoxBMFontFile file;
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return file;
    if (const pugi::xml_node props = root.child("properties")) {
        file.LineHeight = IntAttr(props, "lineheight");
        file.Size = IntAttr(props, "size");
        file.Space = IntAttr(props, "space");
    }
    if (const pugi::xml_node png = root.child("png"))
        file.Png = Base64Decode(png.child_value());
    for (const pugi::xml_node letter : root.child("letters").children()) {
        // Comments and text between the letters are passed over; the names of the elements are not
        // checked.
        if (letter.type() != pugi::node_element)
            continue;
        TmoxBMLetterDef def;
        def.Code = IntAttr(letter, "code");
        // A missing or unreadable code is 0 by now and so throws too. The TmoxBMFont constructor
        // uses the code as an index into 256 slots without a test, so this range must hold.
        if (def.Code > 255 || def.Code <= 32)
            throw EmoxFontError("Wrong charcode in BM Font!");
        def.TX = IntAttr(letter, "tx");
        def.TY = IntAttr(letter, "ty");
        def.W = IntAttr(letter, "w");
        def.H = IntAttr(letter, "h");
        def.SX = IntAttr(letter, "sx");
        def.SY = IntAttr(letter, "sy");
        def.Adv = IntAttr(letter, "adv");
        file.Letters.push_back(def);
    }
    return file;
}

std::shared_ptr<TmoxBMFont> TmoxBMFont::Create(const pugi::xml_document* doc) {
    if (!doc)
        return std::make_shared<TmoxBMFont>();
    const TmoxBMFontFile file = ReadBMFontDocument(*doc);
    std::shared_ptr<ImoxTexture> texture;
    // Without the core the texture stays null, but the letters keep their advances, so text can
    // still be measured. An image that could not be decoded is passed on as an empty span.
    if (gCore)
        texture = gCore->CreateTextureFromMemoryLogged(
            file.Png ? std::span<const std::uint8_t>(*file.Png) : std::span<const std::uint8_t>(),
            false);
    return std::make_shared<TmoxBMFont>(file, std::move(texture));
}

std::shared_ptr<TmoxBMFont> TmoxBMFont::Create(std::string_view name, bool packs_only) {
    if (!gCore)
        return std::make_shared<TmoxBMFont>();
    const auto data = gCore->LoadResource(name, packs_only, false);
    if (!data)
        return std::make_shared<TmoxBMFont>();
    pugi::xml_document doc;
    if (!doc.load_buffer(data->data(), data->size())) {
        // Otherwise the text would just not show, with no hint why.
        gCore->LogString("Can't read font (" + std::string(name) + ")");
        return Create(static_cast<const pugi::xml_document*>(nullptr));
    }
    return Create(&doc);
}

TmoxBMFont::TmoxBMFont(const TmoxBMFontFile& file, std::shared_ptr<ImoxTexture> texture)
    : line_height_(file.LineHeight), size_(file.Size), space_width_(file.Space) {
    // When a code comes twice, the later letter replaces the earlier one.
    for (const auto& def : file.Letters)
        letters_[static_cast<std::size_t>(def.Code)] = std::make_shared<TmoxBMLetter>(texture, def);
}

void TmoxBMFont::ApplyBlendMode(int mode) {
    for (auto& letter : letters_)
        if (letter)
            letter->SetBlendMode(mode);
}

void TmoxBMFont::ApplyColor(std::uint32_t color) {
    for (auto& letter : letters_)
        if (letter)
            letter->SetColor(color);
}

// Falls back to the question mark, and to null when the font lacks that too, so callers must test
// the result.
TmoxBMLetter* TmoxBMFont::Find(std::uint8_t code) {
    if (letters_[code])
        return letters_[code].get();
    if (letters_['?'])
        return letters_['?'].get();
    return nullptr;
}

const TmoxBMLetter* TmoxBMFont::Find(std::uint8_t code) const {
    if (letters_[code])
        return letters_[code].get();
    if (letters_['?'])
        return letters_['?'].get();
    return nullptr;
}

TmoxTextSize TmoxBMFont::Measure(std::string_view text, std::size_t count) const {
    const auto line_height = static_cast<float>(line_height_);
    // Starting at one line makes empty text one line high. With a line height of 20, two lines of
    // text measure 40.
    TmoxTextSize size{0, line_height};
    float line = 0;
    WalkText(
        text, count,
        [&] {
            size.Height += line_height;
            line = 0;
        },
        [&](std::uint8_t c) {
            if (c == ' ' || c == kNoBreakSpace)
                line += static_cast<float>(space_width_);
            else if (const TmoxBMLetter* letter = Find(c))
                line += static_cast<float>(letter->Adv);
            // Taken after each character, so the last line counts without a break to close it.
            size.Width = std::max(size.Width, line);
        });
    return size;
}

void TmoxBMFont::Render(std::string_view text, float x, float y) {
    const auto line_height = static_cast<float>(line_height_);
    const auto space = static_cast<float>(space_width_);
    float pen_x = x, pen_y = y;
    WalkText(
        text, std::string_view::npos,
        [&] {
            pen_x = x;
            pen_y += line_height;
        },
        [&](std::uint8_t c) {
            if (c == ' ' || c == kNoBreakSpace) {
                pen_x += space;
            } else if (TmoxBMLetter* letter = Find(c)) {
                // With the pen at 10 and SX at 2 the image goes to x = 11. The offset is not added
                // to the pen, which moves by Adv alone.
                letter->Render(pen_x + static_cast<float>(letter->SX) - 1,
                               pen_y + static_cast<float>(letter->SY) - 1);
                pen_x += static_cast<float>(letter->Adv);
            } else {
                pen_x += space;
            }
        });
}

} // namespace lumbrix
