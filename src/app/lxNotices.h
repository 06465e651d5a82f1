#pragma once
// The player's short messages over the scene ("saved", "loaded", "going on
// from where you stopped"): each stays a few seconds, longer for longer
// text, at the top of the screen, and fades out. They are not part of the
// quest's text, so they never reach its saves.

#include "engine/fonts/moxFonts.h"

#include <deque>
#include <string>

namespace lumbrix {

class TlxNotices {
public:
    static constexpr std::size_t kMaxShown = 4;

    // cp1251 text; the oldest goes when more than kMaxShown are shown.
    void Show(std::string text);
    void Update(float delta);
    // One line each, centred at the top of a screen `screen_width` wide.
    void Render(const ImoxFontRef& font, float screen_width) const;
    void Clear() { shown_.clear(); }

    // The texts shown now, oldest first.
    std::deque<std::string> Texts() const;

private:
    struct TNotice {
        std::string Text;
        float Left = 0; // seconds
    };
    std::deque<TNotice> shown_;
};

} // namespace lumbrix
