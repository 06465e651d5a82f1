/*
 * Checks image decoding from bytes in memory for PNG, BMP, TGA, JPEG and GIF, mostly with pictures
 * built on the spot by the helpers of imageBuilder.h and gifFiles.h. ReadImageInfo is asked for
 * format and size, DecodeImage for the pixels, and the two are compared with what went into the
 * file. Pixels are 32-bit values with alpha on top, stored row by row from the top left. Other
 * tests patch size fields or cut files short, to see that sizes are checked before large buffers
 * are needed and that a broken file gives no image.
 */
#include "engine/gifFiles.h"
#include "engine/imageBuilder.h"
#include "engine/platform/moxSdlImage.h"
#include "engine/resources/moxImageDecoder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

std::uint32_t PixelAt(const TmoxImage& image, int x, int y) {
    return image.At(x, y);
}

// A file that can't be opened gives an empty result and no error, which is why the caller asserts
// that the bytes are not empty.
ImageBytes ReadData(const char* name) {
    std::ifstream in(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tests/data/engine" / name,
                     std::ios::binary);
    return ImageBytes(std::istreambuf_iterator<char>(in), {});
}

// Red, green, blue and half-transparent white in a 3 x 2 image.
const std::vector<std::uint32_t> kQuarters = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                              0x80FFFFFF, 0xFF000000, 0xFF123456};

TEST(ImageDecoder, DecodesEachFormatTopRowFirst) {
    struct Case {
        const char* what;
        ImageBytes file;
        TmoxImageFormat format;
        // False for the format that is expected to come back fully opaque; the alpha put into the
        // file is then ignored.
        bool alpha;
    };
    const Case cases[] = {
        {"png", MakePng(3, 2, kQuarters), TmoxImageFormat::Png, true},
        {"bmp", MakeBmp(3, 2, kQuarters), TmoxImageFormat::Bmp, false},
        {"tga", MakeTga(3, 2, kQuarters), TmoxImageFormat::Tga, true},
    };
    for (const Case& c : cases) {
        const auto info = ReadImageInfo(c.file);
        ASSERT_TRUE(info) << c.what;
        EXPECT_EQ(info->Format, c.format) << c.what;
        EXPECT_EQ(info->Width, 3) << c.what;
        EXPECT_EQ(info->Height, 2) << c.what;
        const auto image = DecodeImage(c.file);
        ASSERT_TRUE(image) << c.what;
        ASSERT_EQ(image->Width, 3);
        ASSERT_EQ(image->Height, 2);
        for (int i = 0; i < 6; ++i) {
            // For the BMP, the half-transparent 0x80FFFFFF at index 3 is expected as 0xFFFFFFFF.
            std::uint32_t want = kQuarters[static_cast<std::size_t>(i)];
            if (!c.alpha)
                want |= 0xFF000000;
            // Index 3 is x 0, y 1, the start of the second row, so a picture decoded upside down
            // fails here.
            EXPECT_EQ(PixelAt(*image, i % 3, i / 3), want) << c.what << " pixel " << i;
        }
    }
}

TEST(ImageDecoder, DecodesJpegAndGif) {
    const ImageBytes jpeg = ReadData("halves.jpg");
    ASSERT_FALSE(jpeg.empty());
    const auto info = ReadImageInfo(jpeg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Format, TmoxImageFormat::Jpeg);
    EXPECT_EQ(info->Width, 16);
    EXPECT_EQ(info->Height, 8);
    const auto image = DecodeImage(jpeg);
    ASSERT_TRUE(image);
    // Both points lie well away from the middle of the 16-pixel row, where JPEG would blur the two
    // colours into each other.
    const std::uint32_t left = PixelAt(*image, 2, 4), right = PixelAt(*image, 13, 4);
    EXPECT_GT((left >> 16) & 0xFF, 200u) << std::hex << left; // red, within JPEG's loss
    EXPECT_LT(left & 0xFF, 60u) << std::hex << left;
    EXPECT_GT(right & 0xFF, 200u) << std::hex << right; // blue
    EXPECT_LT((right >> 16) & 0xFF, 60u) << std::hex << right;

    struct Case {
        ImageBytes file;
        // A pixel equal to key turns transparent. Only an exact match counts: with key 0xFFFF00FF
        // the colour FF00FE stays as it is, and with key 0 magenta stays too.
        std::uint32_t key, pixel;
    };
    const Case gifs[] = {
        {MakeOnePixelGif(0x10, 0x20, 0x30, false), 0, 0xFF102030},
        {MakeOnePixelGif(0x10, 0x20, 0x30, true), 0, 0x00000000},
        {MakeOnePixelGif(0xFF, 0x00, 0xFF, false), 0xFFFF00FF, 0x00000000},
        {MakeOnePixelGif(0xFF, 0x00, 0xFF, false), 0, 0xFFFF00FF}, // magenta is a colour in a picture
        {MakeOnePixelGif(0xFF, 0x00, 0xFE, false), 0xFFFF00FF, 0xFFFF00FE},
    };
    for (const Case& c : gifs) {
        const auto gif = DecodeImage(c.file, c.key);
        ASSERT_TRUE(gif);
        // When transparency is expected only the alpha byte is compared, as the colour under a
        // transparent pixel does not matter.
        EXPECT_EQ(PixelAt(*gif, 0, 0) & (c.pixel >> 24 ? 0xFFFFFFFF : 0xFF000000), c.pixel);
    }
}

