#pragma once
// The program's top-level object: creates the engine core, keeps the named
// scenes, runs the frame loop and routes each frame's events, update and
// drawing to the current scene.

#include "base/cp1251.h"
#include "engine/moxPlatform.h"
#include "engine/scenes/moxScene.h"

#include <map>
#include <memory>
#include <string>

namespace lumbrix {

class TmoxApplication {
public:
    // Creates gCore (title in cp1251). Without a platform the system one is used.
    TmoxApplication(int screen_width, int screen_height, bool windowed, std::string_view title,
                    std::unique_ptr<ImoxPlatform> platform = nullptr);
    // Frees the scenes and the core.
    virtual ~TmoxApplication();
    TmoxApplication(const TmoxApplication&) = delete;
    TmoxApplication& operator=(const TmoxApplication&) = delete;

    // Registers a scene under a name (compared without regard to case);
    // a name already taken throws std::invalid_argument.
    void AddScene(const std::string& name, std::unique_ptr<TmoxScene> scene);
    void SwitchTo(const std::string& name);
    // Initialize, start the engine, load, run the frames, free the scenes, shut down.
    void Run();

    TmoxScene* CurrentScene() const { return current_; }
    const std::string& CurrentSceneName() const { return current_name_; }
    TmoxScene* FindScene(const std::string& name) const;
    // The frame loop ends after the current frame.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

protected:
    // Before the window and device exist; false aborts the start.
    virtual bool Initialize() { return true; }
    // Once the device exists.
    virtual void LoadResources() {}
    // After the loop, when the scenes are gone.
    virtual void Finalize() {}
    // Frees every scene; a derived application whose members the scenes use
    // calls it from its destructor.
    void FreeScenes();

private:
    void RunScenes();
    void Frame(bool& finished, float delta);
    void RenderFrame();

    std::string current_name_;
    TmoxScene* current_ = nullptr;
    bool terminated_ = false;
    std::map<std::string, std::unique_ptr<TmoxScene>, cp1251::LessNoCase> scenes_;
};

} // namespace lumbrix
