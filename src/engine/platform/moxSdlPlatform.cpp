// The platform layer on SDL2: the window with its OpenGL 3.3 core context,
// its events, the pointer and the cursor.

#include "engine/moxPlatform.h"
#include "engine/platform/moxGLBackend.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

namespace lumbrix {

namespace {

// Owns the SDL window and its OpenGL context, both handed over by Create once they are ready. The
// width and height kept here are those asked for at creation, not the present size; SetFullscreen
// needs them to restore the window.
class TmoxSdlWindow : public ImoxWindow {
public:
    TmoxSdlWindow(SDL_Window* window, SDL_GLContext context, int width, int height)
        : window_(window), context_(context), width_(width), height_(height) {}
    ~TmoxSdlWindow() override {
        // The hand may be the cursor in use, so the default one is set before it is freed. The
        // context then goes before the window it was made for.
        if (hand_) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(hand_);
        }
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
    }
    TmoxSdlWindow(const TmoxSdlWindow&) = delete;
    TmoxSdlWindow& operator=(const TmoxSdlWindow&) = delete;

    static std::unique_ptr<TmoxSdlWindow> Create(const TmoxWindowParams& params,
                                                 std::string& error);

    bool PollEvent(TmoxRawEvent& event) override;
    void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }
    bool SetClipboardText(const std::string& utf8) override {
        return SDL_SetClipboardText(utf8.c_str()) == 0;
    }
    bool SetFullscreen(bool fullscreen) override;
    // The size is that of the OpenGL drawable in pixels, which is what a viewport needs, rather
    // than the window's size in screen units.
    void SurfaceSize(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(window_, &width, &height);
    }
    bool PointerInside() const override { return SDL_GetMouseFocus() == window_; }
    void WarpMouse(int x, int y) override { SDL_WarpMouseInWindow(window_, x, y); }
    // While captured, the mouse is also reported outside the window, so a drag that leaves it is
    // not cut off.
    void CaptureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
    void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    void SetCursorShape(TmoxCursorShape shape) override {
        // The hand is made at the first request and kept until the window goes. If making it
        // fails, hand_ stays null and the next request tries again.
        if (shape == TmoxCursorShape::Hand && !hand_)
            hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        // A system without the hand keeps the arrow.
        SDL_SetCursor(shape == TmoxCursorShape::Hand && hand_ ? hand_ : SDL_GetDefaultCursor());
    }

    SDL_Window* Handle() const { return window_; }
    SDL_GLContext Context() const { return context_; }

private:
    bool Translate(const SDL_Event& sdl, TmoxRawEvent& event) const;

    SDL_Window* window_;
    SDL_GLContext context_;
    SDL_Cursor* hand_ = nullptr;
    int width_;
    int height_;
};

// Returns null with `error` set when the window or its context cannot be made; a window already
// made is destroyed first. On success the context is current on the calling thread.
std::unique_ptr<TmoxSdlWindow> TmoxSdlWindow::Create(const TmoxWindowParams& params,
                                                     std::string& error) {
    // The attributes are global to SDL and are read when the window and context are created, so
    // they are reset and set before either. Without the reset, values from an earlier window would
    // carry over.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, params.DepthBuffer ? 16 : 0);

    // The window stays hidden until its context exists, so a failure there does not flash an empty
    // window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (params.Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window =
        SDL_CreateWindow(params.TitleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         params.Width, params.Height, flags);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The swap interval applies to the current context, so the context is made current first.
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(params.VSync ? 1 : 0);
    SDL_ShowWindow(window);
    return std::make_unique<TmoxSdlWindow>(window, context, params.Width, params.Height);
}

// Desktop fullscreen covers the screen at its present resolution and changes no video mode. When
// SDL refuses, false is returned and no size is set.
bool TmoxSdlWindow::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    // Going back to a window asks for the creation size again; a size it took in between is not
    // remembered.
    if (!fullscreen) {
        SDL_SetWindowSize(window_, width_, height_);
    }
    return true;
}

