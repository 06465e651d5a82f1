/*
 * Turns an image's pixels into the bytes of a PNG file. EncodePng wraps the pixels in an SDL
 * surface without copying them and hands SDL_image a hand-made SDL_RWops. The Stream functions are
 * its callbacks: they reach the output vector through the VectorStream stored in the RWops, so
 * both must outlive the encoder's call.
 */
#include "engine/platform/moxPngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <memory>

namespace lumbrix {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL has no growing memory stream, so the encoder writes through this one.
struct VectorStream {
    std::vector<std::uint8_t>* Out;
    std::size_t Pos = 0;
};

VectorStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<VectorStream*>(rw->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* rw) {
    return static_cast<Sint64>(StreamOf(rw).Out->size());
}

// RW_SEEK_SET keeps the base of 0. A target past the end is allowed: with 10 bytes held, seeking
// to 15 and writing 4 gives 19 bytes, the gap filled with zeros by resize.
Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    VectorStream& s = StreamOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = static_cast<Sint64>(s.Pos);
    else if (whence == RW_SEEK_END)
        base = static_cast<Sint64>(s.Out->size());
    const Sint64 target = base + offset;
    if (target < 0)
        return SDL_SetError("seek before the start");
    s.Pos = static_cast<std::size_t>(target);
    return target;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Before the end it overwrites in place. The result counts items, not bytes, as SDL expects.
size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    VectorStream& s = StreamOf(rw);
    const std::size_t bytes = size * count;
    if (s.Pos + bytes > s.Out->size())
        s.Out->resize(s.Pos + bytes);
    if (bytes > 0)
        std::memcpy(s.Out->data() + s.Pos, data, bytes);
    s.Pos += bytes;
    return count;
}

int StreamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const TmoxImage& image) {
    // The pixel count must match the size, or SDL would read past the vector.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        return std::nullopt;
    // The surface only borrows the pixels; SDL does not write through it here.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(image.Pixels.data()), image.Width, image.Height, 32,
        image.Width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    VectorStream stream{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return std::nullopt;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    // The 1 has the encoder close rw, which frees it in StreamClose; it must not be freed again
    // here.
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0 || out.empty())
        return std::nullopt;
    return out;
}

} // namespace lumbrix
