/*
 * Decodes the top level of a DDS file into ARGB pixels. DecodeDds checks the header and size, then
 * hands the data to DecodeCompressed or DecodeMasked according to the pixel format flags. Both
 * check that enough bytes follow the header before they allocate the image, and both read from
 * just after it, so further mip levels are ignored. Compressed blocks go through an alpha step,
 * where the format has one, and then through DecodeColourBlock, which writes the pixels.
 */
#include "engine/resources/moxDds.h"

#include "base/byteOrder.h"

#include <array>
#include <bit>

namespace lumbrix {
namespace {

constexpr std::size_t kHeaderEnd = 128; // "DDS " and the 124-byte header
constexpr std::uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCC = 0x4, kRgb = 0x40,
                        kLuminance = 0x20000;

std::uint32_t FourCC(const char (&code)[5]) {
    return Le32(reinterpret_cast<const std::uint8_t*>(code));
}

TmoxColor Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The bits of `mask` in `pixel`, widened to 0..255.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask means that the channel is absent. It must leave here, because the shift would be
    // 32 and the division below would be by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // Adding half of max rounds to the nearest value: 16 in a 5-bit channel gives (16 * 255 + 15)
    // / 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
    return static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + max / 2) / max);
}

struct TPixelFormat {
    std::uint32_t Flags, Code, Bits, Red, Green, Blue, Alpha;
};

std::optional<TmoxImage> DecodeMasked(std::span<const std::uint8_t> data, int width, int height,
                                      const TPixelFormat& f) {
    if (f.Bits != 8 && f.Bits != 16 && f.Bits != 24 && f.Bits != 32)
        return std::nullopt;
    const std::size_t bytes = f.Bits / 8;
    const std::size_t row = bytes * static_cast<std::size_t>(width);
    // The caller has already made sure that the data reaches kHeaderEnd, so the subtraction cannot
    // wrap. Dividing by the row size avoids a product that might overflow.
    if ((data.size() - kHeaderEnd) / row < static_cast<std::size_t>(height))
        return std::nullopt;
    // Both a flag and a mask are needed; otherwise pixels are opaque, whatever their spare bits
    // hold.
    const bool has_alpha = (f.Flags & (kAlphaPixels | kAlphaOnly)) != 0 && f.Alpha != 0;
    TmoxImage image(width, height);
    const std::uint8_t* p = data.data() + kHeaderEnd;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += bytes) {
            std::uint32_t v = 0;
            // Pixels are stored low byte first and without alignment, so they are put together
            // byte by byte. This also serves the 3-byte size.
            for (std::size_t k = 0; k < bytes; ++k)
                v |= static_cast<std::uint32_t>(p[k]) << (8 * k);
            const std::uint32_t a = has_alpha ? Channel(v, f.Alpha) : 255;
            TmoxColor& out = image.At(x, y);
            // Alpha-only applies just when no colour flag is set; such pixels are black with the
            // stored alpha.
            if ((f.Flags & kAlphaOnly) != 0 && (f.Flags & (kRgb | kLuminance)) == 0) {
                out = Argb(a, 0, 0, 0);
            } else if ((f.Flags & kLuminance) != 0) {
                // Luminance formats keep their grey mask in the red field.
                const std::uint32_t l = Channel(v, f.Red);
                out = Argb(a, l, l, l);
            } else {
                out = Argb(a, Channel(v, f.Red), Channel(v, f.Green), Channel(v, f.Blue));
            }
        }
    return image;
}

std::array<std::uint32_t, 3> Rgb565(std::uint16_t c) {
    return {Channel(c, 0xF800), Channel(c, 0x07E0), Channel(c, 0x001F)};
}

// One 4 x 4 colour block; `alpha` holds the sixteen alphas of DXT3 and DXT5
// (null for DXT1, whose third colour may stand for transparency).
void DecodeColourBlock(const std::uint8_t* block, const std::uint32_t* alpha, TmoxImage& image,
                       int bx, int by) {
    const auto c0 = static_cast<std::uint16_t>(block[0] | block[1] << 8);
    const auto c1 = static_cast<std::uint16_t>(block[2] | block[3] << 8);
    const auto a = Rgb565(c0), b = Rgb565(c1);
    std::array<TmoxColor, 4> colours{};
    colours[0] = Argb(255, a[0], a[1], a[2]);
    colours[1] = Argb(255, b[0], b[1], b[2]);
    // The order of the two end colours selects the mode in DXT1; with separate alphas the
    // four-colour mode is always used. Pure red and pure blue as ends give (170, 0, 85) and (85,
    // 0, 170) between them.
    if (c0 > c1 || alpha) {
        colours[2] = Argb(255, (2 * a[0] + b[0]) / 3, (2 * a[1] + b[1]) / 3, (2 * a[2] + b[2]) / 3);
        colours[3] = Argb(255, (a[0] + 2 * b[0]) / 3, (a[1] + 2 * b[1]) / 3, (a[2] + 2 * b[2]) / 3);
    } else {
        colours[2] = Argb(255, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
        // Fully transparent black, the third mode's way to cut holes in a DXT1 picture.
        colours[3] = 0;
    }
    const std::uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const int x = bx + i % 4, y = by + i / 4;
        // Blocks are whole even at the right and bottom edges. An image 5 wide has two blocks
        // across, and columns 5 to 7 of the second are dropped.
        if (x >= image.Width || y >= image.Height)
            continue;
        // Two bits a pixel, the lowest pair for the top left one, then row by row.
        TmoxColor c = colours[(indices >> (2 * i)) & 3];
        if (alpha)
            c = (c & 0xFFFFFF) | alpha[i] << 24;
        image.At(x, y) = c;
    }
}

