#pragma once
// The icon in the pane's lower right corner that tells the player what the
// quest waits for: a timer (a pause runs), a key (any key ends the wait) or
// a scroll mark (more text waits at a page stop). It appears after a short
// delay and then pulses faintly.

#include "gui/lxSkin.h"

#include <array>
#include <cstdint>
#include <memory>

namespace lumbrix {

class TmoxSprite;

class TlxWaitIndicator {
public:
    enum TKind : std::uint8_t { ikNone = 0, ikTimer = 1, ikAnyKey = 2, ikScroll = 3 };
    static constexpr float kDelay = 2;
    static constexpr float kMinAlpha = 10;
    static constexpr float kMaxAlpha = 50;
    static constexpr float kSpeed = 30; // alpha per second
    static constexpr float kSize = 33;

    TlxWaitIndicator();
    ~TlxWaitIndicator();

    // Sprites without a texture are not drawn.
    void SetIcons(const TlxSkinSprite& timer, const TlxSkinSprite& any_key,
                  const TlxSkinSprite& scroll);
    // A kind that differs from the shown one starts showing (delay first);
    // a suppressed kind shows nothing.
    void Want(TKind kind, bool suppressed);
    void Update(float delta);
    // At the lower right corner (right, bottom) of the pane.
    void Render(float right, float bottom);

    TKind Kind() const { return kind_; }
    float Alpha() const { return alpha_; }
    float Delay() const { return delay_; }
    // Drawn on this frame.
    bool Shown() const { return kind_ != ikNone && delay_ <= 0; }

private:
    std::array<std::unique_ptr<TmoxSprite>, 3> icons_;
    TKind kind_ = ikNone;
    float alpha_ = kMinAlpha;
    float dir_ = 1;
    float delay_ = 0;
};

} // namespace lumbrix
