#pragma once
// The single engine object: the window, the drawing device, the frame loop,
// the input queue, clipping and the engine log. The program reaches it
// through gCore.

#include "engine/audio/moxSound.h"
#include "engine/input/moxInput.h"
#include "engine/moxLog.h"
#include "engine/moxPlatform.h"
#include "engine/moxTypes.h"
#include "engine/render/moxDevice.h"
#include "engine/render/moxImage.h"
#include "engine/render/moxRenderTarget.h"
#include "engine/render/moxTexture.h"
#include "engine/render/moxTextures.h"
#include "engine/resources/moxResources.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxCore {
public:
    // `title` is cp1251. Without a platform the system one is used.
    TmoxCore(int screen_width, int screen_height, bool windowed, std::string_view title,
             std::unique_ptr<ImoxPlatform> platform = nullptr);
    ~TmoxCore();
    TmoxCore(const TmoxCore&) = delete;
    TmoxCore& operator=(const TmoxCore&) = delete;

    // Lifecycle: InitEngine, FrameLoop, Shutdown (which may run more than once).
    bool InitEngine();
    void FrameLoop();
    void Shutdown();

    // Settings.
    void SetScreenWidth(int width);   // ignored once the device exists
    void SetScreenHeight(int height); // ignored once the device exists
    void SetWindowed(bool windowed);  // ignored inside a scene
    // 0 unlimited, -1 vertical sync, n > 0 at most n frames a second; ignored inside a scene.
    void SetFPS(int fps);
    void SetTitle(std::string_view title);
    void SetHideMouse(bool hide);
    // The system pointer's shape over the window (a hand over what can be
    // clicked).
    void SetCursorShape(TmoxCursorShape shape);
    void SetTextureFilter(bool linear);
    void SetZBuffer(bool zbuffer); // ignored once the device exists

    int ScreenWidth() const { return screen_width_; }
    int ScreenHeight() const { return screen_height_; }
    bool Windowed() const { return windowed_; }
    bool Active() const { return active_; }
    const std::string& Title() const { return title_; }
    bool HideMouse() const { return hide_mouse_; }
    TmoxCursorShape CursorShape() const { return cursor_shape_; }
    bool TextureFilter() const { return texture_filter_; }
    bool ZBuffer() const { return zbuffer_; }
    int FPS() const { return fps_; }
    std::uint32_t FrameInterval() const { return frame_interval_; }
    int FPSCurrent() const { return fps_current_; }
    double Time() const { return time_; }
    float Delta() const { return delta_; }

    // Read by the sound system when it starts.
    bool UseSound = true;
    int SampleRate = 44100;
    // Music and samples; started by InitEngine when UseSound is set.
    TmoxSound& Sound() { return sound_; }

    // Hooks; each is optional. OnFrame may set its flag to end the loop.
    std::function<void(bool& finished, float delta)> OnFrame;
    std::function<void()> OnRender;
    std::function<bool()> OnExitQuery; // false keeps the window open
    std::function<void()> OnFocusGained;
    std::function<void()> OnFocusLost;

    // Input.
    bool GetEvent(TmoxInputEvent& event) { return input_.GetEvent(event); }
    void SetMousePos(float x, float y) { input_.SetMousePos(x, y); }
    void RefreshMousePos() { input_.RefreshMousePos(); }
    float MouseX() const { return input_.MouseX(); }
    float MouseY() const { return input_.MouseY(); }
    bool MouseCaptured() const { return input_.MouseCaptured(); }
    bool MouseOver() const { return input_.MouseOver(); }
    std::int32_t LastKey() const { return input_.LastKey(); }
    std::int32_t LastChar() const { return input_.LastChar(); }
    std::int32_t WheelSum() const { return input_.WheelSum(); }

    // Drawing, between Gfx_BeginScene and EndScene (normally inside OnRender).
    bool Gfx_BeginScene(TmoxRenderTarget* target = nullptr);
    void EndScene();
    void Clear(TmoxColor color);
    void RenderLine(float x1, float y1, float x2, float y2, TmoxColor color = 0xFFFFFFFF,
                    float z = 0.5f);
    void RenderTriple(const TmoxTriple& triple);
    void RenderQuad(const TmoxQuad& quad);
    void SetClipping(int x = 0, int y = 0, int width = 0, int height = 0);
    // The current target as drawn so far (whole surface, rows from the top);
    // call inside a scene, before EndScene. Empty result when there is no device.
    bool ReadFrame(TmoxImage& image);

    // Shapes.
    static TmoxQuad RectToQuad(const TmoxRect& rect, TmoxColor color);
    void FillRect(const TmoxRect& rect, TmoxColor color);
    void FrameRect(const TmoxRect& rect, TmoxColor color, float z = 0.5f);

    // Textures made from pixels; null without a device or for a bad image.
    std::shared_ptr<TmoxTexture> CreateTextureFromPixels(const TmoxImage& image, bool single_level);

    // Resource packs and the look-up of resources: packs first, then disk.
    TmoxResources& Resources() { return resources_; }
    bool AttachPack(const std::filesystem::path& file_name, std::uint64_t offset = 0) {
        return resources_.AttachPack(file_name, offset);
    }
    void DetachPack(const std::filesystem::path& file_name) { resources_.DetachPack(file_name); }
    void DetachAllPacks() { resources_.DetachAllPacks(); }
    bool ResourceExists(std::string_view name, bool packs_only = false) {
        return resources_.ResourceExists(name, packs_only);
    }
    std::optional<TmoxBlock> LoadResource(std::string_view name, bool packs_only = false,
                                          bool silent = false) {
        return resources_.LoadResource(name, packs_only, silent);
    }
    std::unique_ptr<std::istream> OpenResourceStream(std::string_view name,
                                                     bool packs_only = false) {
        return resources_.OpenResourceStream(name, packs_only);
    }
    std::string FindPackedFile(std::string_view masks) const {
        return resources_.FindPackedFile(masks);
    }

    // Textures from image resources, shared by name through the cache.
    TmoxTextures& Textures() { return textures_; }
    std::shared_ptr<ImoxTexture> LoadTexture(std::string_view name, bool packs_only = false,
                                             bool use_cache = true, bool single_level = false,
                                             TmoxImageSize* size = nullptr) {
        return textures_.LoadTexture(name, packs_only, use_cache, single_level, size);
    }
    std::shared_ptr<ImoxTexture> CreateTextureFromMemory(std::span<const std::uint8_t> data,
                                                         bool single_level,
                                                         TmoxColor color_key = 0) {
        return textures_.CreateTextureFromMemory(data, single_level, color_key);
    }
    std::shared_ptr<ImoxTexture> CreateTextureFromMemoryLogged(std::span<const std::uint8_t> data,
                                                               bool single_level) {
        return textures_.CreateTextureFromMemoryLogged(data, single_level);
    }
    void ClearTextureCache() { textures_.ClearTextureCache(); }

    // Off-screen targets, kept until freed (or until Shutdown).
    TmoxRenderTarget* CreateRenderTarget(int width, int height, bool depth);
    void FreeRenderTarget(TmoxRenderTarget* target);

    // Null before InitEngine and after Shutdown.
    TmoxDevice* Device() { return device_.get(); }
    ImoxWindow* Window() { return window_.get(); }
    const TmoxLetterbox& Letterbox() const { return letterbox_; }
    TmoxInput& Input() { return input_; }
    ImoxClock& Clock();

    // A message box over the window (when there is one); caption and text
    // are cp1251. Returns once the user has closed it.
    void ShowMessageBox(std::string_view caption, std::string_view text,
                        TmoxMessageIcon icon = TmoxMessageIcon::Error);

    // Log.
    void Log(const char* format, ...) LUMBRIX_PRINTF(2, 3);
    void LogString(std::string_view text) { log_.LogString(text); }
    void SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }
    const std::filesystem::path& LogPath() { return log_.Path(); }

    // Runs `call` on the frame loop's thread at the end of the current loop
    // pass. Safe to call from any thread.
    void PostToMainThread(std::function<void()> call);

