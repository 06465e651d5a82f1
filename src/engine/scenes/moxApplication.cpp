/*
 * Drives the program from core creation to shutdown and passes each frame to the current scene.
 * The constructor hooks the core's frame and render callbacks to this object; Run then
 * initialises, loads, loops and cleans up in that order. The map owns the scenes and current_
 * merely points into it, so the pointer is cleared before the map is.
 */
#include "engine/scenes/moxApplication.h"

#include "base/cp1251_literal.h"
#include "engine/moxCore.h"
#include "engine/moxPlatform.h"

#include <exception>
#include <stdexcept>

namespace lumbrix {

using namespace cp1251_literals;

TmoxApplication::TmoxApplication(int screen_width, int screen_height, bool windowed,
                                 std::string_view title, std::unique_ptr<ImoxPlatform> platform) {
    CreateCore(screen_width, screen_height, windowed, title, std::move(platform));
    gCore->OnFrame = [this](bool& finished, float delta) { Frame(finished, delta); };
    gCore->OnRender = [this] { RenderFrame(); };
}

TmoxApplication::~TmoxApplication() {
    // Scenes go before the core. After Run the map is already empty, so this call does nothing
    // more.
    FreeScenes();
    gCore.reset();
}

void TmoxApplication::AddScene(const std::string& name, std::unique_ptr<TmoxScene> scene) {
    // emplace alone would silently discard a second scene of the same name.
    if (scenes_.contains(name)) {
        throw std::invalid_argument("String list does not allow duplicates");
    }
    scenes_.emplace(name, std::move(scene));
}

TmoxScene* TmoxApplication::FindScene(const std::string& name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

void TmoxApplication::SwitchTo(const std::string& name) {
    // Without a device the scene is only selected; RunScenes loads it once the engine has started.
    const bool device_ready = gCore && gCore->Device();
    if (current_ && device_ready) {
        current_->UnloadScene();
    }
    TmoxScene* scene = FindScene(name);
    if (!scene) {
        if (gCore) {
            gCore->Log("Can't find scene \"%s\". Terminating application.", name.c_str());
        }
        // Frame hands this flag to the core, so the loop ends after the frame has done its work.
        terminated_ = true;
        return;
    }
    current_ = scene;
    if (device_ready) {
        current_->LoadScene();
    }
    current_name_ = name;
}

void TmoxApplication::Run() {
    if (!Initialize()) {
        return;
    }
    if (!gCore->InitEngine()) {
        return;
    }
    if (scenes_.empty()) {
        gCore->LogString("No scenes defined!");
        gCore->Shutdown();
        return;
    }
    // Scenes are freed and Finalize runs exactly once, whatever failed; the
    // first failure is the one passed on.
    std::exception_ptr failure;
    try {
        RunScenes();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        FreeScenes();
        Finalize();
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    // Shutdown comes before the rethrow, so the engine is closed when the caller sees the failure.
    gCore->Shutdown();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TmoxApplication::RunScenes() {
    LoadResources();
    if (current_) {
        current_->LoadScene();
    } else {
        // The map is sorted by name, so the default is the alphabetically first scene, not the
        // first one added.
        SwitchTo(scenes_.begin()->first);
    }
    // Standard exceptions from the loop end here as a log line; failures while loading, and
    // exceptions of other types, travel on to Run.
    try {
        gCore->FrameLoop();
    } catch (const std::exception& e) {
        gCore->LogString(std::string("ОШИБКА: "_cp) + e.what());
    }
}

void TmoxApplication::FreeScenes() {
    // Every scene is disposed while the others still exist; destruction starts only with clear().
    for (auto& [name, scene] : scenes_) {
        scene->Dispose();
    }
    current_ = nullptr;
    current_name_.clear();
    scenes_.clear();
}

void TmoxApplication::Frame(bool& finished, float delta) {
    if (current_) {
        TmoxInputEvent event;
        while (gCore->GetEvent(event)) {
            // A scene switched during delivery gets the remaining events.
            if (current_) {
                current_->DeliverEvent(event);
            }
        }
        // Tested again because delivering an event runs scene code, which may change the current
        // scene.
        if (current_) {
            current_->UpdateChain(delta);
        }
    }
    finished = terminated_;
}

void TmoxApplication::RenderFrame() {
    gCore->Gfx_BeginScene(nullptr);
    try {
        if (current_) {
            current_->RenderChain();
        } else {
            gCore->Clear(0);
        }
    } catch (...) {
        // Closes the scene begun above before passing the exception on, so begin and end stay
        // paired.
        gCore->EndScene();
        throw;
    }
    gCore->EndScene();
}

} // namespace lumbrix
