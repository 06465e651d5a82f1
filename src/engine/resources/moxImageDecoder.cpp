/*
 * Recognises an image by its leading bytes, reads its size from the header and decodes it with the
 * reader for its format. ReadImageInfo does the first two without touching the pixels; DecodeImage
 * calls it first, refuses sizes beyond the limits, and only then picks the DDS, GIF or SDL
 * decoder. The colour key is applied last, alike for all formats.
 */
#include "engine/resources/moxImageDecoder.h"

#include "base/byteOrder.h"
#include "engine/gif/moxGif.h"
#include "engine/platform/moxSdlImage.h"
#include "engine/resources/moxDds.h"

#include <cstring>

namespace lumbrix {
namespace {

bool StartsWith(std::span<const std::uint8_t> data, const char* magic, std::size_t size) {
    return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
}

std::optional<TmoxImageInfo> Make(TmoxImageFormat format, std::int64_t width, std::int64_t height) {
    // The parameters are 64-bit so that an unsigned 32-bit header field above INT32_MAX arrives as
    // a large number and is refused, not turned negative by a cast.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return TmoxImageInfo{format, static_cast<int>(width), static_cast<int>(height)};
}

bool WithinLimits(std::int64_t width, std::int64_t height) {
    return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
}

// Walks the marker segments after the two-byte start marker until a frame header gives the size.
// Thumbnails inside application segments are jumped over with their segment, so their sizes are
// not mistaken for the picture's.
std::optional<TmoxImageInfo> JpegInfo(std::span<const std::uint8_t> d) {
    std::size_t i = 2;
    while (i + 1 < d.size()) {
        if (d[i] != 0xFF)
            return std::nullopt;
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (i < d.size() && d[i] == 0xFF)
            ++i;
        if (i >= d.size())
            break;
        const std::uint8_t marker = d[i++];
        // These markers stand alone, with no length field to skip.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || marker == 0xDA || i + 2 > d.size())
            break; // image data or the end before any frame header
        const std::size_t length = Be16(&d[i]);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return std::nullopt;
        // 0xC4, 0xC8 and 0xCC lie in the range of the frame markers but do not start a frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 7 > d.size())
                return std::nullopt;
            // Length, one precision byte, height, then width: 00 11 08 01 E0 02 80 reads as 640
            // wide and 480 high.
            return Make(TmoxImageFormat::Jpeg, Be16(&d[i + 5]), Be16(&d[i + 3]));
        }
        i += length;
    }
    return std::nullopt;
}

// TGA has no signature at its start, so the header is judged by whether its map type, image type
// and depth are plausible. Other data can pass by chance, which is why ReadImageInfo tries this
// last.
std::optional<TmoxImageInfo> TgaInfo(std::span<const std::uint8_t> d) {
    if (d.size() < 18)
        return std::nullopt;
    const std::uint8_t map_type = d[1], type = d[2], bpp = d[16];
    const bool type_ok =
        type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool bpp_ok = bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
    if (map_type > 1 || !type_ok || !bpp_ok)
        return std::nullopt;
    return Make(TmoxImageFormat::Tga, Le16(&d[12]), Le16(&d[14]));
}

const char* SdlType(TmoxImageFormat format) {
    switch (format) {
    case TmoxImageFormat::Png:
        return "PNG";
    case TmoxImageFormat::Jpeg:
        return "JPG";
    case TmoxImageFormat::Bmp:
        return "BMP";
    case TmoxImageFormat::Tga:
        return "TGA";
    case TmoxImageFormat::Gif: // giflib's: SDL_image's reader fails on damaged files
    case TmoxImageFormat::Dds:
        break;
    }
    return nullptr;
}

} // namespace

std::optional<TmoxImageInfo> ReadImageInfo(std::span<const std::uint8_t> d) {
    if (StartsWith(d, "\x89PNG\r\n\x1A\n", 8)) {
        // The size can be read at fixed offsets only if IHDR is the first chunk, as PNG requires.
        if (d.size() < 24 || std::memcmp(&d[12], "IHDR", 4) != 0)
            return std::nullopt;
        return Make(TmoxImageFormat::Png, Be32(&d[16]), Be32(&d[20]));
    }
    if (StartsWith(d, "\xFF\xD8\xFF", 3))
        return JpegInfo(d);
    if (StartsWith(d, "GIF87a", 6) || StartsWith(d, "GIF89a", 6)) {
        if (d.size() < 10)
            return std::nullopt;
        return Make(TmoxImageFormat::Gif, Le16(&d[6]), Le16(&d[8]));
    }
    if (StartsWith(d, "BM", 2)) {
        if (d.size() < 26)
            return std::nullopt;
        if (Le32(&d[14]) == 12) // the old OS/2 header has 16-bit sizes
            return Make(TmoxImageFormat::Bmp, Le16(&d[18]), Le16(&d[20]));
        const auto height = static_cast<std::int32_t>(Le32(&d[22]));
        // A negative height marks rows stored top to bottom; its magnitude is the size. It is
        // widened before negation because -2147483648 has no positive counterpart in 32 bits. A
        // negative width is refused by Make.
        return Make(TmoxImageFormat::Bmp, static_cast<std::int32_t>(Le32(&d[18])),
                    height < 0 ? -static_cast<std::int64_t>(height) : height);
    }
    if (StartsWith(d, "DDS ", 4)) {
        if (d.size() < 20)
            return std::nullopt;
        // DDS stores the height before the width.
        return Make(TmoxImageFormat::Dds, Le32(&d[16]), Le32(&d[12]));
    }
    return TgaInfo(d);
}

namespace {

// PNG, JPEG, BMP and TGA through the platform's image library.
std::optional<TmoxImage> DecodeWithSdl(std::span<const std::uint8_t> data,
                                       const TmoxImageInfo& info) {
    const char* type = SdlType(info.Format);
    if (!type)
        return std::nullopt;
    return DecodeWithSdlImage(data, type, kMaxImageSide, kMaxImagePixels);
}

} // namespace

std::optional<TmoxImage> DecodeImage(std::span<const std::uint8_t> data, TmoxColor color_key) {
    const std::optional<TmoxImageInfo> info = ReadImageInfo(data);
    // The declared size is checked before any decoder runs, so a small file that claims a huge
    // picture costs no pixel memory.
    if (!info || !WithinLimits(info->Width, info->Height) || data.size() > INT32_MAX)
        return std::nullopt;
    std::optional<TmoxImage> image;
    switch (info->Format) {
    case TmoxImageFormat::Dds:
        image = DecodeDds(data, kMaxImagePixels);
        break;
    case TmoxImageFormat::Gif:
        image = DecodeGifPicture(data, static_cast<std::size_t>(kMaxImagePixels));
        break;
    default:
        image = DecodeWithSdl(data, *info);
        break;
    }
    // The comparison covers alpha too: a key of 0xFFFF00FF clears opaque magenta but leaves
    // half-transparent magenta alone. Matching is exact, so shades altered by JPEG compression
    // stay.
    if (image && color_key != 0)
        for (TmoxColor& p : image->Pixels)
            if (p == color_key)
                p = 0;
    return image;
}

} // namespace lumbrix
