/*
 * Brings up the platform, window, graphics device and sound, runs the frame loop and takes
 * everything down again. InitEngine has to succeed before FrameLoop does anything. The loop drains
 * the window's events first, handing keyboard and mouse to input_, then paces and runs one frame
 * through OnFrame and OnRender, then serves calls posted from other threads. Drawing calls are
 * passed to device_ and do nothing while there is none. Settings made before the start are stored
 * and applied when the window and device are created.
 */
#include "engine/moxCore.h"

#include "base/cp1251.h"
#include "engine/moxPlatform.h"
#include "engine/render/moxRenderTarget.h"

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <vector>

namespace lumbrix {

std::unique_ptr<TmoxCore> gCore;

// The first call wins: with a core in place, later arguments are ignored and the platform passed
// in is destroyed on return.
void CreateCore(int screen_width, int screen_height, bool windowed, std::string_view title,
                std::unique_ptr<ImoxPlatform> platform) {
    if (!gCore) {
        gCore = std::make_unique<TmoxCore>(screen_width, screen_height, windowed, title,
                                           std::move(platform));
    }
}

// Only wires the parts together; the window and device wait for InitEngine. The callbacks hold
// `this`, so the core must stay at one address for as long as its members live. A null platform
// selects the SDL one.
TmoxCore::TmoxCore(int screen_width, int screen_height, bool windowed, std::string_view title,
                   std::unique_ptr<ImoxPlatform> platform)
    : platform_(platform ? std::move(platform) : CreateSdlPlatform()),
      sound_(
          [this](const std::string& name, bool packs_only) -> std::optional<TmoxBytes> {
              auto block = resources_.LoadResource(name, packs_only);
              if (!block) {
                  return std::nullopt;
              }
              // The sound side gets its own copy of the bytes, independent of the block that
              // resources_ returned.
              return TmoxBytes(block->begin(), block->end());
          },
          [this](const std::string& line) { LogString(line); }),
      screen_width_(screen_width), screen_height_(screen_height), windowed_(windowed),
      title_(title), resources_([this](const std::string& line) { log_.LogString(line); }),
      textures_(
          resources_,
          [this](const TmoxImage& image, bool single_level) {
              return CreateTextureFromPixels(image, single_level);
          },
          [this] { return platform_->Clock().NowMs(); }) {
    // Stands until ConfigureSurface takes over the letterbox of the device.
    letterbox_ = {1, 0, 0, screen_width_, screen_height_};
    sound_.SetPackReader([this](const std::string& name) -> std::optional<TmoxBytes> {
        // A name that the packs lack is answered here, before any load is tried.
        if (!resources_.ResourceExists(name, true))
            return std::nullopt;
        auto block = resources_.LoadResource(name, true);
        if (!block)
            return std::nullopt;
        return TmoxBytes(block->begin(), block->end());
    });
}

TmoxCore::~TmoxCore() {
    Shutdown();
}

ImoxClock& TmoxCore::Clock() {
    return platform_->Clock();
}

// Caption and text are cp1251, while the platform takes UTF-8. Before InitEngine the window
// pointer passed on is null.
void TmoxCore::ShowMessageBox(std::string_view caption, std::string_view text,
                              TmoxMessageIcon icon) {
    platform_->ShowMessageBox(cp1251::ToUtf8(caption), cp1251::ToUtf8(text), icon, window_.get());
}

void TmoxCore::Log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    log_.LogV(format, args);
    va_end(args);
}

