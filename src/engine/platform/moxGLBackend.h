/*
 * Declares a render backend that keeps the names of its GL objects and a record of the current
 * draw state in plain members. TmoxGLShared is held through a shared_ptr, so it lives as long as
 * its last holder, which need not be this backend. Creation goes through Create, which hands back
 * either a backend or a reason for failing.
 */
#pragma once
// The drawing backend on OpenGL 3.3 core: one shader program covers every
// blend mode; vertices stream through one buffer; quads use a fixed index
// buffer; render targets are framebuffer objects.

#include "engine/moxPlatform.h"

#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

// A forward declaration is enough, because a shared_ptr may hold an incomplete type. Users of this
// header need not see the definition.
struct TmoxGLShared;

class TmoxGLBackend : public ImoxRenderBackend {
public:
    // Swapping buffers and setting vsync belong to the window system, not to OpenGL, so both steps
    // come in from outside.
    struct TCallbacks {
        std::function<void()> Present;
        std::function<void(bool)> SetVSync;
    };

    // Needs the GL context to be current. Null with a reason on failure.
    static std::unique_ptr<TmoxGLBackend> Create(void* (*lookup)(const char*), TCallbacks callbacks,
                                                 std::string format_name, std::string& error);
    // Use Create.
    TmoxGLBackend(std::shared_ptr<TmoxGLShared> shared, TCallbacks callbacks,
                  std::string format_name);
    ~TmoxGLBackend() override;

    std::string Vendor() const override;
    std::string Renderer() const override;
    std::string Version() const override;
    std::string FormatName() const override { return format_name_; }

    std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image,
                                                     bool single_level) override;
    std::unique_ptr<TmoxRenderTarget> CreateTarget(int width, int height, bool depth) override;
    bool SetTarget(TmoxRenderTarget* target, int surface_width, int surface_height) override;

    void SetViewport(const TmoxIntRect& viewport) override;
    void SetTransform(const TmoxMatrix& transform) override;
    void SetColorAdd(bool add) override;
    void SetAlphaBlend(bool blend) override;
    void SetDepthWrite(bool write) override;
    void SetDepthTest(bool test) override;
    void SetLinearFilter(bool linear) override;
    void BindTexture(const TmoxDeviceTexture* texture) override;
    void SetVSync(bool vsync) override;

    void Draw(int primitive_kind, const TmoxVertex* vertices, int primitive_count) override;
    void Clear(TmoxColor color, bool depth) override;
    bool ReadPixels(TmoxImage& image) override;
    void Present() override;

private:
    bool Init(std::string& error);
    void UploadTransform();
    void SetLineShift(bool lines);

    std::shared_ptr<TmoxGLShared> shared_;
    TCallbacks callbacks_;
    std::string format_name_;

    // Zero names no object in GL, and the delete calls ignore it, so a name that was never
    // generated can be passed to them without effect.
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned samplers_[2] = {};
    // GL uses -1 for a uniform that was not found, and silently ignores values sent to that
    // location.
    int u_transform_ = -1;
    int u_textured_ = -1;
    int u_color_add_ = -1;
    int u_shift_ = -1;
    int max_texture_size_ = 0;

    unsigned framebuffer_ = 0; // 0: the window
    int surface_width_ = 0;
    int surface_height_ = 0;
    TmoxIntRect viewport_;
    TmoxMatrix transform_;
    bool depth_write_ = false;
    bool textured_ = false;
    bool line_shift_ = false;
};

} // namespace lumbrix
