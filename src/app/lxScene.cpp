#include "app/lxScene.h"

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

} // namespace lumbrix