// Gives each of the three main buttons a separate bit. Other buttons, such as the side ones, give
// 0, on which Translate drops the event.
int ButtonCode(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

// Fills `event` from one SDL event and returns whether the program should see it. On false the
// event may be partly filled, as with an unknown button, so PollEvent starts each attempt from a
// fresh one.
bool TmoxSdlWindow::Translate(const SDL_Event& sdl, TmoxRawEvent& event) const {
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.Kind = sdl.type == SDL_KEYDOWN ? TmoxRawEventKind::KeyDown : TmoxRawEventKind::KeyUp;
        // SDL's scancodes are the USB HID usages.
        event.Usage = static_cast<int>(sdl.key.keysym.scancode);
        // A held key sends further key-down events; Repeat tells them from the first press.
        event.Repeat = sdl.key.repeat != 0;
        event.NumLock = (sdl.key.keysym.mod & KMOD_NUM) != 0;
        return true;
    case SDL_TEXTINPUT:
        event.Kind = TmoxRawEventKind::Text;
        // SDL delivers typed text as UTF-8, apart from the key events, so layouts and input
        // methods are already applied.
        event.Text = sdl.text.text;
        return true;
    case SDL_MOUSEMOTION:
        event.Kind = TmoxRawEventKind::MouseMove;
        event.X = sdl.motion.x;
        event.Y = sdl.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.Kind = sdl.type == SDL_MOUSEBUTTONDOWN ? TmoxRawEventKind::ButtonDown
                                                     : TmoxRawEventKind::ButtonUp;
        event.Button = ButtonCode(sdl.button.button);
        event.Clicks = sdl.button.clicks;
        event.X = sdl.button.x;
        event.Y = sdl.button.y;
        return event.Button != 0;
    case SDL_MOUSEWHEEL: {
        if (sdl.wheel.y == 0 && sdl.wheel.preciseY == 0.0f) {
            return false; // sideways scrolling
        }
        // Flipped scrolling arrives with its sign reversed, and this turns it back: a y of 2
        // marked as flipped gives 2 * -1 * 120 = -240, while unflipped it gives 240.
        const int sign = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        event.Kind = TmoxRawEventKind::Wheel;
        // SDL adds the fractions of touchpads and fine wheels up into whole
        // steps; taken one by one they would each fall short of a notch.
        event.WheelDelta = sdl.wheel.y * sign * 120;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        event.X = sdl.wheel.mouseX;
        event.Y = sdl.wheel.mouseY;
#else
        // Older SDL has no position in the wheel event, so the pointer's latest known place is
        // used instead.
        SDL_GetMouseState(&event.X, &event.Y);
#endif
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.Kind = TmoxRawEventKind::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.Kind = TmoxRawEventKind::FocusLost;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            event.Kind = TmoxRawEventKind::CloseRequest;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            event.Kind = TmoxRawEventKind::Exposed;
            return true;
        // SDL sends this for every change of size, also those the program asks for itself, while
        // its RESIZED event covers outside changes only. X and Y carry the new drawable size, not
        // a pointer position.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event.Kind = TmoxRawEventKind::Resized;
            SurfaceSize(event.X, event.Y);
            return true;
        default:
            return false;
        }
    case SDL_QUIT:
        event.Kind = TmoxRawEventKind::Quit;
        return true;
    default:
        return false;
    }
}

// Skips events that Translate does not take, so false means that the queue is empty, not that an
// unwanted event came up. Callers can loop until false.
bool TmoxSdlWindow::PollEvent(TmoxRawEvent& event) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        event = TmoxRawEvent();
        if (Translate(sdl, event)) {
            return true;
        }
    }
    return false;
}

// Names the colour format the driver really gave, which may differ from the one Create asked for.
// It reads the current context, so CreateBackend calls it after making the window's context
// current. With 8 bits for each colour and no alpha the answer is X8R8G8B8.
std::string FormatName() {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    if (red == 8 && green == 8 && blue == 8) {
        return alpha == 8 ? "A8R8G8B8" : "X8R8G8B8";
    }
    if (red == 5 && green == 6 && blue == 5) {
        return "R5G6B5";
    }
    if (red == 5 && green == 5 && blue == 5) {
        return alpha == 1 ? "A1R5G5B5" : "X1R5G5B5";
    }
    return "UNKNOWN";
}

