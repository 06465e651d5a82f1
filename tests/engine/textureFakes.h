#pragma once
// Textures without a graphics device, for tests of what only reads their
// sizes: the device texture may be larger than the picture, as on devices
// that round sizes up to powers of two.

#include "engine/render/moxDeviceTexture.h"
#include "engine/render/moxTexture.h"

#include <memory>

namespace lumbrix::test {

class FakeDeviceTexture : public TmoxDeviceTexture {
public:
    FakeDeviceTexture(int width, int height) : TmoxDeviceTexture(width, height) {}
};

inline int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// A texture of a width x height picture on a device of power-of-two sizes.
inline std::shared_ptr<TmoxTexture> FakeTexture(int width, int height) {
    auto texture = std::make_shared<TmoxTexture>(
        std::make_shared<FakeDeviceTexture>(NextPowerOfTwo(width), NextPowerOfTwo(height)));
    texture->SetWidth(width);
    texture->SetHeight(height);
    return texture;
}

} // namespace lumbrix::test
