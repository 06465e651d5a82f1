/*
 * Converts between picture names and their fields, and turns a name into a drawable sprite.
 * GetPicture parses the name, loads the texture, settles zero sizes from the image and applies the
 * alpha; it gives null when a step fails.
 */
#include "text/lxPictures.h"

#include "base/numbers.h"
#include "engine/moxCore.h"

#include <charconv>
#include <vector>

namespace lumbrix {
namespace {

// Decimal, optionally signed, optionally after spaces; the whole field must
// read and fit 32 bits.
std::optional<int> ReadInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return ParseInteger<int>(text);
}

} // namespace

// Empty fields between colons are kept, so positions hold; only an empty tail is dropped.
// "a:1:2:3:4:" has five fields and is refused, while "a:1:2:3:4:5:" has six and passes.
std::optional<TlxPictureName> ParsePictureName(std::string_view name) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = name.find(':', start);
        if (colon == std::string_view::npos) {
            if (start < name.size())
                fields.push_back(name.substr(start));
            break;
        }
        fields.push_back(name.substr(start, colon - start));
        start = colon + 1;
    }
    if (fields.size() != 6)
        return std::nullopt;
    TlxPictureName result;
    result.File = std::string(fields[0]);
    result.X = ReadInteger(fields[1]).value_or(0);
    result.Y = ReadInteger(fields[2]).value_or(0);
    result.Width = ReadInteger(fields[3]).value_or(0);
    result.Height = ReadInteger(fields[4]).value_or(0);
    result.Alpha = ReadInteger(fields[5]).value_or(255);
    return result;
}

// The file must contain no colon, since it would add a field and ParsePictureName would refuse the
// name.
std::string MakePictureName(std::string_view file, int x, int y, int width, int height, int alpha) {
    std::string name(file);
    for (int v : {x, y, width, height, alpha})
        name += ':' + std::to_string(v);
    return name;
}

std::shared_ptr<ImoxPicture> TlxPicturePool::GetPicture(std::string_view name) {
    const std::optional<TlxPictureName> parsed = ParsePictureName(name);
    if (!parsed || !gCore)
        return nullptr;
    TmoxImageSize size;
    std::shared_ptr<ImoxTexture> texture =
        gCore->LoadTexture(parsed->File, false, true, false, &size);
    if (!texture)
        return nullptr;
    // Widened, so that huge fields cannot overflow.
    std::int64_t width = parsed->Width, height = parsed->Height;
    // For X 50 in an image 200 wide, a width of 0 becomes 150.
    if (width == 0)
        width = static_cast<std::int64_t>(size.Width) - parsed->X;
    if (height == 0)
        height = static_cast<std::int64_t>(size.Height) - parsed->Y;
    // Catches negative sizes in the name and offsets beyond the image: X 250 in a width of 200
    // leaves -50.
    if (width < 0 || height < 0)
        return nullptr;
    auto sprite = std::make_shared<TmoxSprite>(
        std::move(texture), static_cast<float>(parsed->X), static_cast<float>(parsed->Y),
        static_cast<float>(width), static_cast<float>(height));
    sprite->SetColor(PictureColor(parsed->Alpha));
    // The name is kept as given, so a size of 0 stays 0 in it.
    return std::make_shared<TmoxSimplePicture>(std::string(name), std::move(sprite));
}

std::shared_ptr<ImoxPictureProvider> CreatePicturePool() {
    return std::make_shared<TlxPicturePool>();
}

} // namespace lumbrix
