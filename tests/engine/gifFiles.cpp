/*
 * Builds GIF files in memory with giflib's encoder. MakeGif opens an encoder whose output goes
 * through WriteGif into a byte vector, then writes the screen, the frames and the trailer in the
 * order the format demands. MakeOnePixelGif and Fill prepare the frames and palettes that are fed
 * to it.
 */
#include "engine/gifFiles.h"

#include <stdexcept>
#include <utility>

namespace lumbrix::test {

namespace {

// giflib compares the returned count with the one it asked for and takes a smaller one as a write
// error, so the full length is returned.
int WriteGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<TBytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

} // namespace

TBytes MakeGif(int width, int height, const std::vector<TTestFrame>& frames,
               const std::vector<TArgb>& palette) {
    // The order must match the enum of colour indices in the header, since frames refer to colours
    // by position.
    std::vector<GifColorType> colours = {{0, 0, 0},       {255, 0, 0},   {0, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {255, 255, 255},
                                         {128, 128, 128}, {64, 64, 64}};
    if (!palette.empty()) {
        colours.clear();
        for (const TArgb rgb : palette)
            colours.push_back({static_cast<GifByteType>(rgb >> 16),
                               static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)});
    }
    // The smallest number of bits that can index the table: 8 colours give 3, 2 give 1.
    int depth = 1;
    while ((1 << depth) < static_cast<int>(colours.size()))
        ++depth;
    TBytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteGif, &error);
    if (!gif) {
        throw std::runtime_error("EGifOpen");
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // Must come before the screen descriptor, because that call writes the signature with the
    // version in it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, depth, 0, map);
    for (const TTestFrame& f : frames) {
        // A control extension applies to the image that follows it, so it is written before the
        // descriptor. The null colour map there makes the frame use the global table.
        GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
        // EGifPutLine takes a non-const pointer, so it gets a copy and not the caller's frame.
        TBytes pixels = f.pixels;
        if (f.interlace) {
            // The encoder writes rows as given: hand them over in pass order.
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                // With a height of 10 the four passes take rows 0 8, then 4, then 2 6, then 1 3 5
                // 7 9.
                for (int y = start; y < f.height; y += step) {
                    EGifPutLine(gif, pixels.data() + y * f.width, f.width);
                }
            }
        } else {
            EGifPutLine(gif, pixels.data(), f.width * f.height);
        }
    }
    // Closing writes the trailer and frees the encoder, so the bytes are complete only after this
    // call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

TBytes MakeOnePixelGif(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool transparent) {
    TTestFrame pixel = Fill(0, 0, 1, 1, 0);
    if (transparent)
        pixel.transparent = 0;
    const TArgb rgb = TArgb{r} << 16 | TArgb{g} << 8 | b;
    // The white second entry is never drawn; it brings the table up to two colours, a power of
    // two.
    return MakeGif(1, 1, {pixel}, {rgb, 0xFFFFFF});
}

TTestFrame Fill(int left, int top, int width, int height, std::uint8_t colour) {
    TTestFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<std::size_t>(width * height), colour);
    return f;
}

} // namespace lumbrix::test
