/*
 * Keeps one wait kind with its delay and pulse, and draws the matching icon. Want picks the kind
 * and restarts the timing, Update advances it by the seconds passed, and Render draws once the
 * delay has run out.
 */
#include "app/lxWaitIndicator.h"

#include "engine/render/moxSprites.h"

#include <cmath>

namespace lumbrix {
namespace {

std::unique_ptr<TmoxSprite> IconSprite(const TlxSkinSprite& piece) {
    if (!piece.Texture || piece.Width < 1 || piece.Height < 1)
        return nullptr;
    return std::make_unique<TmoxSprite>(
        piece.Texture, static_cast<float>(piece.TexX), static_cast<float>(piece.TexY),
        static_cast<float>(piece.Width), static_cast<float>(piece.Height));
}

} // namespace

TlxWaitIndicator::TlxWaitIndicator() = default;
// Defined here because the header only forward-declares TmoxSprite, and unique_ptr needs the full
// type to delete it.
TlxWaitIndicator::~TlxWaitIndicator() = default;

void TlxWaitIndicator::SetIcons(const TlxSkinSprite& timer, const TlxSkinSprite& any_key,
                                const TlxSkinSprite& scroll) {
    icons_[0] = IconSprite(timer);
    icons_[1] = IconSprite(any_key);
    icons_[2] = IconSprite(scroll);
}

void TlxWaitIndicator::Want(TKind kind, bool suppressed) {
    // Repeating the current kind must not restart the delay, or the icon would never appear.
    if (kind == kind_)
        return;
    if (kind != ikNone && suppressed) {
        kind_ = ikNone;
        return;
    }
    kind_ = kind;
    alpha_ = kMinAlpha;
    dir_ = 1;
    delay_ = kDelay;
}

void TlxWaitIndicator::Update(float delta) {
    if (kind_ == ikNone)
        return;
    if (delay_ > 0) {
        delay_ -= delta;
        return;
    }
    // From 10 to 50 at 30 per second, a rise takes about 1.3 seconds.
    alpha_ += delta * dir_ * kSpeed;
    if (alpha_ < kMinAlpha) {
        alpha_ = kMinAlpha;
        dir_ = 1;
    } else if (alpha_ > kMaxAlpha) {
        alpha_ = kMaxAlpha;
        dir_ = -1;
    }
}

void TlxWaitIndicator::Render(float right, float bottom) {
    if (!Shown())
        return;
    // Kinds start at 1 and icons at 0.
    TmoxSprite* icon = icons_[static_cast<std::size_t>(kind_ - 1)].get();
    if (!icon)
        return;
    const auto alpha = static_cast<TmoxColor>(std::lround(alpha_));
    icon->SetColor((alpha << 24) | 0xFFFFFFu);
    icon->Render(right - kSize, bottom - kSize);
}

} // namespace lumbrix
