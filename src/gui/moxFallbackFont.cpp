/*
 * Loads the default menu font and, if that fails, builds an empty one so that callers always get
 * an object.
 */
#include "gui/moxFallbackFont.h"

#include "engine/fonts/moxFontPool.h"
#include "engine/fonts/moxHgeFont.h"
#include "engine/moxCore.h"

namespace lumbrix {

ImoxFontRef GuiFallbackFont() {
    ImoxFontRef font;
    try {
        font = LoadFont(kFallbackFontSpec, true);
    } catch (const EmoxFontError& error) {
        if (gCore)
            gCore->Log("Can't make the fallback font: %s", error.what());
    }
    // Reached with null after a caught error or an empty result.
    if (!font) {
        auto blank = std::make_shared<TmoxHGEFont>();
        blank->SetSpec(kFallbackFontSpec);
        font = std::move(blank);
    }
    font->SetColor(0xFFFFFFFF);
    return font;
}

} // namespace lumbrix
