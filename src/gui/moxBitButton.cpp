#include "gui/moxBitButton.h"

namespace lumbrix {

TmoxBitButton::TmoxBitButton(std::shared_ptr<ImoxTexture> texture, float x, float y, int texX,
                             int texY, int frameWidth, int frameHeight)
    : TmoxCustomButton(x, y),
      sprite_(std::make_shared<TmoxMultiFrameSprite>(
          std::move(texture), static_cast<float>(texX), static_cast<float>(texY),
          static_cast<float>(frameWidth), static_cast<float>(frameHeight), kButtonStateCount)) {}

void TmoxBitButton::SetState(TmoxButtonState state) {
    TmoxCustomButton::SetState(state);
    sprite_->SetFrame(State());
}

void TmoxBitButton::Render() {
    sprite_->Render(X(), Y());
}

} // namespace lumbrix