// Returns true at once if the window exists, without restarting the log. Each failing step calls
// Shutdown, which undoes just what was reached, so InitEngine can be called again.
bool TmoxCore::InitEngine() {
    if (window_) {
        return true;
    }
    log_.Restart();
    {
        char stamp[128] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof(stamp), "%A, %d %B %Y, %H:%M:%S", &local);
        Log("%s", stamp);
    }
    LogString("Mox engine starting...");
    Log("Engine version: %x.%x\r\n", 1, 1);

    std::string error;
    if (!platform_->Start(error)) {
        Log("Can't initialise the video system: %s", error.c_str());
        // Here platform_started_ is still false and there is no window or device, so Shutdown
        // returns at once and Stop is not called for a platform that did not start.
        Shutdown();
        return false;
    }
    platform_started_ = true;

    int desktop_width = screen_width_;
    int desktop_height = screen_height_;
    if (!platform_->DesktopSize(desktop_width, desktop_height)) {
        LogString("Can't determine desktop video mode");
        Shutdown();
        return false;
    }

    TmoxWindowParams params;
    params.TitleUtf8 = cp1251::ToUtf8(title_);
    params.Width = screen_width_;
    params.Height = screen_height_;
    params.Fullscreen = !windowed_;
    params.DepthBuffer = zbuffer_;
    // A negative fps_ selects vertical sync instead of a timed frame rate.
    params.VSync = fps_ < 0;
    window_ = platform_->CreateWindow(params, error);
    if (!window_) {
        LogString("Can't create window...");
        LogString(error);
        Shutdown();
        return false;
    }
    input_.SetWindow(window_.get());

    if (!CreateDevice()) {
        Shutdown();
        return false;
    }
    UpdateCursor();
    if (UseSound) {
        sound_.StartSound(SampleRate);
    }

    LogString("Init done.\r\n");
    fps_current_ = 0;
    frame_counter_ = 0;
    time_ = 0;
    // Timing starts last, so that the time spent creating the window, device and sound does not
    // count towards the first frame.
    last_frame_ = Clock().NowMs();
    fps_window_start_ = last_frame_;
    return true;
}

bool TmoxCore::CreateDevice() {
    std::string error;
    std::unique_ptr<ImoxRenderBackend> backend = platform_->CreateBackend(*window_, error);
    if (!backend) {
        LogString("Can't create graphics device");
        LogString(error);
        return false;
    }
    Log("Driver : %s", backend->Vendor().c_str());
    Log("Description: %s", backend->Renderer().c_str());
    Log("Version: %s", backend->Version().c_str());
    // Has to be read before the backend is moved into the device; afterwards the local pointer is
    // null.
    const std::string format = backend->FormatName();
    device_ = std::make_unique<TmoxDevice>(std::move(backend), log_);
    // The stored settings reach the device here, as their setters may have run before it existed.
    device_->SetScreenDepth(zbuffer_);
    device_->SetTextureFilter(texture_filter_);
    device_->SetVSync(fps_ < 0);
    ConfigureSurface();
    Log("Mode: %d x %d x %s", screen_width_, screen_height_, format.c_str());
    device_->Clear(0);
    return true;
}

// Needs both window_ and device_. Windowed, the surface is the logical screen size; in full screen
// it is what the window reports, or the desktop size if that is not positive.
void TmoxCore::ConfigureSurface() {
    int width = screen_width_;
    int height = screen_height_;
    if (!windowed_) {
        window_->SurfaceSize(width, height);
        if (width <= 0 || height <= 0) {
            platform_->DesktopSize(width, height);
        }
    }
    device_->Configure(screen_width_, screen_height_, windowed_, width, height);
    letterbox_ = device_->Letterbox();
    // Input has to use the same letterbox as the drawing, or clicks would miss what is shown under
    // the pointer.
    input_.SetMapping(windowed_, letterbox_);
}

// Takes things down in reverse order of dependence: targets and textures before the device, the
// device before the window, the window before the platform. A second call finds nothing left and
// returns, so the destructor may follow an explicit Shutdown.
void TmoxCore::Shutdown() {
    if (!platform_started_ && !window_ && !device_) {
        return;
    }
    LogString("Finishing...");
    input_.Clear();
    if (device_) {
        // An open scene is ended while its target still exists.
        if (device_->InScene()) {
            device_->EndScene();
        }
        targets_.clear();
        // Cached textures belong to this device: a later one would draw them blank.
        textures_.ClearTextureCache();
        device_.reset();
    }
    sound_.StopSound();
    // input_ holds a plain pointer to the window, so it must let go before the window is
    // destroyed.
    input_.SetWindow(nullptr);
    window_.reset();
    if (platform_started_) {
        platform_->Stop();
        platform_started_ = false;
    }
    LogString("The End.");
}

// The logical size is fixed while a device exists; a later call is ignored.
void TmoxCore::SetScreenWidth(int width) {
    if (!device_) {
        screen_width_ = width;
    }
}

void TmoxCore::SetScreenHeight(int height) {
    if (!device_) {
        screen_height_ = height;
    }
}

