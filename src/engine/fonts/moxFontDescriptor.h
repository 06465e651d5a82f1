#pragma once
// Font descriptor strings: a font name (a file, or one of the default aliases)
// optionally followed by the rendering parameters of a TrueType font in
// square brackets, as in "sans[16,0.8,0.2]".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

enum class TmoxFontKind { None, Hge, Bitmap, TrueType };

// Rendering parameters of a generated TrueType font.
struct TmoxFontParams {
    int Size = 19;                       // pixels
    double Gamma = 0.6;                  // coverage is raised to this power
    double Weight = 0.4;                 // contour offset in units of size / 20
    std::uint32_t Background = 0x626262; // RGB under the anti-aliased edges

    bool operator==(const TmoxFontParams&) const = default;
};

struct TmoxFontDescriptor {
    std::string Name;      // the name as written, trimmed
    std::string FileName;  // Name, or the file an alias stands for
    std::string ParamText; // from the first "[" on, trimmed; empty without one
    TmoxFontKind Kind = TmoxFontKind::None;
    TmoxFontParams Params; // defaults unless ParamText is a bracketed list
};

// The file an alias ("sans", "Serif-Bold"...) stands for, matched without
// regard to letter case; nothing for a name that is not an alias.
std::optional<std::string> FontAliasFile(std::string_view name);

// The kind a file name's extension selects (".fnt", ".bmf", ".ttf", any case).
TmoxFontKind FontKindOf(std::string_view file_name);

// Splits and reads a spec. Values that are missing or unreadable keep their
// defaults; a list without its closing bracket keeps all of them.
TmoxFontDescriptor ParseFontDescriptor(std::string_view spec);

} // namespace lumbrix
