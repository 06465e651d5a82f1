/*
 * Hands out fonts by spec: two reserved names give the fonts passed at construction, and other
 * specs go through the loader and are then served from the cache.
 */
#include "engine/moxFontPool.h"

namespace lumbrix {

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
    // A failed load is not cached, so the next request asks the loader again.
    if (!font)
        return systemFont_;
    cache_.emplace(std::string(spec), font);
    return font;
}

} // namespace lumbrix
