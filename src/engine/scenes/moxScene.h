#pragma once
// One screen of the program. A scene may show another scene on top of itself
// as a modal child: the child then receives the events and the update, and
// both are drawn, parent first.

#include "engine/input/moxInput.h"

namespace lumbrix {

class TmoxApplication;

class TmoxScene {
public:
    explicit TmoxScene(TmoxApplication& application) : application_(application) {}
    // Unlinks the scene from its parent and child so that neither keeps a
    // dangling pointer; Load/Unload are the owner's business (Dispose).
    virtual ~TmoxScene();
    TmoxScene(const TmoxScene&) = delete;
    TmoxScene& operator=(const TmoxScene&) = delete;

    // Overridable steps.
    virtual void Load() {}
    virtual void Unload() {}
    virtual void Update(float delta) { (void)delta; }
    virtual void ProcessEvent(TmoxInputEvent& event) { (void)event; }
    virtual void Render() = 0;
    // The child is about to be closed.
    virtual void ChildClosed() {}

    // Load and Unload, each at most once in a row.
    void LoadScene();
    void UnloadScene();

    // Shows `child` (owned elsewhere) over this scene, closing the one open before.
    void OpenChild(TmoxScene* child);
    // Called on a child: its parent closes it once the current event is delivered.
    void CloseRequest();
    void CloseChild();
    // Closes the child and unloads; the owner calls it before freeing the scene.
    void Dispose();

    TmoxApplication& Application() const { return application_; }
    bool Loaded() const { return loaded_; }
    TmoxScene* Child() const { return child_; }
    TmoxScene* Parent() const { return parent_; }
    bool ChildActive() const { return child_active_; }

private:
    friend class TmoxApplication;
    // Routing through the chain of children.
    void DeliverEvent(TmoxInputEvent& event);
    void UpdateChain(float delta);
    void RenderChain();

    TmoxApplication& application_;
    bool loaded_ = false;
    TmoxScene* child_ = nullptr;
    TmoxScene* parent_ = nullptr;
    bool child_active_ = false;
};

} // namespace lumbrix
