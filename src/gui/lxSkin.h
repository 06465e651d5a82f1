#pragma once
// A skin: the look of the player in one XML file. It sets the screen mode,
// names the textures, fonts and button frames the scenes use, and keeps the
// document so that each scene reads its own element ("main", "splash",
// "saveload"). The screen settings are read at once; the resources once the
// engine's device exists. Names are looked up without regard to letter case
// (Cyrillic too); the first resource of a name wins.

#include "engine/fonts/moxFonts.h"
#include "engine/render/moxTexture.h"
#include "gui/moxFramedButtonView.h"

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumbrix {

// A piece of a skin texture.
struct TlxSkinSprite {
    std::shared_ptr<ImoxTexture> Texture;
    int TexX = 0;
    int TexY = 0;
    int Width = 0;
    int Height = 0;
};

class TlxSkin {
public:
    static constexpr int kDefaultScreenWidth = 800;
    static constexpr int kDefaultScreenHeight = 600;
    // A skin may ask for any screen within these.
    static constexpr int kMinScreenSize = 64;
    static constexpr int kMaxScreenSize = 4096;
    // A larger file is refused unread.
    static constexpr std::size_t kMaxFileSize = 4 << 20;

    // An empty skin: the default screen, no resources, no elements.
    TlxSkin() = default;

    // Opens the resource (in the packs only when `packed`) and reads it.
    // Null when it cannot be opened, is larger than kMaxFileSize, is no
    // well-formed XML or has no root element. File attributes are read relative to the file's
    // folder.
    static std::unique_ptr<TlxSkin> Load(std::string_view file_name, bool packed);
    // The same from the file's text (cp1251 or UTF-8).
    static std::unique_ptr<TlxSkin> Parse(std::string_view text, std::string_view file_name,
                                          bool packed);

    // Textures, then fonts, then button frames, each in document order.
    // Needs the engine's device; entries that cannot be had are skipped.
    void LoadResources();
    // The same in two steps: the textures (all the splash needs), then the
    // fonts and button frames, which take longer to make.
    void LoadTextureResources();
    void LoadFontAndFrameResources();

    int ScreenWidth() const { return screen_width_; }
    int ScreenHeight() const { return screen_height_; }
    bool Fullscreen() const { return fullscreen_; }
    bool Packed() const { return packed_; }
    // With a trailing separator, or empty.
    const std::string& Folder() const { return folder_; }

    // Null when the skin entered no such name.
    std::shared_ptr<ImoxTexture> GetTexture(std::string_view name) const;
    ImoxFontRef GetFont(std::string_view name) const;
    ImoxFramedButtonViewRef GetButtonView(std::string_view name) const;

    // The document's root element, from which the scenes read their parts.
    pugi::xml_node Root() const { return document_.document_element(); }

    // A sprite spec: attributes tex, tx, ty, width and height. Nothing for a
    // missing element, a texture the skin does not have, or a size below 1.
    std::optional<TlxSkinSprite> Sprite(const pugi::xml_node& node) const;

private:
    template <class T> using TTable = std::vector<std::pair<std::string, T>>;

    void ReadScreen();
    void LoadTextures(const pugi::xml_node& resources);
    void LoadFonts(const pugi::xml_node& resources);
    void LoadButtonFrames(const pugi::xml_node& resources);
    // The name a file attribute denotes, or nothing when it may not be read.
    std::optional<std::string> FileName(const pugi::xml_node& node, std::string_view file) const;

    pugi::xml_document document_;
    int screen_height_ = kDefaultScreenHeight;
    int screen_width_ = kDefaultScreenWidth;
    bool fullscreen_ = false;
    TTable<std::shared_ptr<ImoxTexture>> textures_;
    TTable<ImoxFontRef> fonts_;
    TTable<ImoxFramedButtonViewRef> button_views_;
    bool packed_ = false;
    std::string folder_;
};

} // namespace lumbrix