// The video driver that runs or will run draws to no screen.
bool HeadlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Before the video subsystem starts there is no current driver, so the environment's choice
    // stands in for it.
    if (driver == nullptr) {
        driver = SDL_getenv("SDL_VIDEODRIVER");
    }
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Start comes before any window is made, and Stop undoes it. The clock is a member, so the
// reference from Clock holds only while the platform lives.
class TmoxSdlPlatform : public ImoxPlatform {
public:
    bool Start(std::string& error) override {
        // A click that activates the window also reaches it.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
        // Closing the window is a request the program may refuse.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
        // SDL counts the starts of a subsystem; the matching SDL_QuitSubSystem is in Stop.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Load the GL driver once and keep it for the life of the process, so
        // that closing the window does not unload it: reloading costs time,
        // and an unloaded driver leaves its allocations behind unaccounted.
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }

    void Stop() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL is shut down as a whole only when no other subsystem, such as audio, is still
        // running.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    // Asks about the first display. On failure `width` and `height` keep the caller's values.
    bool DesktopSize(int& width, int& height) override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
            return false;
        }
        width = mode.w;
        height = mode.h;
        return true;
    }

    std::unique_ptr<ImoxWindow> CreateWindow(const TmoxWindowParams& params,
                                             std::string& error) override {
        return TmoxSdlWindow::Create(params, error);
    }

    // The window must be one this platform made, since its SDL handle and context are needed. Both
    // the loading of OpenGL functions and FormatName work on the current context, so it is made
    // current first.
    std::unique_ptr<ImoxRenderBackend> CreateBackend(ImoxWindow& window,
                                                     std::string& error) override {
        auto* sdl_window = dynamic_cast<TmoxSdlWindow*>(&window);
        if (!sdl_window) {
            error = "not an SDL window";
            return nullptr;
        }
        SDL_Window* handle = sdl_window->Handle();
        if (SDL_GL_MakeCurrent(handle, sdl_window->Context()) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        TmoxGLBackend::TCallbacks callbacks;
        // The callback keeps the bare window handle and does not own it, so the window must
        // outlive the backend's last Present.
        callbacks.Present = [handle] { SDL_GL_SwapWindow(handle); };
        callbacks.SetVSync = [](bool vsync) { SDL_GL_SetSwapInterval(vsync ? 1 : 0); };
        return TmoxGLBackend::Create(SDL_GL_GetProcAddress, std::move(callbacks), FormatName(),
                                     error);
    }

    ImoxClock& Clock() override {
        return clock_;
    }

    void ShowMessageBox(const std::string& caption, const std::string& text, TmoxMessageIcon icon,
                        ImoxWindow* owner) override {
        // A headless run has nobody to close the box: it would wait forever.
        if (HeadlessVideo()) {
            return;
        }
        // An icon that is neither a warning nor information is shown as an error.
        Uint32 flags = SDL_MESSAGEBOX_ERROR;
        if (icon == TmoxMessageIcon::Warning) {
            flags = SDL_MESSAGEBOX_WARNING;
        } else if (icon == TmoxMessageIcon::Information) {
            flags = SDL_MESSAGEBOX_INFORMATION;
        }
        // With no owner, or one that is not an SDL window, the cast gives null and the box has no
        // parent.
        auto* sdl_window = dynamic_cast<TmoxSdlWindow*>(owner);
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(),
                                 sdl_window ? sdl_window->Handle() : nullptr);
    }

private:
    TmoxSystemClock clock_;
};

} // namespace

std::unique_ptr<ImoxPlatform> CreateSdlPlatform() {
    return std::make_unique<TmoxSdlPlatform>();
}

// The result is in the same numbering as the Usage of key events, so the two can be compared: "A"
// gives 4. An empty or unknown name gives 0.
int KeyUsageFromName(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    // SDL's scancodes are the USB HID usages; its look-up needs no video.
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    return code == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<int>(code);
}

} // namespace lumbrix