TEST(ImageDecoder, AGifsFirstImageLiesOnItsCanvas) {
    // A 2 x 2 green image at (1, 2) on a 4 x 5 canvas, after an extension.
    const TBytes gif = MakeGif(4, 5, {Fill(1, 2, 2, 2, kGreen)});
    const auto info = ReadImageInfo(gif);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Width, 4);
    EXPECT_EQ(info->Height, 5);
    const auto image = DecodeImage(gif);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width, 4);
    ASSERT_EQ(image->Height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 2 && y <= 3;
            EXPECT_EQ(PixelAt(*image, x, y), inside ? kRgbGreen : kClear) << x << "," << y;
        }

    // A tiny canvas whose image claims to be enormous is refused unread.
    TBytes huge = MakeGif(1, 1, {Fill(0, 0, 1, 1, kGreen)});
    // 0x2C starts an image descriptor. The search begins 37 bytes in, behind the 13 bytes of
    // signature and screen descriptor, so that an equal byte further forward is not taken for it.
    const auto descriptor = std::find(huge.begin() + 13 + 24, huge.end(), 0x2C);
    ASSERT_NE(descriptor, huge.end());
    const auto at = static_cast<std::size_t>(descriptor - huge.begin());
    // Behind the 0x2C come left and top, two bytes each, then width at +5 and height at +7, low
    // byte first: FF B3 is 0xB3FF.
    huge[at + 5] = 0xFF, huge[at + 6] = 0xB3; // 46079 wide
    huge[at + 7] = 0xFF, huge[at + 8] = 0xB3; // and high
    EXPECT_FALSE(DecodeImage(huge));
}

TEST(ImageDecoder, AGifShowsItsFirstFrameOnly) {
    const TBytes gif = MakeGif(3, 2, {Fill(0, 0, 3, 2, kRed), Fill(0, 0, 3, 2, kBlue)});
    const auto image = DecodeImage(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixels, std::vector<std::uint32_t>(6, kRgbRed));
    // Frames after the first are not read: damage there does not matter.
    TBytes cut = gif;
    // Six bytes come off the end, which damages the second frame and leaves the first one whole.
    cut.resize(cut.size() - 6);
    EXPECT_TRUE(DecodeImage(cut));
}

// A 2 x 3 canvas whose first image declares 65336 x 11776 pixels (the sizes
// a fuzzed GIF once made SDL_image allocate gigabytes for; kept with
// fuzz/regressions/image/).
TEST(ImageDecoder, AGifFrameBeyondTheBoundIsRefusedUnread) {
    // The canvas stays at 2 x 3, so checking the canvas alone would let this file through; the
    // frame's own size has to be checked as well.
    TBytes gif = MakeGif(2, 3, {Fill(0, 0, 2, 3, kGreen)});
    const auto descriptor = std::find(gif.begin() + 13 + 24, gif.end(), 0x2C);
    ASSERT_NE(descriptor, gif.end());
    const auto at = static_cast<std::size_t>(descriptor - gif.begin());
    gif[at + 5] = 0x38, gif[at + 6] = 0xFF; // 65336 wide
    gif[at + 7] = 0x00, gif[at + 8] = 0x2E; // 11776 high
    EXPECT_FALSE(DecodeImage(gif));
}

