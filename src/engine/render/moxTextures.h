#pragma once
// Textures made from image resources, and the cache that shares them by
// name: a picture used by many sprites is decoded once. A cached texture
// stays while anything still draws with it; an unused one goes at the next
// sweep, which runs after an addition at most once in 10 seconds.

#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"
#include "engine/resources/moxResources.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumbrix {

struct TmoxImage;

struct TmoxImageSize {
    int Width = 0;
    int Height = 0;
};

class TmoxTextures {
public:
    // Makes a device texture from pixels; null when there is no device.
    using TCreate =
        std::function<std::shared_ptr<TmoxTexture>(const TmoxImage&, bool single_level)>;
    // Milliseconds, wrapping like a 32-bit tick count.
    using TClock = std::function<std::uint32_t()>;

    static constexpr std::uint32_t kSweepIntervalMs = 10000;

    TmoxTextures(TmoxResources& resources, TCreate create, TClock clock);

    // The texture of an image resource (cp1251 name), from the cache when
    // useCache. `size` receives the picture's own size when the image reads,
    // even if no texture can be made. Logs and gives null on failure; a CRC
    // error of a pack reaches the caller.
    std::shared_ptr<ImoxTexture> LoadTexture(std::string_view name, bool packs_only = false,
                                             bool use_cache = true, bool single_level = false,
                                             TmoxImageSize* size = nullptr);

    // Pixels equal to colorKey (ARGB; 0 for none) become transparent.
    std::shared_ptr<ImoxTexture> CreateTextureFromMemory(std::span<const std::uint8_t> data,
                                                         bool single_level,
                                                         TmoxColor color_key = 0);
    // The same without colour key, logging a failure.
    std::shared_ptr<ImoxTexture> CreateTextureFromMemoryLogged(std::span<const std::uint8_t> data,
                                                               bool single_level);

    void ClearTextureCache() { cache_.clear(); }
    std::size_t CacheSize() const { return cache_.size(); }

private:
    void Sweep();

    TmoxResources& resources_;
    TCreate create_;
    TClock clock_;
    std::unordered_map<std::string, std::shared_ptr<ImoxTexture>> cache_;
    std::uint32_t last_sweep_ = 0;
};

} // namespace lumbrix