// The depth buffer is chosen when the window and device are created, so a change after that is
// ignored.
void TmoxCore::SetZBuffer(bool zbuffer) {
    if (!device_) {
        zbuffer_ = zbuffer;
    }
}

// Inside a scene the call is dropped and not even remembered. Without a device the mode is stored
// for InitEngine. Otherwise the switch is wrapped in the focus callbacks, and OnFocusGained
// follows whether or not the window agreed.
void TmoxCore::SetWindowed(bool windowed) {
    if (device_ && device_->InScene()) {
        return;
    }
    if (!device_ || !window_ || windowed == windowed_) {
        windowed_ = windowed;
        return;
    }
    if (OnFocusLost) {
        OnFocusLost();
    }
    // A switch the window refuses leaves the mode and the letterbox as they were.
    if (window_->SetFullscreen(!windowed)) {
        // Must be set before ConfigureSurface, which reads it to choose the surface size.
        windowed_ = windowed;
        ConfigureSurface();
    } else {
        LogString("Can't switch the display mode");
    }
    if (OnFocusGained) {
        OnFocusGained();
    }
}

// Negative means vertical sync, 0 means no pacing, and a positive value is a frame rate. Inside a
// scene the call is ignored.
void TmoxCore::SetFPS(int fps) {
    if (device_ && device_->InScene()) {
        return;
    }
    // Only a change between synced and unsynced touches the device: going from 60 to 30 just
    // changes the interval, while 60 to -1 turns vertical sync on.
    if (device_ && (fps < 0) != (fps_ < 0)) {
        if (OnFocusLost) {
            OnFocusLost();
        }
        device_->SetVSync(fps < 0);
        if (OnFocusGained) {
            OnFocusGained();
        }
    }
    fps_ = fps;
    // Whole milliseconds: 60 gives 1000 / 60 = 16. Rates above 1000 give 0, the same as no pacing.
    frame_interval_ = fps >= 1 ? static_cast<std::uint32_t>(1000 / fps) : 0;
}

void TmoxCore::SetTitle(std::string_view title) {
    title_ = title;
    if (window_) {
        window_->SetTitle(cp1251::ToUtf8(title_));
    }
}

void TmoxCore::SetHideMouse(bool hide) {
    if (hide == hide_mouse_) {
        return;
    }
    hide_mouse_ = hide;
    UpdateCursor();
}

// Kept even without a device, because CreateDevice applies it.
void TmoxCore::SetTextureFilter(bool linear) {
    texture_filter_ = linear;
    if (device_) {
        device_->SetTextureFilter(linear);
    }
}

void TmoxCore::SetCursorShape(TmoxCursorShape shape) {
    if (shape == cursor_shape_)
        return;
    cursor_shape_ = shape;
    if (window_) {
        window_->SetCursorShape(shape);
    }
}

void TmoxCore::UpdateCursor() {
    if (window_) {
        // The pointer is hidden only while the engine is active, so it shows again when focus goes
        // elsewhere.
        window_->ShowCursor(!(active_ && hide_mouse_));
    }
}

void TmoxCore::FocusChange(bool active) {
    // Set before UpdateCursor, which reads it.
    active_ = active;
    UpdateCursor();
    if (active) {
        sound_.ResumeSound();
        if (OnFocusGained) {
            OnFocusGained();
        }
    } else {
        input_.ForgetHeldKeys();
        sound_.PauseSound();
        if (OnFocusLost) {
            OnFocusLost();
        }
    }
}

// OnExitQuery can refuse by returning false; with no handler the close goes ahead. The loop then
// ends at its next check, without running another frame.
void TmoxCore::RequestClose(bool& finished) {
    if (OnExitQuery && !OnExitQuery()) {
        return;
    }
    finished = true;
    active_ = false;
}

