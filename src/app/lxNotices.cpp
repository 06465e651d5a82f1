/*
 * Keeps a queue of short messages, each with its remaining seconds, and paints them from the top
 * of the screen down. Show adds one at the back, Update counts all of them down and removes those
 * that have run out, and Render turns the last half second of each into a fade without changing
 * the queue.
 */
#include "app/lxNotices.h"

#include "engine/moxCore.h"

#include <algorithm>

namespace lumbrix {
namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr float kPadding = 8;
constexpr float kTop = 12;

} // namespace

// The time is worked out before the text is moved away: 10 letters give 3 seconds, 150 or more
// give 10.
void TlxNotices::Show(std::string text) {
    // Long enough to read: a moment and a little for every letter.
    const float seconds = std::min(10.0f, 2.5f + 0.05f * static_cast<float>(text.size()));
    shown_.push_back({std::move(text), seconds});
    while (shown_.size() > kMaxShown)
        shown_.pop_front();
}

void TlxNotices::Update(float delta) {
    for (TNotice& notice : shown_)
        notice.Left -= delta;
    std::erase_if(shown_, [](const TNotice& notice) { return notice.Left <= 0; });
}

void TlxNotices::Render(const ImoxFontRef& font, float screen_width) const {
    if (!gCore || !font)
        return;
    float y = kTop;
    for (const TNotice& notice : shown_) {
        // Stays at 1 until half a second is left; at 0.25 it is 0.5, and the box's alpha falls
        // from 208 to 104.
        const float fade = std::clamp(notice.Left / kFadeSeconds, 0.0f, 1.0f);
        const auto alpha = [fade](float full) {
            return static_cast<std::uint32_t>(full * fade) << 24;
        };
        const TmoxTextSize size = font->Measure(notice.Text);
        const float width = size.Width + 2 * kPadding;
        const float height = size.Height + kPadding;
        const float x = std::max(0.0f, (screen_width - width) / 2);
        gCore->FillRect(InitRect(x, y, x + width, y + height), alpha(208) | 0x202020);
        font->SetColor(alpha(255) | 0xFFFFFF);
        font->Render(notice.Text, x + kPadding, y + kPadding / 2);
        y += height + 4;
    }
}

std::deque<std::string> TlxNotices::Texts() const {
    std::deque<std::string> texts;
    for (const TNotice& notice : shown_)
        texts.push_back(notice.Text);
    return texts;
}

} // namespace lumbrix
