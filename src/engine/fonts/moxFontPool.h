#pragma once
// Fonts by spec string: LoadFont makes a font from a spec, and the font pool
// keeps each spec's font once made and answers with a fallback font when a
// spec makes none.

#include "base/cp1251.h"
#include "engine/fonts/moxFonts.h"
#include "engine/moxProtoObject.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lumbrix {

// The font a spec names: an HGE (.fnt) or XML (.bmf) bitmap font as it is, or
// a TrueType (.ttf) font generated with the spec's parameters; null for a
// missing file or another extension. The font keeps the spec as asked for.
// A damaged .fnt or .bmf throws EmoxFontError.
ImoxFontRef LoadFont(std::string_view spec, bool packs_only);

class ImoxFontProvider {
public:
    virtual ~ImoxFontProvider() = default;
    // Never null while the pool has a system font.
    virtual ImoxFontRef GetFont(std::string_view spec) = 0;
};

using TmoxFontLoader = std::function<ImoxFontRef(std::string_view spec, bool packs_only)>;

class TlxFontPool : public TmoxProtoObject, public ImoxFontProvider {
public:
    TlxFontPool(ImoxFontRef system_font, ImoxFontRef system_menu_font,
                TmoxFontLoader loader = LoadFont);

    // "_sysfont" and "_sysmenufont" (any case) give the two fonts the pool was
    // made with; other specs are made once and kept (the key ignores letter
    // case); a spec that makes no font gives the system font and is not kept.
    ImoxFontRef GetFont(std::string_view spec) override;
    void Clear() { cache_.clear(); }

private:
    ImoxFontRef system_font_;
    ImoxFontRef system_menu_font_;
    TmoxFontLoader loader_;
    std::map<std::string, ImoxFontRef, cp1251::LessNoCase> cache_;
};

} // namespace lumbrix
