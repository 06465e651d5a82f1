/*
 * Supplies textures, GIF sprites and inline pictures from one of two sources behind the same
 * interface. One forwards to the running engine; the other reads files without a device and caches
 * the sizes it finds, handing out textures that carry nothing else. Inline pictures are built on
 * top of either source by parsing a name, loading its texture and cutting out a sprite.
 */
#include "game/lxResources.h"

#include "engine/moxCore.h"
#include "engine/resources/moxZip.h"

namespace lumbrix {

int TextureFullWidth(const ImoxTexture& texture) {
    return texture.GetTexture() ? TextureWidth(&texture) : texture.GetWidth();
}

int TextureFullHeight(const ImoxTexture& texture) {
    return texture.GetTexture() ? TextureHeight(&texture) : texture.GetHeight();
}

// --- The engine's resources ------------------------------------------------------

bool TlxEngineResources::Exists(const std::string& name) {
    // Before the engine exists, or after it is gone, every name counts as missing.
    return gCore && gCore->ResourceExists(name);
}

std::shared_ptr<ImoxTexture> TlxEngineResources::LoadTexture(const std::string& name) {
    return gCore ? gCore->LoadTexture(name) : nullptr;
}

std::shared_ptr<TmoxGIFSprite> TlxEngineResources::LoadGIF(const std::string& name) {
    return TmoxGIFSprite::Create(name);
}

// --- Packs and disk without a device ----------------------------------------------

TlxDiskResources::TlxDiskResources() : textures_(resources_, nullptr, nullptr) {}

void TlxDiskResources::SetFolder(std::filesystem::path folder) {
    resources_.SetDiskFolder(std::move(folder));
    // The same relative name may mean another file in the new folder, so sizes learned under the
    // old one must go.
    sizes_.clear();
}

bool TlxDiskResources::Exists(const std::string& name) {
    return resources_.ResourceExists(name);
}

std::shared_ptr<ImoxTexture> TlxDiskResources::LoadTexture(const std::string& name) {
    // Spellings that normalise to the same name share one cache entry.
    const std::string key = TmoxZipPack::NormaliseName(name);
    auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        TmoxImageSize size;
        // No device makes no texture; the size comes from the image's header.
        textures_.LoadTexture(name, false, false, false, &size);
        // The size is stored even when it is not positive, so a name that gave no picture goes on
        // returning null without another read until SetFolder empties the cache.
        it = sizes_.emplace(key, size).first;
    }
    if (it->second.Width <= 0 || it->second.Height <= 0)
        return nullptr;
    // Only the size is cached: each call makes its own texture object, so changing one does not
    // affect another.
    auto texture = std::make_shared<TmoxTexture>(nullptr);
    texture->SetWidth(it->second.Width);
    texture->SetHeight(it->second.Height);
    return texture;
}

std::shared_ptr<TmoxGIFSprite> TlxDiskResources::LoadGIF(const std::string& name) {
    std::shared_ptr<const TmoxGifImage> image;
    if (const auto data = resources_.LoadResource(name, false, true))
        image = TmoxGifImage::Decode(data->Bytes());
    // Reached both when no data was loaded and when decoding gave no image, so callers get a
    // sprite in either case.
    if (!image)
        return std::make_shared<TmoxGIFSprite>(nullptr, 10.0f, 10.0f);
    return std::make_shared<TmoxGIFSprite>(image, static_cast<float>(image->Width()),
                                           static_cast<float>(image->Height()));
}

// --- Inline pictures -----------------------------------------------------------------

std::shared_ptr<ImoxPicture> TlxResourcePictures::GetPicture(std::string_view name) {
    const std::optional<TlxPictureName> parsed = ParsePictureName(name);
    if (!parsed)
        return nullptr;
    std::shared_ptr<ImoxTexture> texture = resources_.LoadTexture(parsed->File);
    if (!texture)
        return nullptr;
    // Widened, so that huge fields cannot overflow.
    std::int64_t width = parsed->Width, height = parsed->Height;
    // A width of 0 means the rest of the picture to the right of X: with a picture 100 wide, X =
    // 30 gives 70, and X = 120 gives -20, which is refused below. The picture's own size is used
    // here, not TextureFullWidth.
    if (width == 0)
        width = static_cast<std::int64_t>(texture->GetWidth()) - parsed->X;
    if (height == 0)
        height = static_cast<std::int64_t>(texture->GetHeight()) - parsed->Y;
    if (width < 0 || height < 0)
        return nullptr;
    auto sprite = std::make_shared<TmoxSprite>(
        std::move(texture), static_cast<float>(parsed->X), static_cast<float>(parsed->Y),
        static_cast<float>(width), static_cast<float>(height));
    sprite->SetColor(PictureColor(parsed->Alpha));
    return std::make_shared<TmoxSimplePicture>(std::string(name), std::move(sprite));
}

} // namespace lumbrix
