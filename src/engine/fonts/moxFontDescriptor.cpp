/*
 * Splits a font spec into name and parameter list, resolves the name through the alias table and
 * picks the font kind from the resulting file name. The order matters: an alias such as "sans" has
 * no extension, so its kind is known only once the file is found. Parameters are read last, over
 * the defaults already in the result, so each value that cannot be read leaves its default in
 * place.
 */
#include "engine/fonts/moxFontDescriptor.h"

#include "base/cp1251.h"
#include "base/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace lumbrix {

namespace {

struct TDefFontRecord {
    std::string_view Alias;
    std::string_view File;
};

// Both orders of "italic" and "bold" are listed because an alias must match the whole name.
constexpr std::array<TDefFontRecord, 10> kDefFonts{{
    {"serif", "ptserif.ttf"},
    {"serif-bold", "ptserifb.ttf"},
    {"serif-italic", "ptserifi.ttf"},
    {"serif-italic-bold", "ptserifbi.ttf"},
    {"serif-bold-italic", "ptserifbi.ttf"},
    {"sans", "ptsans.ttf"},
    {"sans-bold", "ptsansb.ttf"},
    {"sans-italic", "ptsansi.ttf"},
    {"sans-italic-bold", "ptsansbi.ttf"},
    {"sans-bold-italic", "ptsansbi.ttf"},
}};

using cp1251::TrimBlanks;

// Takes hexadecimal after "0x" or else decimal, and gives nothing for other text. A negative
// decimal wraps to its 32-bit pattern, so -1 becomes 0xFFFFFFFF.
std::optional<std::uint32_t> ReadColor(std::string_view s) {
    std::optional<std::int64_t> v;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const std::string_view hex = s.substr(2);
        // Eight digits are the most that 32 bits hold, so this branch needs no range test after
        // parsing.
        if (hex.size() > 8 || hex.front() == '+' || hex.front() == '-')
            return std::nullopt;
        v = ParseInteger<std::int64_t>(hex, 16);
    } else {
        v = ParseInteger<std::int64_t>(s);
        if (v && (*v < std::numeric_limits<std::int32_t>::min() ||
                  *v > std::numeric_limits<std::uint32_t>::max()))
            return std::nullopt;
    }
    if (!v)
        return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// Values go by position: "16,,0.2" sets Size to 16 and Weight to 0.2 and leaves Gamma at 0.6.
// Anything after the fourth value is ignored.
void ReadParams(std::string_view list, TmoxFontParams& params) {
    for (int index = 0; index < 4; ++index) {
        const std::size_t comma = list.find(',');
        const std::string_view value = TrimBlanks(list.substr(0, comma));
        switch (index) {
        case 0:
            params.Size = ParseInteger<int>(value).value_or(params.Size);
            break;
        case 1:
            params.Gamma = ParseDecimal(value).value_or(params.Gamma);
            break;
        case 2:
            params.Weight = ParseDecimal(value).value_or(params.Weight);
            break;
        default:
            params.Background = ReadColor(value).value_or(params.Background);
            break;
        }
        // Outside the switch, so this ends the loop: the value just read was the last.
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
}

} // namespace

std::optional<std::string> FontAliasFile(std::string_view name) {
    for (const auto& record : kDefFonts)
        if (cp1251::EqualNoCase(name, record.Alias))
            return std::string(record.File);
    return std::nullopt;
}

TmoxFontKind FontKindOf(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    const std::size_t slash = file_name.find_last_of("/\\");
    // A dot before the last slash belongs to a folder, so "fonts.old/sans" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return TmoxFontKind::None;
    const std::string_view ext = file_name.substr(dot);
    if (cp1251::EqualNoCase(ext, ".fnt"))
        return TmoxFontKind::Hge;
    if (cp1251::EqualNoCase(ext, ".bmf"))
        return TmoxFontKind::Bitmap;
    if (cp1251::EqualNoCase(ext, ".ttf"))
        return TmoxFontKind::TrueType;
    return TmoxFontKind::None;
}

TmoxFontDescriptor ParseFontDescriptor(std::string_view spec) {
    TmoxFontDescriptor result;
    const std::size_t bracket = spec.find('[');
    if (bracket == std::string_view::npos) {
        result.Name = spec;
    } else {
        result.Name = TrimBlanks(spec.substr(0, bracket));
        result.ParamText = TrimBlanks(spec.substr(bracket));
    }
    result.FileName = FontAliasFile(result.Name).value_or(result.Name);
    result.Kind = FontKindOf(result.FileName);
    const std::string_view params = result.ParamText;
    // The size test comes first because a spec without a bracket leaves this text empty, with no
    // front or back to look at. For "[16,0.8]" the six characters inside are read.
    if (params.size() >= 2 && params.front() == '[' && params.back() == ']')
        ReadParams(params.substr(1, params.size() - 2), result.Params);
    return result;
}

} // namespace lumbrix
