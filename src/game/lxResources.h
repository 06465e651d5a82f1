#pragma once
// Where the player's layer gets its pictures: image resources as textures,
// animated GIFs, and the inline pictures of the text. The engine supplies
// them in the window; without a drawing device the pictures are read from
// the packs and the disk only for their sizes, so a quest measures and
// places them exactly as it would in the window.

#include "engine/gif/moxGifSprite.h"
#include "engine/render/moxTexture.h"
#include "engine/render/moxTextures.h"
#include "engine/resources/moxResources.h"
#include "text/lxPictures.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumbrix {

class IlxResources {
public:
    virtual ~IlxResources() = default;

    // Names are cp1251, in any letter case, with "/" or "\" between folders.
    virtual bool Exists(const std::string& name) = 0;
    // The texture of an image resource, whose GetWidth and GetHeight give
    // the picture's size; null when the file is missing or is not an image.
    virtual std::shared_ptr<ImoxTexture> LoadTexture(const std::string& name) = 0;
    // A GIF sprite; one without picture (10 x 10, not drawn) when the file
    // is missing or damaged.
    virtual std::shared_ptr<TmoxGIFSprite> LoadGIF(const std::string& name) = 0;
};

// The width and height of a texture as sprites cut it: the device texture's
// own size (which may be larger than the picture), or the picture's size when
// there is no device texture.
int TextureFullWidth(const ImoxTexture& texture);
int TextureFullHeight(const ImoxTexture& texture);

// The engine's resources and textures, through gCore.
class TlxEngineResources : public IlxResources {
public:
    bool Exists(const std::string& name) override;
    std::shared_ptr<ImoxTexture> LoadTexture(const std::string& name) override;
    std::shared_ptr<TmoxGIFSprite> LoadGIF(const std::string& name) override;
};

// Packs and a folder on disk, without a drawing device: textures hold only
// their sizes and GIF sprites make no texture.
class TlxDiskResources : public IlxResources {
public:
    TlxDiskResources();

    // The folder that relative names resolve against (a path on disk).
    void SetFolder(std::filesystem::path folder);
    TmoxResources& Resources() { return resources_; }

    bool Exists(const std::string& name) override;
    std::shared_ptr<ImoxTexture> LoadTexture(const std::string& name) override;
    std::shared_ptr<TmoxGIFSprite> LoadGIF(const std::string& name) override;

private:
    TmoxResources resources_;
    TmoxTextures textures_;
    // Picture sizes by normalised name; none for a file that is no picture.
    std::unordered_map<std::string, TmoxImageSize> sizes_;
};

// Inline pictures from picture names ("file:x:y:width:height:alpha"): a new
// picture for every call, cut from the resources' textures.
class TlxResourcePictures : public ImoxPictureProvider {
public:
    explicit TlxResourcePictures(IlxResources& resources) : resources_(resources) {}
    std::shared_ptr<ImoxPicture> GetPicture(std::string_view name) override;

private:
    IlxResources& resources_;
};

} // namespace lumbrix
