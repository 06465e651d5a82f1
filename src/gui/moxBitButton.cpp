/*
 * Keeps a sprite's frame in step with the button's state: the base class makes its changes through
 * the virtual SetState, and Render draws the chosen frame.
 */
#include "gui/moxBitButton.h"

namespace lumbrix {

TmoxBitButton::TmoxBitButton(std::shared_ptr<ImoxTexture> texture, float x, float y, int tex_x,
                             int tex_y, int frame_width, int frame_height)
    : TmoxCustomButton(x, y),
      sprite_(std::make_shared<TmoxMultiFrameSprite>(
          std::move(texture), static_cast<float>(tex_x), static_cast<float>(tex_y),
          static_cast<float>(frame_width), static_cast<float>(frame_height), kButtonStateCount)) {}

void TmoxBitButton::SetState(TmoxButtonState state) {
    TmoxCustomButton::SetState(state);
    // Reads State() back because the base ignores states that aren't allowed.
    sprite_->SetFrame(State());
}

void TmoxBitButton::Render() {
    sprite_->Render(X(), Y());
}

} // namespace lumbrix
