/*
 * Shows a GIF as a sprite by copying the player's composed picture into a new texture when it has
 * changed. Create loads and decodes the file, the constructor sets up the player, and Update
 * advances it. Changes only set texture_dirty_; the texture itself is replaced in Update, through
 * RefreshTexture.
 */
#include "engine/gif/moxGifSprite.h"

#include "engine/moxCore.h"

namespace lumbrix {

std::shared_ptr<TmoxGIFSprite> TmoxGIFSprite::Create(const std::string& name) {
    std::shared_ptr<const TmoxGifImage> image;
    if (gCore) {
        if (auto data = gCore->LoadResource(name, false, true)) {
            std::string error;
            image = TmoxGifImage::Decode(data->Bytes(), &error);
            if (!image) {
                gCore->LogString("Can't decode GIF image (" + name + "): " + error);
            }
        }
    }
    if (!image) {
        return std::make_shared<TmoxGIFSprite>(nullptr, 10.0f, 10.0f);
    }
    auto sprite = std::make_shared<TmoxGIFSprite>(image, static_cast<float>(image->Width()),
                                                  static_cast<float>(image->Height()));
    // Drawable at once, not only after the first Update.
    sprite->Update(0);
    return sprite;
}

TmoxGIFSprite::TmoxGIFSprite(std::shared_ptr<const TmoxGifImage> image, float width, float height)
    : TmoxSprite(nullptr, 0, 0, width, height), image_(std::move(image)) {
    if (image_) {
        player_ = std::make_unique<TmoxGifPlayer>(image_);
        texture_dirty_ = true;
    }
}

void TmoxGIFSprite::Update(float delta) {
    if (player_ && Animated() && player_->Advance(delta)) {
        texture_dirty_ = true;
    }
    // The flag is cleared only on success, so a failed texture is tried again at the next Update.
    if (texture_dirty_ && RefreshTexture()) {
        texture_dirty_ = false;
    }
}

bool TmoxGIFSprite::RefreshTexture() {
    if (!gCore || !player_) {
        return false;
    }
    TmoxImage picture;
    picture.Width = image_->Width();
    picture.Height = image_->Height();
    picture.Pixels = player_->Pixels();
    std::shared_ptr<TmoxTexture> texture = gCore->CreateTextureFromPixels(picture, false);
    if (!texture) {
        return false;
    }
    // A new texture resets the blend mode; the owner's choice outlives frames.
    const std::int32_t blend = BlendMode();
    SetTexture(std::move(texture));
    // The first texture has no earlier choice to restore, so the mode it sets is kept.
    if (textured_) {
        SetBlendMode(blend);
    }
    textured_ = true;
    return true;
}

// The new frame becomes visible at the next Update, not here.
void TmoxGIFSprite::SetFrame(std::int64_t index) {
    if (!player_) {
        return;
    }
    player_->SetFrame(index);
    texture_dirty_ = true;
}

int TmoxGIFSprite::GetFrame() const {
    // Animated implies a player, since the constructor creates one whenever there is an image.
    return Animated() ? static_cast<int>(player_->Frame()) : 0;
}

int TmoxGIFSprite::GetSpeed() const {
    return Animated() ? player_->Speed() : 0;
}

void TmoxGIFSprite::SetSpeed(int percent) {
    if (Animated()) {
        player_->SetSpeed(percent);
    }
}

void TmoxGIFSprite::Suspend() {
    if (Animated()) {
        player_->Suspend();
    }
}

void TmoxGIFSprite::Resume() {
    if (Animated()) {
        player_->Resume();
    }
}

} // namespace lumbrix
