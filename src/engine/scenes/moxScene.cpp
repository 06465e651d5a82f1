/*
 * Links scenes into a chain through parent and child pointers and routes events, updates and
 * drawing along it. Events and updates go down to the deepest scene, while drawing visits each
 * scene on the way. A close request only clears a flag; the parent reads it after the event has
 * come back and does the closing itself.
 */
#include "engine/scenes/moxScene.h"

namespace lumbrix {

void TmoxScene::LoadScene() {
    if (loaded_) {
        return;
    }
    Load();
    loaded_ = true;
}

void TmoxScene::UnloadScene() {
    if (!loaded_) {
        return;
    }
    Unload();
    loaded_ = false;
}

void TmoxScene::OpenChild(TmoxScene* child) {
    CloseChild();
    if (!child) {
        return;
    }
    child_ = child;
    child->parent_ = this;
    child->child_active_ = true;
    child->LoadScene();
}

void TmoxScene::CloseRequest() {
    if (parent_) {
        child_active_ = false;
    }
}

void TmoxScene::CloseChild() {
    if (!child_) {
        return;
    }
    TmoxScene* child = child_;
    ChildClosed();
    child->UnloadScene();
    child->parent_ = nullptr;
    child_ = nullptr;
}

TmoxScene::~TmoxScene() {
    if (parent_ && parent_->child_ == this)
        parent_->child_ = nullptr;
    if (child_ && child_->parent_ == this)
        child_->parent_ = nullptr;
}

void TmoxScene::Dispose() {
    CloseChild();
    UnloadScene();
}

void TmoxScene::DeliverEvent(TmoxInputEvent& event) {
    if (!child_) {
        ProcessEvent(event);
        return;
    }
    TmoxScene* child = child_;
    child->DeliverEvent(event);
    // Handling the event may have closed or replaced the child, so the pointers are compared
    // before the old child is read.
    if (child_ == child && !child->child_active_) {
        CloseChild();
    }
}

void TmoxScene::UpdateChain(float delta) {
    if (child_) {
        child_->UpdateChain(delta);
    } else {
        Update(delta);
    }
}

void TmoxScene::RenderChain() {
    Render();
    if (child_) {
        child_->RenderChain();
    }
}

} // namespace lumbrix
