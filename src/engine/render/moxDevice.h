#pragma once
// The drawing device: collects primitives into batches of one kind, one
// texture and one blend mode and hands each batch to the graphics backend in
// one draw call; keeps the projection, the letterbox, the clipping and the
// current render target.

#include "engine/moxTypes.h"
#include "engine/render/moxImage.h"
#include "engine/render/moxProjection.h"

#include <array>
#include <cstdint>
#include <memory>

namespace lumbrix {

class ImoxRenderBackend;
class TmoxDeviceTexture;
class TmoxLog;
class TmoxRenderTarget;

// Counters since the device was made or ResetStats.
struct TmoxDeviceStats {
    std::uint64_t DrawCalls = 0;
    std::uint64_t Primitives = 0;
    std::uint64_t TextureChanges = 0;
    std::uint64_t BlendChanges = 0;
};

class TmoxDevice {
public:
    static constexpr int kPrimLines = 2;
    static constexpr int kPrimTriangles = 3;
    static constexpr int kPrimQuads = 4;
    static constexpr int kMaxVertices = 4000;
    static constexpr int kMaxLines = 2000;
    static constexpr int kMaxTriangles = 1333;
    static constexpr int kMaxQuads = 1000;

    TmoxDevice(std::unique_ptr<ImoxRenderBackend> backend, TmoxLog& log);
    ~TmoxDevice();
    TmoxDevice(const TmoxDevice&) = delete;
    TmoxDevice& operator=(const TmoxDevice&) = delete;

    // The logical screen, the mode and the size of the window's surface
    // (the logical size in windowed mode, the desktop in full screen).
    void Configure(int screen_width, int screen_height, bool windowed, int surface_width,
                   int surface_height);
    const TmoxLetterbox& Letterbox() const { return letterbox_; }
    bool Windowed() const { return windowed_; }
    int SurfaceWidth() const { return surface_width_; }
    int SurfaceHeight() const { return surface_height_; }

    void SetTextureFilter(bool linear);
    // The window's surface has a depth buffer.
    void SetScreenDepth(bool depth) { screen_depth_ = depth; }
    void SetVSync(bool vsync);

    // Null target: the window's surface.
    bool BeginScene(TmoxRenderTarget* target);
    void EndScene();
    bool InScene() const { return in_scene_; }
    TmoxRenderTarget* CurrentTarget() const { return target_; }

    void Clear(TmoxColor color);
    // Primitives outside a scene are ignored.
    void RenderLine(float x1, float y1, float x2, float y2, TmoxColor color, float z);
    void RenderTriple(const TmoxTriple& triple);
    void RenderQuad(const TmoxQuad& quad);
    // Logical pixels; width 0 removes the restriction.
    void SetClipping(int x, int y, int width, int height);

    // What has been drawn so far into the current target, whole surface,
    // rows from the top. Inside a scene, before EndScene.
    bool ReadPixels(TmoxImage& image);

    std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image, bool single_level);
    std::unique_ptr<TmoxRenderTarget> CreateTarget(int width, int height, bool depth);
    // A target about to be freed stops being the current one.
    void ForgetTarget(const TmoxRenderTarget* target);

    const TmoxDeviceStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }
    ImoxRenderBackend& Backend() { return *backend_; }

private:
    void Flush();
    void ApplyBlend(std::int32_t blend);
    void SetTexture(const std::shared_ptr<TmoxDeviceTexture>& texture);
    void PrepareBatch(int kind, int limit, const std::shared_ptr<TmoxDeviceTexture>& texture,
                      std::int32_t blend);
    void ApplyArea(const TmoxIntRect& area);
    const TmoxLetterbox* View() const;
    void TargetSize(int& width, int& height) const;

    std::unique_ptr<ImoxRenderBackend> backend_;
    TmoxLog& log_;

    int screen_width_ = 0;
    int screen_height_ = 0;
    bool windowed_ = true;
    int surface_width_ = 0;
    int surface_height_ = 0;
    TmoxLetterbox letterbox_;
    bool screen_depth_ = false;

    bool in_scene_ = false;
    TmoxRenderTarget* target_ = nullptr;
    int kind_ = kPrimQuads;
    int count_ = 0;
    std::int32_t blend_ = bmDefault;
    std::shared_ptr<TmoxDeviceTexture> texture_;
    const std::shared_ptr<TmoxDeviceTexture> no_texture_;
    std::array<TmoxVertex, kMaxVertices> vertices_{};
    TmoxDeviceStats stats_;
};

} // namespace lumbrix
