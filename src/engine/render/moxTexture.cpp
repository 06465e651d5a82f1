/*
 * Answers size questions in two ways: the members prefer the picture size set on the wrapper,
 * while the free functions ask only the device texture and also accept null.
 */
#include "engine/render/moxTexture.h"

namespace lumbrix {

int TmoxTexture::GetHeight() const {
    if (height_ > 0) {
        return height_;
    }
    return texture_ ? texture_->Height() : 0;
}

int TmoxTexture::GetWidth() const {
    if (width_ > 0) {
        return width_;
    }
    return texture_ ? texture_->Width() : 0;
}

int TextureWidth(const ImoxTexture* texture) {
    return texture && texture->GetTexture() ? texture->GetTexture()->Width() : 0;
}

int TextureHeight(const ImoxTexture* texture) {
    return texture && texture->GetTexture() ? texture->GetTexture()->Height() : 0;
}

} // namespace lumbrix
