/*
 * Builds small DDS files in memory and checks the pixels that DecodeImage returns for them. A
 * Format describes the pixel layout, Le packs pixel values into bytes, and MakeDds puts a 128-byte
 * header in front of the data; the result goes straight to the decoder, so no file on disk is
 * needed. Expected colours are 32-bit values with alpha in the top byte, then red, green and blue.
 * The last test feeds in short, unsupported and oversized files, which must give no image.
 */
#include "engine/resources/moxDds.h"
#include "engine/resources/moxImageDecoder.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumbrix;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bits of the pixel-format flags word, which MakeDds stores at offset 80.
constexpr std::uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40, kLuminance = 0x20000;

// Stores the low byte first, so 124 at offset 4 becomes 7C 00 00 00. The four bytes must already
// exist in b; nothing is appended.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Block-compressed cases set just flags and fourCC and leave the bit count and masks at zero.
// MakeDds reads exactly four characters from fourCC, so it must point to at least that many.
struct Format {
    std::uint32_t flags = 0;
    const char* fourCC = "\0\0\0\0";
    std::uint32_t bits = 0, red = 0, green = 0, blue = 0, alpha = 0;
};

// The data is appended as given and not compared with width and height, which lets a test declare
// more pixels than it supplies.
Bytes MakeDds(std::uint32_t width, std::uint32_t height, const Format& f, const Bytes& data) {
    Bytes b(128, 0);
    b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
    // The header's own size, without the four magic bytes: 4 + 124 gives the 128 bytes allocated
    // above.
    Put32(b, 4, 124);
    Put32(b, 8, 0x1007); // caps, height, width, pixel format
    Put32(b, 12, height);
    Put32(b, 16, width);
    Put32(b, 76, 32);
    Put32(b, 80, f.flags);
    for (int i = 0; i < 4; ++i)
        b[84 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(f.fourCC[i]);
    Put32(b, 88, f.bits);
    Put32(b, 92, f.red);
    Put32(b, 96, f.green);
    Put32(b, 100, f.blue);
    Put32(b, 104, f.alpha);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Keeps the low bytes of each value, lowest first: 0x123456 with bytes = 3 gives 56 34 12.
Bytes Le(std::initializer_list<std::uint32_t> values, int bytes) {
    Bytes out;
    for (std::uint32_t v : values)
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

TEST(Dds, UncompressedLayoutsByTheirMasks) {
    const Format argb{kRgb | kAlphaPixels, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // Has an alpha mask but not the kAlphaPixels flag. The flag decides, so the zero top byte of
    // 0x00123456 must come out as 0xFF.
    const Format xrgb{kRgb, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const Format bgr24{kRgb, "\0\0\0\0", 24, 0xFF0000, 0xFF00, 0xFF, 0};
    const Format rgb565{kRgb, "\0\0\0\0", 16, 0xF800, 0x07E0, 0x001F, 0};
    // Four-bit channels widen by repeating the digit: 0x8F00 has alpha 8 and red F, which become
    // 0x88 and 0xFF.
    const Format argb4444{kRgb | kAlphaPixels, "\0\0\0\0", 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    const Format lum8{kLuminance, "\0\0\0\0", 8, 0xFF, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes file;
        std::vector<TmoxColor> pixels;
    };
    const Case cases[] = {
        {"A8R8G8B8",
         MakeDds(2, 1, argb, Le({0x80FF0000, 0xFF00FF00}, 4)),
         {0x80FF0000, 0xFF00FF00}},
        {"X8R8G8B8 keeps no alpha",
         MakeDds(2, 1, xrgb, Le({0x00123456, 0x00ABCDEF}, 4)),
         {0xFF123456, 0xFFABCDEF}},
        {"R8G8B8", MakeDds(2, 1, bgr24, Le({0x123456, 0x0000FF}, 3)), {0xFF123456, 0xFF0000FF}},
        {"R5G6B5", MakeDds(2, 1, rgb565, Le({0xF800, 0x07FF}, 2)), {0xFFFF0000, 0xFF00FFFF}},
        {"A4R4G4B4", MakeDds(2, 1, argb4444, Le({0x8F00, 0xF0F0}, 2)), {0x88FF0000, 0xFF00FF00}},
        {"L8", MakeDds(2, 1, lum8, Le({0x40, 0xFF}, 1)), {0xFF404040, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = DecodeImage(c.file);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width, 2);
        ASSERT_EQ(image->Height, 1);
        EXPECT_EQ(image->Pixels, c.pixels);
    }
}

TEST(Dds, BlockCompressedColoursAndAlpha) {
    // Red and blue end points; the sixteen pixels use indices 0, 1, 2, 3 in turn.
    const Bytes red_blue = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // The same colours with the lower value, 0x001F, stored first, which selects the three-colour
    // form of DXT1.
    const Bytes blue_red = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    // The palette steps are thirds of 255: 170 is 0xAA and 85 is 0x55. Each 0xE4 is 11 10 01 00 in
    // binary and is read from the low bits, so a row runs through indices 0, 1, 2, 3.
    const TmoxColor two_thirds_red = 0xFFAA0055, one_third_red = 0xFF5500AA;

    auto dxt1 = DecodeImage(MakeDds(4, 4, {kFourCC, "DXT1"}, red_blue));
    ASSERT_TRUE(dxt1);
    EXPECT_EQ(dxt1->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dxt1->At(1, 0), 0xFF0000FFu);
    EXPECT_EQ(dxt1->At(2, 0), two_thirds_red);
    EXPECT_EQ(dxt1->At(3, 0), one_third_red);
    // The first end point not above the second: a midpoint and transparency.
    dxt1 = DecodeImage(MakeDds(4, 4, {kFourCC, "DXT1"}, blue_red));
    ASSERT_TRUE(dxt1);
    // Index 2 is now the average, 255 / 2 rounded down to 0x7F, and index 3 is fully transparent
    // black.
    EXPECT_EQ(dxt1->At(2, 1), 0xFF7F007Fu);
    EXPECT_EQ(dxt1->At(3, 1), 0u);

    // DXT3: four bits of alpha a pixel, 0x0 to 0xF in turn.
    Bytes dxt3_block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    dxt3_block.insert(dxt3_block.end(), red_blue.begin(), red_blue.end());
    const auto dxt3 = DecodeImage(MakeDds(4, 4, {kFourCC, "DXT3"}, dxt3_block));
    ASSERT_TRUE(dxt3);
    EXPECT_EQ(dxt3->At(0, 0), 0x00FF0000u);
    // The low half of a byte belongs to the earlier pixel: 0x10 gives pixel 0 alpha 0 and pixel 1
    // alpha 1, widened to 0x11.
    EXPECT_EQ(dxt3->At(1, 0), 0x110000FFu);
    EXPECT_EQ(dxt3->At(3, 3), 0xFF000000u | (one_third_red & 0xFFFFFF));

    // DXT5: end points 255 and 0; pixel 0 takes index 0, pixel 1 index 1,
    // pixel 2 index 2 (six sevenths of the way to the first), the rest index 0.
    Bytes dxt5_block = {255, 0, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};
    dxt5_block.insert(dxt5_block.end(), red_blue.begin(), red_blue.end());
    const auto dxt5 = DecodeImage(MakeDds(4, 4, {kFourCC, "DXT5"}, dxt5_block));
    ASSERT_TRUE(dxt5);
    EXPECT_EQ(dxt5->At(0, 0) >> 24, 255u);
    EXPECT_EQ(dxt5->At(1, 0) >> 24, 0u);
    // Indices take three bits each from the low end, so 0x88 holds 0, 1 and, with the next byte's
    // lowest bit, 2. The blend is (6 * 255 + 0) / 7 = 218, rounded down.
    EXPECT_EQ(dxt5->At(2, 0) >> 24, 218u);

    // Sizes that are no multiple of four use the top-left part of the blocks.
    const auto small = DecodeImage(MakeDds(3, 2, {kFourCC, "DXT1"}, red_blue));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width, 3);
    EXPECT_EQ(small->At(2, 1), two_thirds_red);
}

TEST(Dds, DamagedOrUnknownFilesGiveNothing) {
    const Format argb{kRgb | kAlphaPixels, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const Bytes whole = MakeDds(4, 4, argb, Bytes(64, 0xFF));
    // The whole file has 128 + 64 = 192 bytes, so the cuts fall in the header as well as in the
    // pixels.
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(DecodeImage(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)))) << n;
    EXPECT_TRUE(DecodeImage(whole));

    const Bytes block(8, 0);
    EXPECT_FALSE(DecodeImage(MakeDds(8, 4, {kFourCC, "DXT1"}, block))); // one block of two
    EXPECT_FALSE(DecodeImage(MakeDds(4, 4, {kFourCC, "ATI2"}, Bytes(16, 0))));
    // Eight bytes are plenty for one pixel, so the refusal is due to the 12-bit layout and not to
    // missing data.
    EXPECT_FALSE(DecodeImage(MakeDds(1, 1, {kRgb, "\0\0\0\0", 12, 0xF00, 0xF0, 0xF, 0}, block)));
    // The product is 10,000,000,000 pixels, which does not fit in 32 bits; a size check done in
    // that width would see a smaller number.
    EXPECT_FALSE(DecodeDds(MakeDds(100000, 100000, {kFourCC, "DXT1"}, block), kMaxImagePixels));
}

} // namespace