private:
    bool CreateDevice();
    void ConfigureSurface();
    void HandleWindowEvent(const TmoxRawEvent& event, bool& finished);
    void RequestClose(bool& finished);
    void FocusChange(bool active);
    void UpdateCursor();
    void RunFrame(bool& finished);
    void ServicePostedCalls();

    std::unique_ptr<ImoxPlatform> platform_;
    bool platform_started_ = false;
    std::unique_ptr<ImoxWindow> window_;
    std::unique_ptr<TmoxDevice> device_;
    std::vector<std::unique_ptr<TmoxRenderTarget>> targets_;
    TmoxLog log_;
    TmoxInput input_;
    TmoxSound sound_;

    int screen_width_;
    int screen_height_;
    bool windowed_;
    std::string title_;
    bool active_ = true;
    bool hide_mouse_ = true;
    TmoxCursorShape cursor_shape_ = TmoxCursorShape::Arrow;
    bool texture_filter_ = true;
    bool zbuffer_ = false;
    TmoxLetterbox letterbox_;

    int fps_ = 0;
    std::uint32_t frame_interval_ = 0;
    std::uint32_t last_frame_ = 0;
    std::uint32_t fps_window_start_ = 0;
    int frame_counter_ = 0;
    int fps_current_ = 0;
    double time_ = 0;
    float delta_ = 0;

    // Destroyed before the log they write to; packs after the textures.
    TmoxResources resources_;
    TmoxTextures textures_;

    std::mutex posted_mutex_;
    std::vector<std::function<void()>> posted_;
};

// The engine core of the program.
extern std::unique_ptr<TmoxCore> gCore;

// Creates gCore unless it exists.
void CreateCore(int screen_width, int screen_height, bool windowed,
                std::string_view title = "Mox Engine Application",
                std::unique_ptr<ImoxPlatform> platform = nullptr);

} // namespace lumbrix