void ExplicitAlpha(const std::uint8_t* block, std::uint32_t* alpha) {
    // Four bits a pixel, low half of each byte first. Multiplying by 17 spreads 0..15 evenly over
    // 0..255: 8 becomes 136 and 15 becomes 255.
    for (int i = 0; i < 16; ++i)
        alpha[i] = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
}

void InterpolatedAlpha(const std::uint8_t* block, std::uint32_t* alpha) {
    const std::uint32_t a0 = block[0], a1 = block[1];
    std::array<std::uint32_t, 8> values{a0, a1};
    // The order of the ends selects the table: six steps between them, or four steps plus fixed 0
    // and 255. With ends 255 and 0, the first step is 6 * 255 / 7 = 218.
    if (a0 > a1) {
        for (std::uint32_t k = 1; k < 7; ++k)
            values[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        for (std::uint32_t k = 1; k < 5; ++k)
            values[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The sixteen 3-bit indices fill 48 bits and cross byte borders, so all six bytes are gathered
    // before any index is taken.
    std::uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= static_cast<std::uint64_t>(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        alpha[i] = values[(bits >> (3 * i)) & 7];
}

std::optional<TmoxImage> DecodeCompressed(std::span<const std::uint8_t> data, int width, int height,
                                          std::uint32_t code) {
    int kind = 0;
    if (code == FourCC("DXT1"))
        kind = 1;
    else if (code == FourCC("DXT2") || code == FourCC("DXT3"))
        kind = 3;
    else if (code == FourCC("DXT4") || code == FourCC("DXT5"))
        kind = 5;
    else
        return std::nullopt;
    const std::size_t block_size = kind == 1 ? 8 : 16;
    const std::size_t across = (static_cast<std::size_t>(width) + 3) / 4;
    const std::size_t down = (static_cast<std::size_t>(height) + 3) / 4;
    // Dividing twice asks whether across * down blocks fit without forming that product. A partly
    // present last block counts as missing.
    if ((data.size() - kHeaderEnd) / block_size / across < down)
        return std::nullopt;
    TmoxImage image(width, height);
    const std::uint8_t* p = data.data() + kHeaderEnd;
    std::array<std::uint32_t, 16> alpha{};
    for (std::size_t by = 0; by < down; ++by)
        for (std::size_t bx = 0; bx < across; ++bx, p += block_size) {
            if (kind == 3)
                ExplicitAlpha(p, alpha.data());
            else if (kind == 5)
                InterpolatedAlpha(p, alpha.data());
            // In the 16-byte formats the alpha half comes first and the colour half 8 bytes later.
            DecodeColourBlock(kind == 1 ? p : p + 8, kind == 1 ? nullptr : alpha.data(), image,
                              static_cast<int>(bx * 4), static_cast<int>(by * 4));
        }
    return image;
}

} // namespace

std::optional<TmoxImage> DecodeDds(std::span<const std::uint8_t> data, std::int64_t max_pixels) {
    // The length test must come first: every fixed offset read below lies within these 128 bytes.
    if (data.size() < kHeaderEnd || Le32(data.data()) != FourCC("DDS ") ||
        Le32(data.data() + 4) != 124)
        return std::nullopt;
    const std::uint32_t height = Le32(data.data() + 12), width = Le32(data.data() + 16);
    // Limiting each side to INT32_MAX keeps the later casts to int exact and the 64-bit product
    // free of overflow.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
        static_cast<std::int64_t>(width) * height > max_pixels)
        return std::nullopt;
    const std::uint8_t* pf = data.data() + 76;
    const TPixelFormat format{Le32(pf + 4),  Le32(pf + 8),  Le32(pf + 12), Le32(pf + 16),
                              Le32(pf + 20), Le32(pf + 24), Le32(pf + 28)};
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if ((format.Flags & kFourCC) != 0)
        return DecodeCompressed(data, w, h, format.Code);
    return DecodeMasked(data, w, h, format);
}

} // namespace lumbrix
