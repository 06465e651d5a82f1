#include "engine/fontTestData.h"
#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/resources/moxImageDecoder.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace lumbrix;

namespace {

TfgLetter Box(int w, int h, std::uint8_t code = 65) {
    TfgLetter letter;
    letter.Code = code;
    letter.Image = TmoxImage(w, h, 0xFFFFFFFF);
    return letter;
}

TEST(FontPacker, GrowsSquareThenTall) {
    int w = 64, h = 64;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        GrowAtlas(w, h);
        seen.emplace_back(w, h);
    }
    const std::vector<std::pair<int, int>> expected{{64, 128},  {128, 128}, {128, 256},
                                                    {256, 256}, {256, 512}, {512, 512}};
    EXPECT_EQ(seen, expected);
}

TEST(FontPacker, StartsFromTheSmallestAtlasThatHoldsTheArea) {
    struct Case {
        std::vector<std::pair<int, int>> boxes;
        int width, height;
    };
    const Case cases[] = {
        {{}, 64, 64},
        {{{10, 10}}, 64, 64},
        {{{62 - 2, 62 - 2}}, 64, 64}, // the cell fills the usable 62 by 62 exactly
        {{{61, 10}}, 128, 128},       // one pixel too wide for 64: 64 by 128 fails too
        {{{30, 30}, {30, 30}, {30, 30}, {30, 30}, {30, 30}}, 128, 128},
        {{{100, 2000}}, 1024, 2048}, // failed tries grow the atlas until the cell fits
    };
    for (const auto& c : cases) {
        TfgFont font;
        for (const auto& [w, h] : c.boxes)
            font.Letters.push_back(Box(w, h));
        ASSERT_TRUE(PackLetters(font));
        EXPECT_EQ(font.AtlasWidth, c.width) << c.boxes.size();
        EXPECT_EQ(font.AtlasHeight, c.height) << c.boxes.size();
    }
}

TEST(FontPacker, FailsBeyond2048) {
    TfgFont too_wide;
    too_wide.Letters.push_back(Box(2045, 4)); // its cell needs 2047 of the 2046 usable pixels
    EXPECT_FALSE(PackLetters(too_wide));
    TfgFont too_many;
    for (int i = 0; i < 5; ++i)
        too_many.Letters.push_back(Box(1000, 1000));
    EXPECT_FALSE(PackLetters(too_many));
}

// Every letter lies inside the atlas with a clear pixel on every side, and
// no two letters (with their borders) meet.
void ExpectBordered(const TfgFont& font) {
    std::vector<int> owner(static_cast<std::size_t>(font.AtlasWidth) * font.AtlasHeight, -1);
    for (std::size_t i = 0; i < font.Letters.size(); ++i) {
        const auto& l = font.Letters[i];
        ASSERT_GE(l.TX, 1);
        ASSERT_GE(l.TY, 1);
        ASSERT_LE(l.TX + l.Image.Width + 1, font.AtlasWidth);
        ASSERT_LE(l.TY + l.Image.Height + 1, font.AtlasHeight);
        for (int y = l.TY; y < l.TY + l.Image.Height; ++y)
            for (int x = l.TX; x < l.TX + l.Image.Width; ++x) {
                int& cell = owner[static_cast<std::size_t>(y) * font.AtlasWidth + x];
                ASSERT_EQ(cell, -1) << "letters " << cell << " and " << i << " overlap";
                cell = static_cast<int>(i);
            }
    }
    for (std::size_t i = 0; i < font.Letters.size(); ++i) {
        const auto& l = font.Letters[i];
        for (int y = l.TY - 1; y <= l.TY + l.Image.Height; ++y)
            for (int x = l.TX - 1; x <= l.TX + l.Image.Width; ++x) {
                const int cell = owner[static_cast<std::size_t>(y) * font.AtlasWidth + x];
                ASSERT_TRUE(cell == -1 || cell == static_cast<int>(i))
                    << "letter " << i << " touches letter " << cell;
            }
    }
}

