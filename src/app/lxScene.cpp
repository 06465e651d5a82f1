/*
 * Shared helpers of the scenes: building a button from a skin element, and handling the quest's
 * own pointer. FollowPointer moves that pointer and RenderPointer draws it, so a scene uses both,
 * drawing last. Without a core, moving and filling do nothing.
 */
#include "app/lxScene.h"

#include "engine/moxCore.h"
#include "gui/lxSkinLooks.h"

namespace lumbrix {

std::unique_ptr<TmoxBitButton> TlxScene::CreateSkinButton(const pugi::xml_node& node,
                                                          const char* name) const {
    const std::optional<TlxSkinButton> button = ReadSkinButton(skin_, node.child(name));
    if (!button)
        return nullptr;
    const TlxSkinSprite& sprite = button->Sprite;
    return std::make_unique<TmoxBitButton>(sprite.Texture, button->X, button->Y, sprite.TexX,
                                           sprite.TexY, sprite.Width, sprite.Height);
}

void TlxScene::FollowPointer() {
    if (!gCore)
        return;
    // Set on each call, so the system's pointer comes back on the next call after the cursor is
    // cleared.
    gCore->SetHideMouse(cursor_ != nullptr);
    if (cursor_)
        cursor_->MoveTo(gCore->MouseX(), gCore->MouseY());
}

void TlxScene::RenderPointer() {
    if (cursor_)
        cursor_->Render();
}

void TlxScene::FillScreen(TmoxColor color) {
    if (gCore)
        gCore->FillRect(InitRect(0, 0, static_cast<float>(gCore->ScreenWidth()),
                                 static_cast<float>(gCore->ScreenHeight())),
                        color);
}

} // namespace lumbrix
