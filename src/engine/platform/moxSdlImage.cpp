#include "engine/platform/moxSdlImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cstring>
#include <memory>

namespace lumbrix {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace

std::optional<TmoxImage> DecodeWithSdlImage(std::span<const std::uint8_t> data, const char* type) {
    if (data.size() > INT_MAX)
        return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw)
        return std::nullopt;
    Surface loaded(IMG_LoadTyped_RW(rw, 1, type));
    if (!loaded)
        return std::nullopt;
    // Converting also turns a GIF's transparent colour into alpha.
    Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb || argb->w <= 0 || argb->h <= 0)
        return std::nullopt;
    if (SDL_LockSurface(argb.get()) != 0)
        return std::nullopt;
    TmoxImage image(argb->w, argb->h);
    const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&image.At(0, y), pixels + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * sizeof(TmoxColor));
    SDL_UnlockSurface(argb.get());
    return image;
}

} // namespace lumbrix
