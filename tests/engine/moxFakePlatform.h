/*
 * Replaces the window, clock and renderer with objects that read and write plain fields of one
 * world. TPlatform gives a shared pointer to that world to the window and backend it creates and
 * to its own clock, so a test can keep the world, script it before or during a run, and inspect it
 * after the core is gone. Time stands still unless SleepMs is called or the test writes Now, and
 * PollEvent releases queued events against that time. The backend keeps the current drawing state
 * in the world and copies it into a record at each draw.
 */
#pragma once
// A platform without a screen for engine tests: a clock the test moves, a
// window that replays scripted events, a backend that records what it is
// asked to draw. All of them report into one shared TFakeWorld.

#include "engine/moxPlatform.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::fake {

// Holds only a size and no pixels; tests tell textures apart by address.
class TTexture : public TmoxDeviceTexture {
public:
    TTexture(int width, int height) : TmoxDeviceTexture(width, height) {}
};

// One Draw call with the state in force at that moment, so later state changes do not alter it.
// The fields are filled by position in TBackend::Draw, so their order here must match the list
// there.
struct TDraw {
    int Kind = 0;
    int Count = 0;
    // Not owned: the pointer may be compared at any time but followed only while the texture is
    // alive.
    const TmoxDeviceTexture* Texture = nullptr;
    bool ColorAdd = false;
    bool AlphaBlend = true;
    bool DepthWrite = false;
    std::vector<TmoxVertex> Vertices;
};

struct TFakeWorld {
    // Clock.
    std::uint32_t Now = 5000;
    // Counts calls to SleepMs, not milliseconds.
    int Sleeps = 0;

    // Window: events become visible once the clock reaches their time.
    std::deque<std::pair<std::uint32_t, TmoxRawEvent>> Events;
    bool PointerInside = true;
    bool CursorVisible = true;
    bool Captured = false;
    std::vector<std::pair<int, int>> Warps;
    std::string Title;
    std::string Clipboard;
    bool Fullscreen = false;
    // Makes SetFullscreen report failure and leave Fullscreen as it was.
    bool RefuseModeSwitch = false;
    int DesktopWidth = 1920;
    int DesktopHeight = 1080;
    // Makes CreateWindow fail; it has to be set before the engine starts.
    bool FailWindow = false;
    // Message boxes shown: caption and text (UTF-8), and whether over the window.
    struct TMessageBox {
        std::string Caption;
        std::string Text;
        TmoxMessageIcon Icon = TmoxMessageIcon::Error;
        bool OverWindow = false;
    };
    std::vector<TMessageBox> MessageBoxes;

    // Backend.
    bool ColorAdd = false;
    bool AlphaBlend = true;
    bool DepthWrite = false;
    bool DepthTest = false;
    bool LinearFilter = true;
    bool VSync = false;
    const TmoxDeviceTexture* Bound = nullptr;
    int StateCalls = 0; // blend, depth and texture calls
    std::vector<TDraw> Draws;
    std::vector<TmoxIntRect> Viewports;
    TmoxMatrix Transform;
    std::vector<TmoxColor> Clears;
    int Presents = 0;

    // Appends without sorting, and PollEvent looks only at the front, so events must be added in
    // order of time. One queued for 50 ahead of one for 20 would hold the second back until 50.
    // Events with equal times come out in the order they were added.
    void At(std::uint32_t time, TmoxRawEvent event) { Events.emplace_back(time, std::move(event)); }
};

class TClock : public ImoxClock {
public:
    explicit TClock(std::shared_ptr<TFakeWorld> world) : world_(std::move(world)) {}
    std::uint32_t NowMs() override { return world_->Now; }
    void SleepMs(std::uint32_t ms) override {
        // Returns at once after moving the clock by the full amount. Code that waits for NowMs to
        // change without sleeping would never get on.
        world_->Now += ms;
        ++world_->Sleeps;
    }

private:
    std::shared_ptr<TFakeWorld> world_;
};

