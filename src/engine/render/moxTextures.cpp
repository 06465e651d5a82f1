/*
 * Turns named resources or raw bytes into textures and shares them through a map keyed by
 * normalised name. LoadTexture tries the cache, then reads, decodes and creates through the
 * supplied callback, and sets the picture size before storing the result. Sweeping happens only on
 * the way to storing an entry, so while nothing new is loaded, unused textures stay until
 * ClearTextureCache.
 */
#include "engine/render/moxTextures.h"

#include "engine/render/moxImage.h"
#include "engine/resources/moxImageDecoder.h"

namespace lumbrix {

TmoxTextures::TmoxTextures(TmoxResources& resources, TCreate create, TClock clock)
    : resources_(resources), create_(std::move(create)), clock_(std::move(clock)),
      last_sweep_(clock_ ? clock_() : 0) {}

std::shared_ptr<ImoxTexture> TmoxTextures::LoadTexture(std::string_view name, bool packs_only,
                                                       bool use_cache, bool single_level,
                                                       TmoxImageSize* size) {
    // The same resource however its name is spelt.
    const std::string key = TmoxZipPack::NormaliseName(name);
    if (use_cache) {
        const auto it = cache_.find(key);
        if (it != cache_.end()) {
            if (size)
                *size = {it->second->GetWidth(), it->second->GetHeight()};
            return it->second;
        }
    }
    const std::optional<TmoxBlock> data = resources_.LoadResource(name, packs_only, false);
    if (!data) {
        resources_.Log("Can't load texture (" + std::string(name) + ")");
        return nullptr;
    }
    const std::optional<TmoxImageInfo> info = ReadImageInfo(data->Bytes());
    if (info && size)
        *size = {info->Width, info->Height};
    std::shared_ptr<ImoxTexture> texture = CreateTextureFromMemory(data->Bytes(), single_level, 0);
    if (!texture) {
        resources_.Log("Can't create texture (" + std::string(name) + ")");
        return nullptr;
    }
    // The device texture may be larger than the picture; without this, GetWidth and GetHeight
    // would fall back to the device size.
    if (info) {
        texture->SetWidth(info->Width);
        texture->SetHeight(info->Height);
    }
    if (use_cache) {
        Sweep();
        // Added after the sweep: nothing can draw with it yet, and it would
        // otherwise count as unused at once.
        cache_[key] = texture;
    }
    return texture;
}

std::shared_ptr<ImoxTexture>
TmoxTextures::CreateTextureFromMemory(std::span<const std::uint8_t> data, bool single_level,
                                      TmoxColor color_key) {
    if (!create_)
        return nullptr;
    const std::optional<TmoxImage> image = DecodeImage(data, color_key);
    if (!image)
        return nullptr;
    return create_(*image, single_level);
}

std::shared_ptr<ImoxTexture>
TmoxTextures::CreateTextureFromMemoryLogged(std::span<const std::uint8_t> data, bool single_level) {
    std::shared_ptr<ImoxTexture> texture = CreateTextureFromMemory(data, single_level, 0);
    if (!texture)
        resources_.Log("Can't create texture from memory");
    return texture;
}

void TmoxTextures::Sweep() {
    if (!clock_)
        return;
    const std::uint32_t now = clock_();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms.
    if (now - last_sweep_ <= kSweepIntervalMs)
        return;
    // The test counts holders of the device texture, not of the wrapper. A wrapper kept elsewhere
    // can therefore leave the cache, but its holder's shared_ptr stays valid.
    std::erase_if(cache_, [](const auto& entry) { return entry.second->IsUnused(); });
    last_sweep_ = now;
}

} // namespace lumbrix