void TmoxCore::HandleWindowEvent(const TmoxRawEvent& event, bool& finished) {
    switch (event.Kind) {
    case TmoxRawEventKind::FocusGained:
    case TmoxRawEventKind::FocusLost: {
        const bool active = event.Kind == TmoxRawEventKind::FocusGained;
        // A repeated notice of the same state is ignored, so sound and callbacks see each change
        // once.
        if (active != active_) {
            FocusChange(active);
        }
        break;
    }
    case TmoxRawEventKind::CloseRequest:
        RequestClose(finished);
        break;
    case TmoxRawEventKind::Quit:
        // Unlike a close request, a quit does not ask OnExitQuery.
        finished = true;
        break;
    case TmoxRawEventKind::Exposed:
        // Redraws outside the normal frame, but not inside an open scene, since OnRender may begin
        // one itself.
        if (OnRender && device_ && !device_->InScene()) {
            OnRender();
        }
        break;
    case TmoxRawEventKind::Resized:
        // Windowed, the surface keeps the logical screen size, so only full screen has to be
        // fitted again.
        if (!windowed_ && device_) {
            ConfigureSurface();
        }
        break;
    default:
        // Alt+F4 comes back from input_ as a close request and takes the same path as closing the
        // window, OnExitQuery included.
        if (input_.Process(event) == TmoxInput::TAction::CloseRequest) {
            RequestClose(finished);
        }
        break;
    }
}

void TmoxCore::FrameLoop() {
    if (!window_ || !device_) {
        LogString("Engine was not started!");
        return;
    }
    if (!OnFrame) {
        LogString("Frame function is not assigned!");
        return;
    }
    bool finished = false;
    while (!finished) {
        TmoxRawEvent event;
        if (window_->PollEvent(event)) {
            // Every pending event is handled before the next frame.
            HandleWindowEvent(event, finished);
            continue;
        }
        // The queue is drained, so a key-down still waiting for text goes out now and this frame
        // can see it.
        input_.EndOfPoll();
        input_.UpdateMouseOver(window_->PointerInside());
        if (!active_) {
            // Keeps an inactive engine from using a whole processor core. last_frame_ stands still
            // meanwhile, so the first frame after a long pause meets the stall limit in RunFrame.
            Clock().SleepMs(1);
        } else {
            RunFrame(finished);
        }
        // Runs in active and inactive rounds alike, so posted calls do not wait for focus.
        ServicePostedCalls();
    }
}

void TmoxCore::RunFrame(bool& finished) {
    ImoxClock& clock = Clock();
    // Unsigned subtraction stays right when the 32-bit count wraps: 5 - 0xFFFFFFFB gives 10.
    std::uint32_t elapsed = clock.NowMs() - last_frame_;
    // Strictly more than the interval, and at least 1 ms.
    while (elapsed <= frame_interval_) {
        clock.SleepMs(1);
        elapsed = clock.NowMs() - last_frame_;
    }
    delta_ = static_cast<float>(elapsed) / 1000.0f;
    // With an interval of 16 ms, a 3 second stall becomes 0.016 s; with no interval it becomes
    // 0.01 s. At 4 frames per second every frame is over the limit and gets 0.25 s.
    if (delta_ > 0.2f) {
        // After a stall the game goes on as if one ordinary frame had passed.
        delta_ = frame_interval_ != 0 ? static_cast<float>(frame_interval_) / 1000.0f : 0.01f;
    }
    // Sums the limited deltas, so time_ is game time and leaves stalls out.
    time_ += delta_;
    last_frame_ = clock.NowMs();
    if (last_frame_ - fps_window_start_ >= 1000) {
        fps_current_ = frame_counter_;
        frame_counter_ = 0;
        fps_window_start_ = last_frame_;
    } else {
        ++frame_counter_;
    }
    // OnFrame can end the loop through `finished`; OnRender still runs once after that.
    OnFrame(finished, delta_);
    if (OnRender) {
        OnRender();
    }
    // Comes after both callbacks, so each can still fetch events and read the summaries of this
    // frame.
    input_.Clear();
}

// May be called from any thread: the lock guards posted_. The call itself runs later, in the
// thread of the frame loop.
void TmoxCore::PostToMainThread(std::function<void()> call) {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(call));
}

void TmoxCore::ServicePostedCalls() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(posted_mutex_);
        // The list is taken out under the lock and run without it. A call can therefore post
        // another one without a deadlock, and that one waits for the next round.
        calls.swap(posted_);
    }
    for (auto& call : calls) {
        call();
    }
    sound_.ProcessNotifications();
}

// False without a device, so the caller can skip its drawing.
bool TmoxCore::Gfx_BeginScene(TmoxRenderTarget* target) {
    return device_ && device_->BeginScene(target);
}