TEST(ImageDecoder, PicturesTallerThanABandConvertEveryRow) {
    // 3 x 150: more rows than one band of the conversion, each row its own colour.
    const auto rows = Pixels(3, 150, [](int x, int y) {
        // Rows alternate between half and full alpha and carry y in the green byte, so x 2 in row
        // 5 is 0x80000502. A row that is skipped, repeated or swapped changes the result.
        return (y % 2 ? 0x80000000u : 0xFF000000u) | static_cast<std::uint32_t>(y << 8 | x);
    });
    const auto png = DecodeImage(MakePng(3, 150, rows));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Pixels, rows);
    const auto bmp = DecodeImage(MakeBmp(3, 150, rows));
    ASSERT_TRUE(bmp);
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(bmp->Pixels[i], rows[i] | 0xFF000000u) << i;
}

TEST(ImageDecoder, TheLibrarysSizeIsCheckedBeforeConverting) {
    const ImageBytes png = MakePng(8, 4, std::vector<std::uint32_t>(32, 0xFF00FF00));
    // The picture has 8 x 4 = 32 pixels. The last two arguments limit the longer side and the
    // pixel count, and both limits are inclusive: 8 and 32 pass, while 31 pixels or a side of 7 is
    // refused.
    EXPECT_TRUE(DecodeWithSdlImage(png, "PNG", 8, 32));
    EXPECT_FALSE(DecodeWithSdlImage(png, "PNG", 8, 31));
    EXPECT_FALSE(DecodeWithSdlImage(png, "PNG", 7, 32));
}

TEST(ImageDecoder, RefusesWhatIsNoImageOrTooLarge) {
    ImageBytes huge = MakePng(1, 1, {0xFFFFFFFF});
    // A PNG stores its width at bytes 16 to 19, high byte first. The last byte is already 1, so
    // the field reads 00 01 00 01.
    huge[16] = 0x00, huge[17] = 0x01; // width 65537
    ImageBytes wide = MakePng(1, 1, {0xFFFFFFFF});
    wide[17] = 0x00, wide[18] = 0x40; // 16384 x 1: within the limits, but not the real data
    ImageBytes area = MakeTga(1, 1, {0});
    // TGA sizes are two bytes each, low byte first, so 00 40 is 0x4000. Together the sides ask for
    // 268,435,456 pixels from a file that holds one.
    area[12] = 0x00, area[13] = 0x40, area[14] = 0x00, area[15] = 0x40; // 16384 x 16384
    ImageBytes cut = MakePng(4, 4, Pixels(4, 4, [](int, int) { return 0xFF00FF00u; }));
    cut.resize(cut.size() / 2);
    const std::string text = "just some text, not an image";
    // Just the first 20 bytes of a DDS header, with height 8 at offset 12 and width 16 at offset
    // 16.
    const ImageBytes dds = {'D', 'D', 'S', ' ', 124, 0, 0,  0, 7, 0x10,
                            0,   0,   8,   0,   0,   0, 16, 0, 0, 0};

    for (const ImageBytes& bad : {huge, wide, area, cut, ImageBytes(text.begin(), text.end()),
                                  ImageBytes{}, ImageBytes{0x89, 'P'}, dds})
        EXPECT_FALSE(DecodeImage(bad));
    // Format and size can be read from a header that is too short to decode, so success here does
    // not promise that DecodeImage will succeed.
    EXPECT_EQ(ReadImageInfo(dds)->Format, TmoxImageFormat::Dds);
    EXPECT_EQ(ReadImageInfo(dds)->Width, 16);
    EXPECT_FALSE(ReadImageInfo(ImageBytes(text.begin(), text.end())));
}

TEST(ImageDecoder, EveryTruncationOfAPngIsHandled) {
    const ImageBytes png = MakePng(8, 8, Pixels(8, 8, [](int x, int y) {
                                       // The largest value is 7 * 30 + 7 = 217, so the pattern
                                       // stays inside the blue byte.
                                       return 0xFF000000u | static_cast<std::uint32_t>(x * 30 + y);
                                   }));
    for (std::size_t n = 0; n < png.size(); ++n) {
        const ImageBytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(n));
        const auto image = DecodeImage(cut);
        // Either outcome is accepted, since a cut may take away only bytes that follow the pixel
        // data. An image that does come back must have its full size.
        if (image) {
            EXPECT_EQ(image->Width, 8);
            EXPECT_EQ(image->Pixels.size(), 8u * 8);
        }
    }
}

} // namespace
