/*
 * Queues lines, triangles and quads in one vertex array and sends them to the backend as late as
 * possible. PrepareBatch draws the queue when the next primitive differs in kind, texture or
 * blend, or when the array is full; changes of filter or clipping, clears and pixel reads flush
 * first too, so queued primitives are drawn under the state they were queued with. A scene runs
 * from BeginScene, which picks the target and resets the clipping, to EndScene. Configure has to
 * come first, since the surface size is 0 until then.
 */
#include "engine/render/moxDevice.h"

#include "engine/moxLog.h"
#include "engine/moxPlatform.h"
#include "engine/render/moxRenderTarget.h"

#include <algorithm>
#include <cstring>

namespace lumbrix {

TmoxDevice::TmoxDevice(std::unique_ptr<ImoxRenderBackend> backend, TmoxLog& log)
    : backend_(std::move(backend)), log_(log) {
    // Put the backend in the state the batch assumes.
    backend_->SetColorAdd(false);
    // ApplyBlend sends only the bits that differ from blend_, which starts as bmDefault. A backend
    // starting in another state would stay wrong until that bit changed.
    backend_->SetAlphaBlend(true);
    backend_->SetDepthWrite(false);
    backend_->SetDepthTest(false);
    backend_->SetLinearFilter(true);
    // Matches the null texture_, because SetTexture skips a texture equal to the current one.
    backend_->BindTexture(nullptr);
}

// Defined here because the header only declares ImoxRenderBackend, and unique_ptr needs the full
// type to delete it.
TmoxDevice::~TmoxDevice() = default;

void TmoxDevice::Configure(int screen_width, int screen_height, bool windowed, int surface_width,
                           int surface_height) {
    screen_width_ = screen_width;
    screen_height_ = screen_height;
    windowed_ = windowed;
    // In windowed mode the surface arguments are ignored.
    surface_width_ = windowed ? screen_width : surface_width;
    surface_height_ = windowed ? screen_height : surface_height;
    letterbox_ =
        windowed ? TmoxLetterbox{1, 0, 0, screen_width, screen_height}
                 : ComputeLetterbox(surface_width_, surface_height_, screen_width, screen_height);
    // While an off-screen target is current only the sizes are stored; they reach the backend when
    // drawing returns to the window's surface.
    if (!target_) {
        backend_->SetTarget(nullptr, surface_width_, surface_height_);
        ApplyArea({0, 0, surface_width_, surface_height_});
    }
}

void TmoxDevice::SetTextureFilter(bool linear) {
    Flush();
    backend_->SetLinearFilter(linear);
}

void TmoxDevice::SetVSync(bool vsync) {
    backend_->SetVSync(vsync);
}

const TmoxLetterbox* TmoxDevice::View() const {
    // Render targets are drawn at their own size.
    return !target_ && !windowed_ ? &letterbox_ : nullptr;
}

void TmoxDevice::TargetSize(int& width, int& height) const {
    if (target_) {
        width = target_->Width();
        height = target_->Height();
    } else {
        width = surface_width_;
        height = surface_height_;
    }
}

void TmoxDevice::ApplyArea(const TmoxIntRect& area) {
    TmoxIntRect viewport = area;
    // ClipViewport can return a negative size for a request wholly outside the surface; the
    // viewport then becomes empty.
    viewport.Width = std::max(viewport.Width, 0);
    viewport.Height = std::max(viewport.Height, 0);
    backend_->SetViewport(viewport);
    // The projection covers the same rectangle as the viewport, so clipping cuts the picture
    // without moving or scaling it.
    backend_->SetTransform(ProjectionTransform(View(), area));
}

bool TmoxDevice::BeginScene(TmoxRenderTarget* target) {
    if (in_scene_) {
        log_.LogString("Gfx_BeginScene: Scene is already being rendered.");
        return false;
    }
    // The target is a plain pointer that the device does not own, so ForgetTarget must be called
    // before it is freed. If the switch fails, target_ keeps its old value and no scene is opened.
    if (target != target_) {
        const bool ok = target ? backend_->SetTarget(target, target->Width(), target->Height())
                               : backend_->SetTarget(nullptr, surface_width_, surface_height_);
        if (!ok) {
            log_.LogString("Gfx_BeginScene: Can't set render target.");
            return false;
        }
        target_ = target;
    }
    // Set for every scene, since the target or the screen's depth setting may have changed since
    // the last one.
    backend_->SetDepthTest(target_ ? target_->HasDepth() : screen_depth_);
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    // Every scene starts unclipped.
    ApplyArea({0, 0, width, height});
    count_ = 0;
    in_scene_ = true;
    return true;
}

void TmoxDevice::EndScene() {
    if (!in_scene_) {
        return;
    }
    Flush();
    // Only the window's surface is presented; an off-screen scene just ends after its flush.
    if (!target_) {
        backend_->Present();
    }
    in_scene_ = false;
}

void TmoxDevice::Clear(TmoxColor color) {
    // What was queued before the clear is drawn before it.
    Flush();
    backend_->Clear(color, target_ ? target_->HasDepth() : screen_depth_);
}

void TmoxDevice::Flush() {
    if (count_ == 0) {
        return;
    }
    // count_ counts primitives, not vertices: ten quads are passed as 10 and fill 40 vertices.
    backend_->Draw(kind_, vertices_.data(), count_);
    ++stats_.DrawCalls;
    stats_.Primitives += static_cast<std::uint64_t>(count_);
    count_ = 0;
}

void TmoxDevice::ApplyBlend(std::int32_t blend) {
    if (blend == blend_) {
        return;
    }
    // The XOR leaves just the bits that differ. The queue must already be flushed, as PrepareBatch
    // does, or waiting primitives would be drawn with the new mode.
    const std::int32_t changed = blend ^ blend_;
    if (changed & bmAlphaBlend) {
        backend_->SetAlphaBlend((blend & bmAlphaBlend) != 0);
    }
    if (changed & bmZWrite) {
        backend_->SetDepthWrite((blend & bmZWrite) != 0);
    }
    if (changed & bmColorAdd) {
        backend_->SetColorAdd((blend & bmColorAdd) != 0);
    }
    blend_ = blend;
    ++stats_.BlendChanges;
}

void TmoxDevice::SetTexture(const std::shared_ptr<TmoxDeviceTexture>& texture) {
    if (texture == texture_) {
        return;
    }
    backend_->BindTexture(texture.get());
    // The shared reference keeps the bound texture alive until another one replaces it.
    texture_ = texture;
    ++stats_.TextureChanges;
}

void TmoxDevice::PrepareBatch(int kind, int limit,
                              const std::shared_ptr<TmoxDeviceTexture>& texture,
                              std::int32_t blend) {
    // The limits keep each kind inside the 4000 vertices: 2000 lines of 2, 1333 triangles of 3
    // (3999) and 1000 quads of 4. The flush has to come before the assignments, because it draws
    // with the old kind, blend and texture.
    if (kind_ != kind || count_ >= limit || texture != texture_ || blend != blend_) {
        Flush();
        kind_ = kind;
        ApplyBlend(blend);
        SetTexture(texture);
    }
}

void TmoxDevice::RenderLine(float x1, float y1, float x2, float y2, TmoxColor color, float z) {
    if (!in_scene_) {
        return;
    }
    // Lines use no texture and the default blend, so a line between textured quads splits their
    // batch.
    PrepareBatch(kPrimLines, kMaxLines, no_texture_, bmDefault);
    TmoxVertex* v = &vertices_[static_cast<std::size_t>(count_ * 2)];
    v[0] = {x1, y1, z, color, 0, 0};
    v[1] = {x2, y2, z, color, 0, 0};
    ++count_;
}

void TmoxDevice::RenderTriple(const TmoxTriple& triple) {
    if (!in_scene_) {
        return;
    }
    PrepareBatch(kPrimTriangles, kMaxTriangles, triple.Tex, triple.Blend);
    std::memcpy(&vertices_[static_cast<std::size_t>(count_ * 3)], triple.V, sizeof(triple.V));
    ++count_;
}

void TmoxDevice::RenderQuad(const TmoxQuad& quad) {
    if (!in_scene_) {
        return;
    }
    PrepareBatch(kPrimQuads, kMaxQuads, quad.Tex, quad.Blend);
    // The vertices are copied, so the caller may change its quad at once; TmoxSprite reuses a
    // single quad for all its drawing.
    std::memcpy(&vertices_[static_cast<std::size_t>(count_ * 4)], quad.V, sizeof(quad.V));
    ++count_;
}

void TmoxDevice::SetClipping(int x, int y, int width, int height) {
    int surface_width = 0;
    int surface_height = 0;
    TargetSize(surface_width, surface_height);
    const TmoxIntRect area =
        ClipViewport(x, y, width, height, surface_width, surface_height, View());
    // Draws what is queued under the old area before the new one takes effect.
    Flush();
    ApplyArea(area);
}

bool TmoxDevice::ReadPixels(TmoxImage& image) {
    Flush();
    return backend_->ReadPixels(image);
}

std::shared_ptr<TmoxDeviceTexture> TmoxDevice::CreateTexture(const TmoxImage& image,
                                                             bool single_level) {
    // The pixel count must match the size exactly. Widening both factors before the multiplication
    // keeps a large size from overflowing int.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        return nullptr;
    }
    return backend_->CreateTexture(image, single_level);
}

std::unique_ptr<TmoxRenderTarget> TmoxDevice::CreateTarget(int width, int height, bool depth) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return backend_->CreateTarget(width, height, depth);
}

void TmoxDevice::ForgetTarget(const TmoxRenderTarget* target) {
    if (target && target == target_) {
        // Flushed while the target is still bound, so its queued primitives land in it. The scene
        // is then closed without presenting, and primitives are ignored until the next BeginScene.
        Flush();
        in_scene_ = false;
        target_ = nullptr;
        backend_->SetTarget(nullptr, surface_width_, surface_height_);
        ApplyArea({0, 0, surface_width_, surface_height_});
    }
}

} // namespace lumbrix