TEST(FontPacker, KeepsABorderRoundEveryLetterLargestFirst) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 40);
    TfgFont font;
    for (int i = 0; i < 223; ++i)
        font.Letters.push_back(Box(side(random), side(random), static_cast<std::uint8_t>(33 + i)));
    ASSERT_TRUE(PackLetters(font));
    ExpectBordered(font);
    for (std::size_t i = 1; i < font.Letters.size(); ++i) {
        const auto key = [](const TfgLetter& l) { return std::max(l.Image.Width, l.Image.Height); };
        EXPECT_GE(key(font.Letters[i - 1]), key(font.Letters[i]));
    }
    BuildAtlas(font);
    // Every border pixel stays transparent in the atlas.
    for (const auto& l : font.Letters) {
        EXPECT_EQ(font.Atlas.At(l.TX - 1, l.TY - 1), 0u);
        EXPECT_EQ(font.Atlas.At(l.TX + l.Image.Width, l.TY + l.Image.Height), 0u);
        EXPECT_EQ(font.Atlas.At(l.TX, l.TY), 0xFFFFFFFFu);
    }
}

class Rasteriser : public ::testing::Test {
protected:
    void SetUp() override {
        sans_ = fonttest::SansBytes();
        if (sans_.empty())
            GTEST_SKIP() << "no lumbrix.pak in the build folder";
    }

    static std::map<int, const TfgLetter*> ByCode(const TfgFont& font) {
        std::map<int, const TfgLetter*> map;
        for (const auto& l : font.Letters)
            map[l.Code] = &l;
        return map;
    }

    std::vector<std::uint8_t> sans_;
};

TEST_F(Rasteriser, CropsEachGlyphWithAClearColumnLeftAndRowBelow) {
    const TmoxFontParams params{16, 0.6, 0.4, 0x626262};
    const TfgFont font = RasteriseFont(sans_, params);
    EXPECT_EQ(font.Name, "PT Sans Regular");
    EXPECT_EQ(font.Size, 16);
    EXPECT_GT(font.Space, 0);
    ASSERT_GT(font.Letters.size(), 150u);
    int line_height = 0;
    for (const auto& l : font.Letters) {
        SCOPED_TRACE(int{l.Code});
        const auto& img = l.Image;
        ASSERT_GE(img.Width, 2);
        ASSERT_GE(img.Height, 2);
        const auto alpha = [&](int x, int y) { return img.At(x, y) >> 24; };
        bool ink_top = false, ink_right = false;
        for (int y = 0; y < img.Height; ++y) {
            EXPECT_EQ(alpha(0, y), 0u);
            ink_right = ink_right || alpha(img.Width - 1, y) > 0;
        }
        for (int x = 0; x < img.Width; ++x) {
            EXPECT_EQ(alpha(x, img.Height - 1), 0u);
            ink_top = ink_top || alpha(x, 0) > 0;
        }
        EXPECT_TRUE(ink_top);
        EXPECT_TRUE(ink_right);
        // Clear pixels keep the background colour, as anti-aliased edges blend towards it.
        EXPECT_EQ(img.At(0, 0), 0x00626262u);
        line_height = std::max(line_height, img.Height + l.SY);
        EXPECT_GT(l.Adv, 0);
    }
    EXPECT_EQ(font.LineHeight, line_height);
    const auto letters = ByCode(font);
    // The baseline is the same for every glyph: "x" and "H" sit on it, "p" hangs below it.
    const auto bottom = [&](char c) {
        const TfgLetter* l = letters.at(static_cast<unsigned char>(c));
        return l->SY + l->Image.Height;
    };
    EXPECT_EQ(bottom('x'), bottom('H'));
    EXPECT_GT(bottom('p'), bottom('x') + 2);
    EXPECT_LT(letters.at('H')->SY, letters.at('x')->SY);
}