class TWindow : public ImoxWindow {
public:
    explicit TWindow(std::shared_ptr<TFakeWorld> world) : world_(std::move(world)) {}
    bool PollEvent(TmoxRawEvent& event) override {
        // An event due exactly now is delivered; only later ones wait. Each call takes one event,
        // so the caller polls until it gets false.
        if (world_->Events.empty() || world_->Events.front().first > world_->Now) {
            return false;
        }
        event = world_->Events.front().second;
        world_->Events.pop_front();
        return true;
    }
    void SetTitle(const std::string& utf8) override { world_->Title = utf8; }
    bool SetClipboardText(const std::string& utf8) override {
        world_->Clipboard = utf8;
        return true;
    }
    bool SetFullscreen(bool fullscreen) override {
        if (world_->RefuseModeSwitch) {
            return false;
        }
        world_->Fullscreen = fullscreen;
        return true;
    }
    void SurfaceSize(int& width, int& height) const override {
        // Gives the desktop size in windowed mode as well, since the size in the window parameters
        // is not kept.
        width = world_->DesktopWidth;
        height = world_->DesktopHeight;
    }
    bool PointerInside() const override { return world_->PointerInside; }
    // Only records the request; no mouse event follows and PointerInside does not change.
    void WarpMouse(int x, int y) override { world_->Warps.emplace_back(x, y); }
    void CaptureMouse(bool capture) override { world_->Captured = capture; }
    void ShowCursor(bool visible) override { world_->CursorVisible = visible; }

private:
    std::shared_ptr<TFakeWorld> world_;
};

class TBackend : public ImoxRenderBackend {
public:
    explicit TBackend(std::shared_ptr<TFakeWorld> world) : world_(std::move(world)) {}
    std::string Vendor() const override { return "fake"; }
    std::string Renderer() const override { return "fake"; }
    std::string Version() const override { return "0"; }
    std::string FormatName() const override { return "X8R8G8B8"; }
    std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image, bool) override {
        // Each call makes a new object, even for the same image, and keeps nothing of the pixels.
        return std::make_shared<TTexture>(image.Width, image.Height);
    }
    // No render targets here: creating one gives null, although SetTarget reports success for
    // whatever it is passed.
    std::unique_ptr<TmoxRenderTarget> CreateTarget(int, int, bool) override { return nullptr; }
    bool SetTarget(TmoxRenderTarget*, int, int) override { return true; }
    void SetViewport(const TmoxIntRect& viewport) override {
        world_->Viewports.push_back(viewport);
    }
    void SetTransform(const TmoxMatrix& transform) override { world_->Transform = transform; }
    void SetColorAdd(bool add) override { Set(world_->ColorAdd, add); }
    void SetAlphaBlend(bool blend) override { Set(world_->AlphaBlend, blend); }
    void SetDepthWrite(bool write) override { Set(world_->DepthWrite, write); }
    // Unlike the blend, depth write and texture calls, the depth test and the filter do not add to
    // StateCalls.
    void SetDepthTest(bool test) override { world_->DepthTest = test; }
    void SetLinearFilter(bool linear) override { world_->LinearFilter = linear; }
    void BindTexture(const TmoxDeviceTexture* texture) override {
        world_->Bound = texture;
        ++world_->StateCalls;
    }
    void SetVSync(bool vsync) override { world_->VSync = vsync; }
    void Draw(int kind, const TmoxVertex* vertices, int count) override {
        // count is in primitives, not vertices: kind 2 takes 2 vertices each, kind 3 takes 3 and
        // the others 4, so kind 3 with a count of 2 copies 6. The vertices are copied because the
        // caller may reuse its buffer after the call.
        TDraw draw{kind,
                   count,
                   world_->Bound,
                   world_->ColorAdd,
                   world_->AlphaBlend,
                   world_->DepthWrite,
                   std::vector<TmoxVertex>(vertices, vertices + count * (kind == 2   ? 2
                                                                         : kind == 3 ? 3
                                                                                     : 4))};
        world_->Draws.push_back(std::move(draw));
    }
    void Clear(TmoxColor color, bool) override { world_->Clears.push_back(color); }
    // Reports failure and leaves the image untouched, so tests check Draws and not pixels.
    bool ReadPixels(TmoxImage&) override { return false; }
    void Present() override { ++world_->Presents; }

