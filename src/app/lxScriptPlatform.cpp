/*
 * Wraps a system platform's window and render backend so that a scripted run draws for real but
 * takes its input from an IlxScriptInput. CreateWindow hands out a wrapper, and CreateBackend
 * accepts only such a wrapper, because it has to reach the system's window inside it. Event
 * polling goes on to the script once the system has nothing left to pass, and each Present lets
 * the script look at the frame first. Platform, window and backend all hold the same input object
 * by reference, so it has to outlive them.
 */
#include "app/lxScriptPlatform.h"

#include <utility>

namespace lumbrix {
namespace {

// The system's window with the script's input. Of the system's own events
// only those about the window itself pass: a person's keys, clicks and
// focus changes would disturb the run.
class TScriptWindow : public ImoxWindow {
public:
    TScriptWindow(std::unique_ptr<ImoxWindow> system, IlxScriptInput& input)
        : system_(std::move(system)), input_(input) {}

    // CreateBackend passes this inner window on, so that the system's platform gets back a window
    // it made itself.
    ImoxWindow& System() { return *system_; }

    // Empties the system's queue up to the first event about the window, dropping the rest, and
    // asks the script only when nothing is left. A close request or a resize therefore overtakes
    // whatever the script still has waiting, and false can come only from the script.
    bool PollEvent(TmoxRawEvent& event) override {
        TmoxRawEvent own;
        while (system_->PollEvent(own)) {
            switch (own.Kind) {
            case TmoxRawEventKind::CloseRequest:
            case TmoxRawEventKind::Quit:
            case TmoxRawEventKind::Exposed:
            case TmoxRawEventKind::Resized:
                event = own;
                return true;
            default:
                break;
            }
        }
        return input_.NextEvent(event);
    }
    void SetTitle(const std::string& utf8) override { system_->SetTitle(utf8); }
    bool SetFullscreen(bool fullscreen) override { return system_->SetFullscreen(fullscreen); }
    void SurfaceSize(int& width, int& height) const override {
        system_->SurfaceSize(width, height);
    }
    // The script's pointer is always over the window; the system's stays
    // where the person left it.
    bool PointerInside() const override { return true; }
    // Moving or holding the pointer would act on the person's real mouse, so both requests end
    // here.
    void WarpMouse(int, int) override {}
    void CaptureMouse(bool) override {}
    void ShowCursor(bool visible) override { system_->ShowCursor(visible); }

private:
    std::unique_ptr<ImoxWindow> system_;
    IlxScriptInput& input_;
};

// The system's device; each frame is offered to the script before it is shown.
class TScriptBackend : public ImoxRenderBackend {
public:
    TScriptBackend(std::unique_ptr<ImoxRenderBackend> system, IlxScriptInput& input)
        : system_(std::move(system)), input_(input) {}

    std::string Vendor() const override { return system_->Vendor(); }
    std::string Renderer() const override { return system_->Renderer(); }
    std::string Version() const override { return system_->Version(); }
    std::string FormatName() const override { return system_->FormatName(); }
    std::shared_ptr<TmoxDeviceTexture> CreateTexture(const TmoxImage& image,
                                                     bool single_level) override {
        return system_->CreateTexture(image, single_level);
    }
    std::unique_ptr<TmoxRenderTarget> CreateTarget(int width, int height, bool depth) override {
        return system_->CreateTarget(width, height, depth);
    }
    bool SetTarget(TmoxRenderTarget* target, int surface_width, int surface_height) override {
        return system_->SetTarget(target, surface_width, surface_height);
    }
    void SetViewport(const TmoxIntRect& viewport) override { system_->SetViewport(viewport); }
    void SetTransform(const TmoxMatrix& transform) override { system_->SetTransform(transform); }
    void SetColorAdd(bool add) override { system_->SetColorAdd(add); }
    void SetAlphaBlend(bool blend) override { system_->SetAlphaBlend(blend); }
    void SetDepthWrite(bool write) override { system_->SetDepthWrite(write); }
    void SetDepthTest(bool test) override { system_->SetDepthTest(test); }
    void SetLinearFilter(bool linear) override { system_->SetLinearFilter(linear); }
    void BindTexture(const TmoxDeviceTexture* texture) override { system_->BindTexture(texture); }
    void SetVSync(bool vsync) override { system_->SetVSync(vsync); }
    void Draw(int primitive_kind, const TmoxVertex* vertices, int primitive_count) override {
        system_->Draw(primitive_kind, vertices, primitive_count);
    }
    void Clear(TmoxColor color, bool depth) override { system_->Clear(color, depth); }
    bool ReadPixels(TmoxImage& image) override { return system_->ReadPixels(image); }
    void Present() override {
        // The script gets the system's own backend, and gets it before the frame is presented:
        // afterwards the contents of a back buffer are generally no longer guaranteed, so a
        // picture has to be read now.
        input_.FrameReady(*system_);
        system_->Present();
    }

private:
    std::unique_ptr<ImoxRenderBackend> system_;
    IlxScriptInput& input_;
};

} // namespace

TlxScriptPlatform::TlxScriptPlatform(std::unique_ptr<ImoxPlatform> system, IlxScriptInput& input)
    : system_(std::move(system)), input_(input) {}

TlxScriptPlatform::~TlxScriptPlatform() = default;

std::unique_ptr<ImoxWindow> TlxScriptPlatform::CreateWindow(const TmoxWindowParams& params,
                                                            std::string& error) {
    std::unique_ptr<ImoxWindow> window = system_->CreateWindow(params, error);
    // A failure goes straight back with whatever system_ put in `error`, so a wrapper is not built
    // around a null window.
    if (!window)
        return nullptr;
    return std::make_unique<TScriptWindow>(std::move(window), input_);
}

std::unique_ptr<ImoxRenderBackend> TlxScriptPlatform::CreateBackend(ImoxWindow& window,
                                                                    std::string& error) {
    // Only a window from CreateWindow above has a system window inside; the cast turns any other
    // away with an error.
    auto* scripted = dynamic_cast<TScriptWindow*>(&window);
    if (!scripted) {
        error = "not a scripted window";
        return nullptr;
    }
    std::unique_ptr<ImoxRenderBackend> backend = system_->CreateBackend(scripted->System(), error);
    if (!backend)
        return nullptr;
    return std::make_unique<TScriptBackend>(std::move(backend), input_);
}

// Nothing is shown and nothing waits for a click, so an unattended run goes on. Caption "Save"
// with text "disk full" is kept as "Save: disk full".
void TlxScriptPlatform::ShowMessageBox(const std::string& caption, const std::string& text,
                                       TmoxMessageIcon, ImoxWindow*) {
    messages_.push_back(caption + ": " + text);
}

} // namespace lumbrix
