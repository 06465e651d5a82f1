#pragma once
// A texture as the rest of the program sees it: the device texture plus the
// size of the picture it was made from (the device texture may be larger).

#include "engine/moxProtoObject.h"
#include "engine/render/moxDeviceTexture.h"

#include <memory>

namespace lumbrix {

class ImoxTexture {
public:
    virtual ~ImoxTexture() = default;

    virtual const std::shared_ptr<TmoxDeviceTexture>& GetTexture() const = 0;
    // The picture's size when set (> 0), else the device texture's own.
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual void SetWidth(int width) = 0;
    // True when no device texture is held, or nothing but this wrapper holds it.
    virtual bool IsUnused() const = 0;
};

class TmoxTexture : public TmoxProtoObjectPrim, public ImoxTexture {
public:
    explicit TmoxTexture(std::shared_ptr<TmoxDeviceTexture> texture)
        : texture_(std::move(texture)) {}

    const std::shared_ptr<TmoxDeviceTexture>& GetTexture() const override { return texture_; }
    int GetHeight() const override;
    int GetWidth() const override;
    void SetHeight(int height) override { height_ = height; }
    void SetWidth(int width) override { width_ = width; }
    bool IsUnused() const override { return !texture_ || texture_.use_count() == 1; }

private:
    std::shared_ptr<TmoxDeviceTexture> texture_;
    int height_ = 0;
    int width_ = 0;
};

// Size of the device texture's top level; 0 for none.
int TextureWidth(const ImoxTexture* texture);
int TextureHeight(const ImoxTexture* texture);

} // namespace lumbrix