TEST_F(Rasteriser, MapsCp1251ThroughUnicodeForCyrillicFaces) {
    const TfgFont font = RasteriseFont(sans_, {16, 0.6, 0.0, 0x626262});
    const auto letters = ByCode(font);
    // Cyrillic "А", "а", "о" share their outlines with the Latin letters; read as
    // Latin-1 the bytes would be accented letters of another shape.
    for (const auto& [cyr, lat] : {std::pair{0xC0, 'A'}, {0xE0, 'a'}, {0xEE, 'o'}}) {
        ASSERT_TRUE(letters.count(cyr));
        EXPECT_EQ(letters.at(cyr)->Image.Pixels,
                  letters.at(static_cast<unsigned char>(lat))->Image.Pixels);
    }
    EXPECT_TRUE(letters.count(0xB9));  // "№"
    EXPECT_TRUE(letters.count(0xC6));  // "Ж"
    EXPECT_FALSE(letters.count(0x98)); // undefined in cp1251
}

TEST_F(Rasteriser, FacesWithoutCyrillicMapBytesDirectly) {
    // A Latin face from Debian's fonts-dejavu-extra: no "Ж" to find, so bytes
    // are looked up as they are.
    const std::vector<std::uint8_t> latin =
        fonttest::ReadBytes("/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf");
    if (latin.empty())
        GTEST_SKIP() << "no Latin-only face installed";
    const auto letters = ByCode(RasteriseFont(latin, {16, 0.6, 0.0, 0}));
    EXPECT_TRUE(letters.count('A'));
    EXPECT_TRUE(letters.count(0xC6));  // "Æ" rather than "Ж"
    EXPECT_TRUE(letters.count(0xE9));  // "é" rather than "й"
    EXPECT_FALSE(letters.count(0x88)); // a control character, whatever cp1251 says
}

TEST_F(Rasteriser, GammaShapesCoverageAndWeightThickens) {
    const auto letter_o = [&](double gamma, double weight) {
        const TfgFont font = RasteriseFont(sans_, {24, gamma, weight, 0});
        for (const auto& l : font.Letters)
            if (l.Code == 'O')
                return l;
        ADD_FAILURE() << "no O";
        return TfgLetter{};
    };
    const TfgLetter linear = letter_o(1.0, 0.0);
    const TfgLetter curved = letter_o(0.5, 0.0);
    ASSERT_EQ(linear.Image.Pixels.size(), curved.Image.Pixels.size());
    int partial = 0;
    for (std::size_t i = 0; i < linear.Image.Pixels.size(); ++i) {
        const double a = (linear.Image.Pixels[i] >> 24) / 255.0;
        const double b = (curved.Image.Pixels[i] >> 24) / 255.0;
        EXPECT_NEAR(b, std::sqrt(a), 1.0 / 255);
        // Over a black background the edge colour follows the coverage.
        EXPECT_EQ((curved.Image.Pixels[i] >> 16) & 0xFF, curved.Image.Pixels[i] >> 24);
        partial += a > 0 && a < 1;
    }
    EXPECT_GT(partial, 20);

    const auto ink = [](const TfgLetter& l) {
        double sum = 0;
        for (const auto p : l.Image.Pixels)
            sum += p >> 24;
        return sum;
    };
    const TfgLetter thin = letter_o(1.0, -1.0);
    const TfgLetter bold = letter_o(1.0, 1.0);
    EXPECT_LT(ink(thin), ink(linear) * 0.9);
    EXPECT_GT(ink(bold), ink(linear) * 1.1);
    EXPECT_GT(bold.Image.Width, linear.Image.Width);
    // A weight within 0.01 of zero leaves the outline alone.
    EXPECT_EQ(letter_o(1.0, 0.005).Image.Pixels, linear.Image.Pixels);
    // Weights beyond reason are held at an offset of the size, both ways.
    EXPECT_EQ(letter_o(1.0, 1e12).Image.Pixels, letter_o(1.0, 20).Image.Pixels);
    EXPECT_EQ(letter_o(1.0, -1e12).Image.Pixels, letter_o(1.0, -20).Image.Pixels);
}

