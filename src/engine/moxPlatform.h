#pragma once
// The engine's view of the operating system and the graphics API: a window
// with a drawing context, its events, the device operations the batch needs,
// the clock. The SDL + OpenGL implementation lives beside this file; tests
// give their own.

#include "engine/moxClock.h"
#include "engine/moxTypes.h"
#include "engine/render/moxDeviceTexture.h"
#include "engine/render/moxImage.h"
#include "engine/render/moxProjection.h"
#include "engine/render/moxRenderTarget.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

enum class TmoxRawEventKind {
    KeyDown,
    KeyUp,
    Text, // the characters that the last key-down produced
    MouseMove,
    ButtonDown,
    ButtonUp,
    Wheel,
    FocusGained,
    FocusLost,
    CloseRequest, // the user asks to close the window
    Quit,         // the system asks the program to end
    Exposed,      // the window must be painted again
    Resized,      // the drawable surface changed size
};

// One event as the system reports it, before the engine translates it.
struct TmoxRawEvent {
    TmoxRawEventKind Kind = TmoxRawEventKind::MouseMove;
    int Usage = 0;        // key: USB HID keyboard usage
    bool Repeat = false;  // key-down of a held key
    bool NumLock = false; // key: Num Lock is on
    std::string Text;     // UTF-8
    int X = 0;            // client pixels; Resized: the new surface size
    int Y = 0;
    int Button = 0;     // 1 left, 2 right, 4 middle, 0 another
    int Clicks = 1;     // button-down: 2 for the second click of a double click
    int WheelDelta = 0; // 120 per notch, positive away from the user
};

// The system pointer's shapes the engine asks for.
enum class TmoxCursorShape { Arrow, Hand };

struct TmoxWindowParams {
    std::string TitleUtf8;
    int Width = 0; // client size in windowed mode
    int Height = 0;
    bool Fullscreen = false; // covers the desktop
    bool DepthBuffer = false;
    bool VSync = false;
};

class ImoxWindow {
public:
    virtual ~ImoxWindow() = default;

    // The next pending event; false when there is none.
    virtual bool PollEvent(TmoxRawEvent& event) = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    virtual bool SetFullscreen(bool fullscreen) = 0;
    // Size of the drawable surface in pixels.
    virtual void SurfaceSize(int& width, int& height) const = 0;
    // The pointer is over the client area of this window.
    virtual bool PointerInside() const = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void CaptureMouse(bool capture) = 0;
    virtual void ShowCursor(bool visible) = 0;
    // A window without shapes of its own keeps the arrow.
    virtual void SetCursorShape(TmoxCursorShape shape) { (void)shape; }
    // Puts the text on the system clipboard; false when the system refuses.
    virtual bool SetClipboardText(const std::string& utf8) {
        (void)utf8;
        return false;
    }
};

// The graphics operations of the batch. Rectangles are in pixels of the
// current target, y downwards.
class ImoxRenderBackend {
public:
    virtual ~ImoxRenderBackend() = default;

    // For the log: driver, description, version and the surface's pixel format.
    virtual std::string Vendor() const = 0;
    virtual std::string Renderer() const = 0;
    virtual std::string Version() const = 0;
    virtual std::string FormatName() const = 0;

    // A texture of the image's size, or null.
    virtual std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image,
                                                             bool single_level) = 0;
    virtual std::unique_ptr<TmoxRenderTarget> CreateTarget(int width, int height, bool depth) = 0;
    // Null is the window's surface of the given size.
    virtual bool SetTarget(TmoxRenderTarget* target, int surface_width, int surface_height) = 0;

    virtual void SetViewport(const TmoxIntRect& viewport) = 0;
    virtual void SetTransform(const TmoxMatrix& transform) = 0;
    virtual void SetColorAdd(bool add) = 0;
    virtual void SetAlphaBlend(bool blend) = 0;
    virtual void SetDepthWrite(bool write) = 0;
    virtual void SetDepthTest(bool test) = 0;
    virtual void SetLinearFilter(bool linear) = 0;
    virtual void BindTexture(const TmoxDeviceTexture* texture) = 0;
    virtual void SetVSync(bool vsync) = 0;

    // primitiveKind: 2 lines (2 vertices each), 3 triangles, 4 quads (4 vertices each).
    virtual void Draw(int primitive_kind, const TmoxVertex* vertices, int primitive_count) = 0;
    // Clears the whole target, the depth too when asked.
    virtual void Clear(TmoxColor color, bool depth) = 0;
    // The whole current target, rows from the top.
    virtual bool ReadPixels(TmoxImage& image) = 0;
    virtual void Present() = 0;
};

// The sign a message box shows beside its text.
enum class TmoxMessageIcon { Error, Warning, Information };

class ImoxPlatform {
public:
    virtual ~ImoxPlatform() = default;

    virtual bool Start(std::string& error) = 0;
    virtual void Stop() = 0;
    virtual bool DesktopSize(int& width, int& height) = 0;
    virtual std::unique_ptr<ImoxWindow> CreateWindow(const TmoxWindowParams& params,
                                                     std::string& error) = 0;
    virtual std::unique_ptr<ImoxRenderBackend> CreateBackend(ImoxWindow& window,
                                                             std::string& error) = 0;
    virtual ImoxClock& Clock() = 0;
    // Shows a message (UTF-8) in a box over `owner` (may be null) and returns
    // once the user has closed it. A platform without boxes shows nothing.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text,
                                TmoxMessageIcon icon, ImoxWindow* owner) {
        (void)caption;
        (void)text;
        (void)icon;
        (void)owner;
    }
};

// SDL2 windows and events, OpenGL 3.3 core drawing, the steady clock.
std::unique_ptr<ImoxPlatform> CreateSdlPlatform();

// The USB HID usage of the key that SDL names `name` (its scancode names,
// any letter case: "Return", "Escape", "F5", "C", "Left Ctrl", "Space");
// 0 for a name it does not know.
int KeyUsageFromName(std::string_view name);

// The running program's file (the log, the resource pack and the key file
// lie beside it); empty when the system cannot tell.
std::filesystem::path ProgramPath();

} // namespace lumbrix
