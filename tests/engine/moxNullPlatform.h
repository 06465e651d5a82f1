#pragma once
// A platform without a window or a GPU, for benchmarks and fuzz harnesses
// that need the engine running but not what it draws: textures keep their
// sizes only, every batch is counted and dropped. The clock is the system's
// (benchmarks time real work) or a stepped one that never sleeps (harnesses
// run timers without waiting for them).

#include "engine/moxClock.h"
#include "engine/moxPlatform.h"
#include "engine/render/moxDeviceTexture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix::null {

class TNullTexture : public TmoxDeviceTexture {
public:
    TNullTexture(int width, int height) : TmoxDeviceTexture(width, height) {}
};

class TNullWindow : public ImoxWindow {
public:
    bool PollEvent(TmoxRawEvent&) override { return false; }
    void SetTitle(const std::string&) override {}
    bool SetFullscreen(bool) override { return true; }
    void SurfaceSize(int& width, int& height) const override {
        width = 800;
        height = 600;
    }
    bool PointerInside() const override { return false; }
    void WarpMouse(int, int) override {}
    void CaptureMouse(bool) override {}
    void ShowCursor(bool) override {}
};

class TNullBackend : public ImoxRenderBackend {
public:
    std::string Vendor() const override { return "null"; }
    std::string Renderer() const override { return "null"; }
    std::string Version() const override { return "0"; }
    std::string FormatName() const override { return "A8R8G8B8"; }
    std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image, bool) override {
        return std::make_shared<TNullTexture>(image.Width, image.Height);
    }
    std::unique_ptr<TmoxRenderTarget> CreateTarget(int, int, bool) override { return nullptr; }
    bool SetTarget(TmoxRenderTarget*, int, int) override { return true; }
    void SetViewport(const TmoxIntRect&) override {}
    void SetTransform(const TmoxMatrix&) override {}
    void SetColorAdd(bool) override {}
    void SetAlphaBlend(bool) override {}
    void SetDepthWrite(bool) override {}
    void SetDepthTest(bool) override {}
    void SetLinearFilter(bool) override {}
    void BindTexture(const TmoxDeviceTexture*) override {}
    void SetVSync(bool) override {}
    void Draw(int, const TmoxVertex* vertices, int count) override {
        // Reading the last vertex keeps the caller from skipping the work of
        // filling the batch.
        if (count > 0)
            LastX = vertices[count - 1].X;
        DrawnVertices += count;
    }
    void Clear(TmoxColor, bool) override {}
    bool ReadPixels(TmoxImage&) override { return false; }
    void Present() override {}

    // The backend is owned deep inside the engine; a benchmark resets and
    // reads these around the frames it counts.
    static inline long DrawnVertices = 0;
    static inline float LastX = 0;
};

// Each reading of the time moves it on by one frame; sleeping moves it on.
class TSteppedClock : public ImoxClock {
public:
    std::uint32_t NowMs() override { return now_ += 16; }
    void SleepMs(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint32_t now_ = 0;
};

enum class TNullClockKind { System, Stepped };

class TNullPlatform : public ImoxPlatform {
public:
    explicit TNullPlatform(TNullClockKind clock = TNullClockKind::System) {
        if (clock == TNullClockKind::System)
            clock_ = std::make_unique<TmoxSystemClock>();
        else
            clock_ = std::make_unique<TSteppedClock>();
    }
    bool Start(std::string&) override { return true; }
    void Stop() override {}
    bool DesktopSize(int& width, int& height) override {
        width = 1920;
        height = 1080;
        return true;
    }
    std::unique_ptr<ImoxWindow> CreateWindow(const TmoxWindowParams&, std::string&) override {
        return std::make_unique<TNullWindow>();
    }
    std::unique_ptr<ImoxRenderBackend> CreateBackend(ImoxWindow&, std::string&) override {
        return std::make_unique<TNullBackend>();
    }
    ImoxClock& Clock() override { return *clock_; }

private:
    std::unique_ptr<ImoxClock> clock_;
};

} // namespace lumbrix::null
