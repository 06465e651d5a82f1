/*
 * Makes a font by the kind of file its spec resolves to, and keeps made fonts for later requests.
 * A TrueType file becomes a bitmap font document in memory and from there takes the same path as a
 * stored one. The pool calls its loader only after the two reserved names and the cache have been
 * tried.
 */
#include "engine/fonts/moxFontPool.h"

#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/fonts/moxHgeFont.h"
#include "engine/moxCore.h"

namespace lumbrix {

ImoxFontRef LoadFont(std::string_view spec, bool packs_only) {
    if (!gCore)
        return nullptr;
    const TmoxFontDescriptor parsed = ParseFontDescriptor(spec);
    ImoxFontRef font;
    switch (parsed.Kind) {
    case TmoxFontKind::Hge:
        if (gCore->ResourceExists(parsed.FileName, packs_only))
            font = TmoxHGEFont::Create(parsed.FileName, packs_only);
        break;
    case TmoxFontKind::Bitmap:
        // Create answers a missing file with a font without letters, which the pool would keep
        // instead of giving the system font.
        if (gCore->ResourceExists(parsed.FileName, packs_only))
            font = TmoxBMFont::Create(parsed.FileName, packs_only);
        break;
    case TmoxFontKind::TrueType:
        if (const auto data = gCore->LoadResource(parsed.FileName, packs_only, true)) {
            const auto doc = GenerateFontDocument(data->Bytes(), parsed.Params);
            // When generation gives no document, this makes a font without letters rather than
            // null, so the pool keeps it.
            font = TmoxBMFont::Create(doc.get());
        }
        break;
    case TmoxFontKind::None:
        break;
    }
    if (font)
        font->SetSpec(std::string(spec));
    return font;
}

TlxFontPool::TlxFontPool(ImoxFontRef system_font, ImoxFontRef system_menu_font,
                         TmoxFontLoader loader)
    : system_font_(std::move(system_font)), system_menu_font_(std::move(system_menu_font)),
      loader_(std::move(loader)) {}

ImoxFontRef TlxFontPool::GetFont(std::string_view spec) {
    if (cp1251::EqualNoCase(spec, "_sysfont"))
        return system_font_;
    if (cp1251::EqualNoCase(spec, "_sysmenufont"))
        return system_menu_font_;
    // The whole spec is the key, so "sans[16]" and "sans[18]" are two fonts.
    if (const auto found = cache_.find(spec); found != cache_.end())
        return found->second;
    ImoxFontRef font = loader_(spec, false);
    if (!font)
        return system_font_;
    cache_.emplace(std::string(spec), font);
    return font;
}

} // namespace lumbrix
