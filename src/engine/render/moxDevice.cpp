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
    backend_->SetAlphaBlend(true);
    backend_->SetDepthWrite(false);
    backend_->SetDepthTest(false);
    backend_->SetLinearFilter(true);
    backend_->BindTexture(nullptr);
}

TmoxDevice::~TmoxDevice() = default;

void TmoxDevice::Configure(int screenWidth, int screenHeight, bool windowed, int surfaceWidth,
                           int surfaceHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    windowed_ = windowed;
    surfaceWidth_ = windowed ? screenWidth : surfaceWidth;
    surfaceHeight_ = windowed ? screenHeight : surfaceHeight;
    letterbox_ = windowed
                     ? TmoxLetterbox{1, 0, 0, screenWidth, screenHeight}
                     : ComputeLetterbox(surfaceWidth_, surfaceHeight_, screenWidth, screenHeight);
    if (!target_) {
        backend_->SetTarget(nullptr, surfaceWidth_, surfaceHeight_);
        ApplyArea({0, 0, surfaceWidth_, surfaceHeight_});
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
        width = surfaceWidth_;
        height = surfaceHeight_;
    }
}

void TmoxDevice::ApplyArea(const TmoxIntRect& area) {
    TmoxIntRect viewport = area;
    viewport.Width = std::max(viewport.Width, 0);
    viewport.Height = std::max(viewport.Height, 0);
    backend_->SetViewport(viewport);
    backend_->SetTransform(ProjectionTransform(View(), area));
}

bool TmoxDevice::BeginScene(TmoxRenderTarget* target) {
    if (inScene_) {
        log_.LogString("Gfx_BeginScene: Scene is already being rendered.");
        return false;
    }
    if (target != target_) {
        const bool ok = target ? backend_->SetTarget(target, target->Width(), target->Height())
                               : backend_->SetTarget(nullptr, surfaceWidth_, surfaceHeight_);
        if (!ok) {
            log_.LogString("Gfx_BeginScene: Can't set render target.");
            return false;
        }
        target_ = target;
    }
    backend_->SetDepthTest(target_ ? target_->HasDepth() : screenDepth_);
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    // Every scene starts unclipped.
    ApplyArea({0, 0, width, height});
    count_ = 0;
    inScene_ = true;
    return true;
}

void TmoxDevice::EndScene() {
    if (!inScene_) {
        return;
    }
    Flush();
    if (!target_) {
        backend_->Present();
    }
    inScene_ = false;
}

void TmoxDevice::Clear(TmoxColor color) {
    // What was queued before the clear is drawn before it.
    Flush();
    backend_->Clear(color, target_ ? target_->HasDepth() : screenDepth_);
}

void TmoxDevice::Flush() {
    if (count_ == 0) {
        return;
    }
    backend_->Draw(kind_, vertices_.data(), count_);
    ++stats_.DrawCalls;
    stats_.Primitives += static_cast<std::uint64_t>(count_);
    count_ = 0;
}

void TmoxDevice::ApplyBlend(std::int32_t blend) {
    if (blend == blend_) {
        return;
    }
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
    texture_ = texture;
    ++stats_.TextureChanges;
}

void TmoxDevice::PrepareBatch(int kind, int limit,
                              const std::shared_ptr<TmoxDeviceTexture>& texture,
                              std::int32_t blend) {
    if (kind_ != kind || count_ >= limit || texture != texture_ || blend != blend_) {
        Flush();
        kind_ = kind;
        ApplyBlend(blend);
        SetTexture(texture);
    }
}

void TmoxDevice::RenderLine(float x1, float y1, float x2, float y2, TmoxColor color, float z) {
    if (!inScene_) {
        return;
    }
    PrepareBatch(kPrimLines, kMaxLines, noTexture_, bmDefault);
    TmoxVertex* v = &vertices_[static_cast<std::size_t>(count_ * 2)];
    v[0] = {x1, y1, z, color, 0, 0};
    v[1] = {x2, y2, z, color, 0, 0};
    ++count_;
}

void TmoxDevice::RenderTriple(const TmoxTriple& triple) {
    if (!inScene_) {
        return;
    }
    PrepareBatch(kPrimTriangles, kMaxTriangles, triple.Tex, triple.Blend);
    std::memcpy(&vertices_[static_cast<std::size_t>(count_ * 3)], triple.V, sizeof(triple.V));
    ++count_;
}

void TmoxDevice::RenderQuad(const TmoxQuad& quad) {
    if (!inScene_) {
        return;
    }
    PrepareBatch(kPrimQuads, kMaxQuads, quad.Tex, quad.Blend);
    std::memcpy(&vertices_[static_cast<std::size_t>(count_ * 4)], quad.V, sizeof(quad.V));
    ++count_;
}

void TmoxDevice::SetClipping(int x, int y, int width, int height) {
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    TargetSize(surfaceWidth, surfaceHeight);
    const TmoxIntRect area = ClipViewport(x, y, width, height, surfaceWidth, surfaceHeight, View());
    Flush();
    ApplyArea(area);
}

bool TmoxDevice::ReadPixels(TmoxImage& image) {
    Flush();
    return backend_->ReadPixels(image);
}

std::shared_ptr<TmoxDeviceTexture> TmoxDevice::CreateTexture(const TmoxImage& image,
                                                             bool singleLevel) {
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        return nullptr;
    }
    return backend_->CreateTexture(image, singleLevel);
}

std::unique_ptr<TmoxRenderTarget> TmoxDevice::CreateTarget(int width, int height, bool depth) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return backend_->CreateTarget(width, height, depth);
}

void TmoxDevice::ForgetTarget(const TmoxRenderTarget* target) {
    if (target && target == target_) {
        Flush();
        inScene_ = false;
        target_ = nullptr;
        backend_->SetTarget(nullptr, surfaceWidth_, surfaceHeight_);
        ApplyArea({0, 0, surfaceWidth_, surfaceHeight_});
    }
}

} // namespace lumbrix
