#pragma once
// A picture button: its four looks are four frames of a sprite, frame index
// = button state, laid out in the texture as animation frames are.

#include "engine/render/moxSprites.h"
#include "gui/moxCustomButton.h"

#include <memory>

namespace lumbrix {

class TmoxBitButton : public TmoxCustomButton {
public:
    // Frames of frameWidth x frameHeight from (texX, texY) of the texture.
    // Without a texture the button keeps its size and draws nothing.
    TmoxBitButton(std::shared_ptr<ImoxTexture> texture, float x, float y, int tex_x, int tex_y,
                  int frame_width, int frame_height);

    float Height() const override { return sprite_->Height(); }
    float Width() const override { return sprite_->Width(); }
    void SetState(TmoxButtonState state) override;
    void Render() override;

    const std::shared_ptr<TmoxMultiFrameSprite>& Sprite() const { return sprite_; }

private:
    std::shared_ptr<TmoxMultiFrameSprite> sprite_;
};

} // namespace lumbrix
