#pragma once
// How the reader wants text to look, applied when it is laid out: the font a
// run is set in (a larger twin for a larger text size), the colour it is
// drawn in (one readable on the reader's background) and the extra room
// between lines. The text as printed, and as saved, keeps its own fonts and
// colours; only the layout sees these.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"

namespace lumbrix {

class ImoxTextLook {
public:
    virtual ~ImoxTextLook() = default;

    // The font to set a run of `font` in; never null for a font.
    virtual ImoxFontRef Font(const ImoxFontRef& font) = 0;
    virtual TmoxColor Color(TmoxColor color) = 0;
    // Added below every line of that height.
    virtual float ExtraLineSpacing(float line_height) const = 0;
};

} // namespace lumbrix