void TmoxCore::EndScene() {
    if (device_) {
        device_->EndScene();
    }
}

void TmoxCore::Clear(TmoxColor color) {
    if (device_) {
        device_->Clear(color);
    }
}

void TmoxCore::RenderLine(float x1, float y1, float x2, float y2, TmoxColor color, float z) {
    if (device_) {
        device_->RenderLine(x1, y1, x2, y2, color, z);
    }
}

void TmoxCore::RenderTriple(const TmoxTriple& triple) {
    if (device_) {
        device_->RenderTriple(triple);
    }
}

void TmoxCore::RenderQuad(const TmoxQuad& quad) {
    if (device_) {
        device_->RenderQuad(quad);
    }
}

void TmoxCore::SetClipping(int x, int y, int width, int height) {
    if (device_) {
        device_->SetClipping(x, y, width, height);
    }
}

bool TmoxCore::ReadFrame(TmoxImage& image) {
    // Emptied first, so that without a device the caller does not keep the pixels of an earlier
    // frame.
    image = TmoxImage();
    return device_ && device_->ReadPixels(image);
}

// The corners go round the rectangle: for (10, 20) to (30, 40) they are (10, 20), (30, 20), (30,
// 40) and (10, 40).
TmoxQuad TmoxCore::RectToQuad(const TmoxRect& rect, TmoxColor color) {
    TmoxQuad quad;
    quad.V[0] = {rect.X1, rect.Y1, 0, color, 0, 0};
    quad.V[1] = {rect.X2, rect.Y1, 0, color, 0, 0};
    quad.V[2] = {rect.X2, rect.Y2, 0, color, 0, 0};
    quad.V[3] = {rect.X1, rect.Y2, 0, color, 0, 0};
    return quad;
}

void TmoxCore::FillRect(const TmoxRect& rect, TmoxColor color) {
    RenderQuad(RectToQuad(rect, color));
}

// Each line starts at the corner where the one before it ended, and so fills the pixel that one
// left out.
void TmoxCore::FrameRect(const TmoxRect& rect, TmoxColor color, float z) {
    RenderLine(rect.X1, rect.Y1, rect.X2, rect.Y1, color, z);
    RenderLine(rect.X2, rect.Y1, rect.X2, rect.Y2, color, z);
    RenderLine(rect.X2, rect.Y2, rect.X1, rect.Y2, color, z);
    // The last pixel of a line is not drawn; windowed, the left edge reaches
    // up to close the outline.
    RenderLine(rect.X1, rect.Y2, rect.X1, windowed_ ? rect.Y1 - 1 : rect.Y1, color, z);
}

// Also the function that textures_ uses to make its textures. Null means there is no device or it
// could not create the texture.
std::shared_ptr<TmoxTexture> TmoxCore::CreateTextureFromPixels(const TmoxImage& image,
                                                               bool single_level) {
    if (!device_) {
        return nullptr;
    }
    std::shared_ptr<TmoxDeviceTexture> texture = device_->CreateTexture(image, single_level);
    if (!texture) {
        return nullptr;
    }
    return std::make_shared<TmoxTexture>(std::move(texture));
}

// targets_ keeps ownership. The plain pointer stays valid as the list grows, until
// FreeRenderTarget or Shutdown, and the caller must not delete it.
TmoxRenderTarget* TmoxCore::CreateRenderTarget(int width, int height, bool depth) {
    if (!device_) {
        return nullptr;
    }
    std::unique_ptr<TmoxRenderTarget> target = device_->CreateTarget(width, height, depth);
    if (!target) {
        return nullptr;
    }
    targets_.push_back(std::move(target));
    return targets_.back().get();
}

void TmoxCore::FreeRenderTarget(TmoxRenderTarget* target) {
    const auto it = std::find_if(targets_.begin(), targets_.end(),
                                 [&](const auto& t) { return t.get() == target; });
    // A null pointer or a target already freed is not in the list and is ignored, so calling this
    // after Shutdown does nothing.
    if (it == targets_.end()) {
        return;
    }
    // No check of device_ is needed: targets exist only while it does, as Shutdown clears them
    // first. The device has to forget the target before it is destroyed, while the pointer is
    // still valid.
    device_->ForgetTarget(target);
    targets_.erase(it);
}

} // namespace lumbrix
