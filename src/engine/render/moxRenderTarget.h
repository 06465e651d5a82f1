#pragma once
// An off-screen surface that a scene can be drawn into; its colour texture
// can then be drawn like any other texture. The platform layer derives the
// real one.

#include "engine/render/moxDeviceTexture.h"

#include <memory>

namespace lumbrix {

class TmoxRenderTarget {
public:
    virtual ~TmoxRenderTarget() = default;
    TmoxRenderTarget(const TmoxRenderTarget&) = delete;
    TmoxRenderTarget& operator=(const TmoxRenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasDepth() const { return depth_; }
    // Rows from the top, like every other texture.
    virtual const std::shared_ptr<TmoxDeviceTexture>& Texture() const = 0;

protected:
    TmoxRenderTarget(int width, int height, bool depth)
        : width_(width), height_(height), depth_(depth) {}

private:
    int width_;
    int height_;
    bool depth_;
};

} // namespace lumbrix