private:
    // Counts the call even when the value stays the same, so StateCalls also reveals redundant
    // state changes.
    void Set(bool& state, bool value) {
        state = value;
        ++world_->StateCalls;
    }
    std::shared_ptr<TFakeWorld> world_;
};

class TPlatform : public ImoxPlatform {
public:
    // The world is copied into both members; moving it into the first would leave the clock with a
    // null pointer.
    explicit TPlatform(std::shared_ptr<TFakeWorld> world) : world_(world), clock_(world) {}
    bool Start(std::string&) override { return true; }
    void Stop() override {}
    bool DesktopSize(int& width, int& height) override {
        width = world_->DesktopWidth;
        height = world_->DesktopHeight;
        return true;
    }
    std::unique_ptr<ImoxWindow> CreateWindow(const TmoxWindowParams& params,
                                             std::string& error) override {
        // Fails before the world is changed, so Title and Fullscreen keep their earlier values.
        if (world_->FailWindow) {
            error = "no display";
            return nullptr;
        }
        world_->Title = params.TitleUtf8;
        world_->Fullscreen = params.Fullscreen;
        return std::make_unique<TWindow>(world_);
    }
    std::unique_ptr<ImoxRenderBackend> CreateBackend(ImoxWindow&, std::string&) override {
        return std::make_unique<TBackend>(world_);
    }
    // The reference is to a member, so it is valid only as long as the platform.
    ImoxClock& Clock() override { return clock_; }
    void ShowMessageBox(const std::string& caption, const std::string& text, TmoxMessageIcon icon,
                        ImoxWindow* owner) override {
        // Keeps only whether there was an owner, so the record does not depend on the window's
        // lifetime.
        world_->MessageBoxes.push_back({caption, text, icon, owner != nullptr});
    }

private:
    std::shared_ptr<TFakeWorld> world_;
    TClock clock_;
};

// Raw events, briefly.
inline TmoxRawEvent Key(TmoxRawEventKind kind, int usage, bool repeat = false) {
    // Fields not set here keep the defaults of TmoxRawEvent, as in the helpers below.
    TmoxRawEvent e;
    e.Kind = kind;
    e.Usage = usage;
    e.Repeat = repeat;
    return e;
}
inline TmoxRawEvent KeyDown(int usage, bool repeat = false) {
    return Key(TmoxRawEventKind::KeyDown, usage, repeat);
}
inline TmoxRawEvent KeyUp(int usage) {
    return Key(TmoxRawEventKind::KeyUp, usage);
}
inline TmoxRawEvent Text(std::string utf8) {
    TmoxRawEvent e;
    e.Kind = TmoxRawEventKind::Text;
    e.Text = std::move(utf8);
    return e;
}
inline TmoxRawEvent Mouse(TmoxRawEventKind kind, int x, int y, int button = 0, int clicks = 1) {
    TmoxRawEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Button = button;
    e.Clicks = clicks;
    return e;
}
// delta is in raw units, 120 to a step, so two steps back are -240.
inline TmoxRawEvent Wheel(int delta, int x = 0, int y = 0) {
    TmoxRawEvent e;
    e.Kind = TmoxRawEventKind::Wheel;
    e.WheelDelta = delta;
    e.X = x;
    e.Y = y;
    return e;
}
// For events that carry nothing but their kind: focus changes, close requests and quit.
inline TmoxRawEvent Window(TmoxRawEventKind kind) {
    TmoxRawEvent e;
    e.Kind = kind;
    return e;
}

} // namespace lumbrix::fake
