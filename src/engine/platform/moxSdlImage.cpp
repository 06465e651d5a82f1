#include "engine/platform/moxSdlImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

namespace lumbrix {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Rows converted at a time: small beside any picture worth the banding.
constexpr int kBandRows = 64;

// A surface over rows [first, first + count) of `source`, sharing its pixels,
// palette and colour key, so that converting it converts those rows alone.
Surface Band(SDL_Surface* source, int first, int count) {
    auto* pixels = static_cast<std::uint8_t*>(source->pixels) +
                   static_cast<std::ptrdiff_t>(first) * source->pitch;
    Surface band(SDL_CreateRGBSurfaceWithFormatFrom(pixels, source->w, count,
                                                    source->format->BitsPerPixel, source->pitch,
                                                    source->format->format));
    if (!band)
        return nullptr;
    if (source->format->palette && SDL_SetSurfacePalette(band.get(), source->format->palette) != 0)
        return nullptr;
    Uint32 key = 0;
    if (SDL_GetColorKey(source, &key) == 0)
        SDL_SetColorKey(band.get(), SDL_TRUE, key);
    return band;
}

// The library's reader of that one format: its generic loader guesses the
// format from the bytes whatever the type says, and would hand data that
// only looks like a TGA to any reader it has (ICO, PCX, XCF...).
SDL_Surface* LoadTyped(SDL_RWops* rw, std::string_view type) {
    if (type == "PNG")
        return IMG_LoadPNG_RW(rw);
    if (type == "JPG")
        return IMG_LoadJPG_RW(rw);
    if (type == "BMP")
        return IMG_LoadBMP_RW(rw);
    if (type == "TGA")
        return IMG_LoadTGA_RW(rw);
    return nullptr;
}

} // namespace

std::optional<TmoxImage> DecodeWithSdlImage(std::span<const std::uint8_t> data, const char* type,
                                            int max_side, std::int64_t max_pixels) {
    if (data.size() > INT_MAX)
        return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw)
        return std::nullopt;
    Surface loaded(LoadTyped(rw, type));
    SDL_RWclose(rw);
    if (!loaded || loaded->w <= 0 || loaded->h <= 0 || loaded->w > max_side ||
        loaded->h > max_side || std::int64_t{loaded->w} * loaded->h > max_pixels)
        return std::nullopt;
    if (SDL_LockSurface(loaded.get()) != 0)
        return std::nullopt;
    TmoxImage image(loaded->w, loaded->h);
    bool converted = true;
    for (int first = 0; first < loaded->h && converted; first += kBandRows) {
        const int rows = std::min(kBandRows, loaded->h - first);
        // Converting also turns a colour key (a GIF's or a PNG's transparent
        // colour) into alpha.
        const Surface band = Band(loaded.get(), first, rows);
        const Surface argb(band ? SDL_ConvertSurfaceFormat(band.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                                : nullptr);
        if (!argb || SDL_LockSurface(argb.get()) != 0) {
            converted = false;
            break;
        }
        const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
        for (int y = 0; y < rows; ++y)
            std::memcpy(&image.At(0, first + y),
                        pixels + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                        static_cast<std::size_t>(image.Width) * sizeof(TmoxColor));
        SDL_UnlockSurface(argb.get());
    }
    SDL_UnlockSurface(loaded.get());
    if (!converted)
        return std::nullopt;
    return image;
}

} // namespace lumbrix
