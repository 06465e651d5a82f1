#pragma once
// The base of the player's scenes: an engine scene that knows the skin, the
// player's default look and, while a quest shows one, the quest's own mouse
// pointer, which every scene draws over everything else.

#include "engine/scenes/moxScene.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"
#include "gui/moxBitButton.h"

#include <memory>
#include <pugixml.hpp>

namespace lumbrix {

// The quest's pointer (a decorator of the running quest).
class IlxCursor {
public:
    virtual ~IlxCursor() = default;
    virtual void MoveTo(float x, float y) = 0;
    virtual void Render() = 0;
};

class TlxScene : public TmoxScene {
public:
    // The skin and the default look outlive the scene.
    TlxScene(TmoxApplication& application, const TlxSkin& skin, TlxDefaultLook& defaults)
        : TmoxScene(application), skin_(skin), defaults_(defaults) {}

    const TlxSkin& Skin() const { return skin_; }
    TlxDefaultLook& Defaults() const { return defaults_; }
    // None unless the quest shows a pointer of its own; its owner keeps it
    // alive while it is set.
    IlxCursor* Cursor() const { return cursor_; }
    void SetCursor(IlxCursor* cursor) { cursor_ = cursor; }

    // A picture button from the child element `name` of `node` (attributes
    // tex, tx, ty, width, height, posx, posy), or null when the element or its
    // texture is missing or its size is below 1.
    std::unique_ptr<TmoxBitButton> CreateSkinButton(const pugi::xml_node& node,
                                                    const char* name) const;

protected:
    // Modal screens over the quest: the quest's pointer, when it has one,
    // hides the system's and follows the mouse, and is drawn over the rest.
    void FollowPointer();
    void RenderPointer();
    // The whole screen in one colour.
    static void FillScreen(TmoxColor color);

private:
    const TlxSkin& skin_;
    TlxDefaultLook& defaults_;
    IlxCursor* cursor_ = nullptr;
};

} // namespace lumbrix
