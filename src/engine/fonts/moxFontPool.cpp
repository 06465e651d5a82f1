#include "engine/fonts/moxFontPool.h"

#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/fonts/moxHgeFont.h"
#include "engine/moxCore.h"

namespace lumbrix {

ImoxFontRef LoadFont(std::string_view spec, bool packsOnly) {
    if (!gCore)
        return nullptr;
    const TmoxFontDescriptor parsed = ParseFontDescriptor(spec);
    ImoxFontRef font;
    switch (parsed.Kind) {
    case TmoxFontKind::Hge:
        if (gCore->ResourceExists(parsed.FileName, packsOnly))
            font = TmoxHGEFont::Create(parsed.FileName, packsOnly);
        break;
    case TmoxFontKind::Bitmap:
        if (gCore->ResourceExists(parsed.FileName, packsOnly))
            font = TmoxBMFont::Create(parsed.FileName, packsOnly);
        break;
    case TmoxFontKind::TrueType:
        if (const auto data = gCore->LoadResource(parsed.FileName, packsOnly, true)) {
            const auto doc = GenerateFontDocument(data->Bytes(), parsed.Params);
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

TlxFontPool::TlxFontPool(ImoxFontRef systemFont, ImoxFontRef systemMenuFont, TmoxFontLoader loader)
    : systemFont_(std::move(systemFont)), systemMenuFont_(std::move(systemMenuFont)),
      loader_(std::move(loader)) {}

ImoxFontRef TlxFontPool::GetFont(std::string_view spec) {
    if (cp1251::EqualNoCase(spec, "_sysfont"))
        return systemFont_;
    if (cp1251::EqualNoCase(spec, "_sysmenufont"))
        return systemMenuFont_;
    if (const auto found = cache_.find(spec); found != cache_.end())
        return found->second;
    ImoxFontRef font = loader_(spec, false);
    if (!font)
        return systemFont_;
    cache_.emplace(std::string(spec), font);
    return font;
}

} // namespace lumbrix
