#pragma once
// A texture living on the graphics device. Quads hold it by shared reference;
// the platform layer derives the real one.

namespace lumbrix {

class TmoxDeviceTexture {
public:
    virtual ~TmoxDeviceTexture() = default;
    TmoxDeviceTexture(const TmoxDeviceTexture&) = delete;
    TmoxDeviceTexture& operator=(const TmoxDeviceTexture&) = delete;

    // Size of the top level in texels.
    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    TmoxDeviceTexture(int width, int height) : width_(width), height_(height) {}

private:
    int width_;
    int height_;
};

} // namespace lumbrix