TEST_F(Rasteriser, BrokenFacesAndSizesGiveNoLetters) {
    const std::vector<std::uint8_t> truncated(sans_.begin(), sans_.begin() + 2000);
    const std::vector<std::uint8_t> garbage(4096, 0xAB);
    EXPECT_TRUE(RasteriseFont(truncated, {16, 0.6, 0.4, 0}).Letters.empty());
    EXPECT_TRUE(RasteriseFont(garbage, {16, 0.6, 0.4, 0}).Letters.empty());
    EXPECT_TRUE(RasteriseFont({}, {16, 0.6, 0.4, 0}).Letters.empty());
    EXPECT_TRUE(RasteriseFont(sans_, {0, 0.6, 0.4, 0}).Letters.empty());
    EXPECT_TRUE(RasteriseFont(sans_, {-5, 0.6, 0.4, 0}).Letters.empty());
    EXPECT_TRUE(RasteriseFont(sans_, {100000, 0.6, 0.4, 0}).Letters.empty());

    // Such a face still makes a readable document, of a font without letters.
    const auto doc = GenerateFontDocument(truncated, {16, 0.6, 0.4, 0});
    ASSERT_TRUE(doc);
    const TmoxBMFontFile file = ReadBMFontDocument(*doc);
    EXPECT_TRUE(file.Letters.empty());
}

// A face whose em is tiny scales its outlines up enormously: glyphs that reach
// far right and down can never be packed, and must fail the font before any
// image of theirs is made.
TEST_F(Rasteriser, GlyphsBeyondTheLargestAtlasFailTheFont) {
    std::vector<std::uint8_t> huge = sans_;
    const auto be16 = [&](std::size_t at) { return std::size_t{huge[at]} << 8 | huge[at + 1]; };
    const auto be32 = [&](std::size_t at) { return be16(at) << 16 | be16(at + 2); };
    std::size_t head = 0;
    for (std::size_t i = 0, n = be16(4); i < n; ++i)
        if (std::memcmp(&huge[12 + 16 * i], "head", 4) == 0)
            head = be32(12 + 16 * i + 8);
    ASSERT_NE(head, 0u);
    huge[head + 18] = 0; // units per em: 16
    huge[head + 19] = 16;

    // At 96 pixels the low line alone is some 2400 pixels long.
    TfgFont font = RasteriseFont(huge, {96, 0.6, 0.0, 0});
    EXPECT_TRUE(font.Unpackable);
    EXPECT_TRUE(font.Letters.empty());
    EXPECT_FALSE(PackLetters(font));
    EXPECT_EQ(GenerateFontDocument(huge, {96, 0.6, 0.0, 0}), nullptr);
}

TEST_F(Rasteriser, DocumentCarriesLettersAndAtlas) {
    TfgFont font = RasteriseFont(sans_, {16, 0.8, 0.2, 0x626262});
    ASSERT_TRUE(PackLetters(font));
    BuildAtlas(font);
    ExpectBordered(font);
    const auto doc = WriteFontDocument(font);
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(root.name(), "bitmapfont");
    EXPECT_STREQ(root.first_child().name(), "properties");
    EXPECT_STREQ(root.child("properties").attribute("name").value(), "PT Sans Regular");

    const TmoxBMFontFile file = ReadBMFontDocument(*doc);
    EXPECT_EQ(file.Size, 16);
    EXPECT_EQ(file.LineHeight, font.LineHeight);
    EXPECT_EQ(file.Space, font.Space);
    ASSERT_EQ(file.Letters.size(), font.Letters.size());
    for (std::size_t i = 0; i < file.Letters.size(); ++i) {
        const auto& a = file.Letters[i];
        const auto& b = font.Letters[i];
        EXPECT_EQ(a.Code, b.Code);
        EXPECT_EQ(std::tie(a.TX, a.TY, a.W, a.H, a.SX, a.SY, a.Adv),
                  std::tie(b.TX, b.TY, b.Image.Width, b.Image.Height, b.SX, b.SY, b.Adv));
    }
    ASSERT_TRUE(file.Png);
    const auto atlas = DecodeImage(*file.Png);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Width, font.AtlasWidth);
    EXPECT_EQ(atlas->Height, font.AtlasHeight);
    EXPECT_EQ(atlas->Pixels, font.Atlas.Pixels);
}

} // namespace
