/*
 * Checks the readers for the two bitmap font formats and the text measuring built on them, with no
 * GL needed because the fonts are made with a null image. Fixture files go through
 * ParseHGEFontText or ReadBMFontDocument into plain structures, which are compared field by field.
 * The same structures then feed TmoxHGEFont and TmoxBMFont, whose widths, heights and trimming are
 * compared with sums worked out from the glyph metrics. Damaged input is covered on both paths,
 * since some of it is tolerated and some must throw.
 */
#include "base/cp1251_literal.h"
#include "engine/fontTestData.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxHgeFont.h"
#include "engine/platform/moxPngWriter.h"
#include "engine/resources/moxImageDecoder.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

std::string ReadText(const std::string& name) {
    const auto bytes = fonttest::ReadBytes(fonttest::DataDir() / name);
    return {bytes.begin(), bytes.end()};
}

TmoxBMFontFile ReadBmf(const std::string& name) {
    pugi::xml_document doc;
    const std::string text = ReadText(name);
    // The parse result is ignored on purpose of the damaged fixtures: a malformed file still goes
    // on to ReadBMFontDocument, which must cope with it.
    doc.load_buffer(text.data(), text.size());
    return ReadBMFontDocument(doc);
}

TEST(HGEFontFile, ReadsQuotedAndHexadecimalCharacters) {
    const TmoxHGEFontFile file = ParseHGEFontText(ReadText("tiny.fnt"));
    EXPECT_EQ(file.Bitmap, "tiny.png");
    ASSERT_EQ(file.Chars.size(), 4u);
    // The tuple holds references into the definition, so it is valid only while file.Chars is
    // alive and unchanged.
    const auto tie = [](const TmoxHGECharDef& d) {
        return std::tie(d.Code, d.X, d.Y, d.W, d.H, d.Pre, d.Post);
    };
    EXPECT_EQ(tie(file.Chars[0]), std::make_tuple('A', 0, 0, 6, 10, 1, 1));
    EXPECT_EQ(tie(file.Chars[1]), std::make_tuple('B', 6, 0, 4, 8, 0, 2));
    EXPECT_EQ(tie(file.Chars[3]), std::make_tuple(',', 15, 0, 2, 12, 0, 1));
    // The image is looked up beside the font file, and forward slashes become backslashes. A font
    // name without a folder leaves the image name as it is.
    EXPECT_EQ(HGEImageName("fonts/big/tiny.fnt", "tiny.png"), "fonts\\big\\tiny.png");
    EXPECT_EQ(HGEImageName("tiny.fnt", "tiny.png"), "tiny.png");
}

TEST(HGEFontFile, BadNumbersReadAsZero) {
    const TmoxHGEFontFile file = ParseHGEFontText(ReadText("bad_numbers.fnt"));
    ASSERT_TRUE(file.Bitmap);
    const auto tie = [](const TmoxHGECharDef& d) {
        return std::tie(d.Code, d.X, d.Y, d.W, d.H, d.Pre, d.Post);
    };
    // "ZZ" is not hexadecimal (code 0); 0x1FF is beyond a byte and left out;
    // a short line and empty values leave zeros; the last "Char=" is cut off.
    ASSERT_EQ(file.Chars.size(), 4u);
    // The negative space before the letter survives; only unreadable numbers become 0.
    EXPECT_EQ(tie(file.Chars[0]), std::make_tuple('A', 0, 0, 6, 0, -1, 0));
    EXPECT_EQ(tie(file.Chars[1]), std::make_tuple(0, 6, 0, 4, 8, 0, 2));
    EXPECT_EQ(tie(file.Chars[2]), std::make_tuple('B', 1, 2, 0, 0, 0, 0));
    EXPECT_EQ(tie(file.Chars[3]), std::make_tuple('C', 0, 0, 4, 8, 0, 0));

    EXPECT_FALSE(ParseHGEFontText(ReadText("no_bitmap.fnt")).Bitmap);
    EXPECT_FALSE(ParseHGEFontText("").Bitmap);
    // Code 0 and empty glyph boxes are accepted here, whereas the BM reader throws on code 0.
    EXPECT_NO_THROW(TmoxHGEFont(file, nullptr));
}

TEST(HGEFontFile, CharacterGivenTwiceIsAnError) {
    // Parsing keeps both entries without complaint. The repeated code is noticed only when the
    // font is built, so this call stays outside the try block.
    const TmoxHGEFontFile file = ParseHGEFontText(ReadText("duplicate.fnt"));
    try {
        TmoxHGEFont font(file, nullptr);
        FAIL() << "no exception";
    } catch (const EmoxFontError& e) {
        EXPECT_STREQ(e.what(), "Reassigning character in TmoxFont.Create");
    }
}

TEST(BMFontFile, ReadsPropertiesLettersAndImage) {
    const TmoxBMFontFile file = ReadBmf("tiny.bmf");
    EXPECT_EQ(file.LineHeight, 14);
    EXPECT_EQ(file.Size, 12);
    EXPECT_EQ(file.Space, 4);
    ASSERT_EQ(file.Letters.size(), 4u);
    const auto& zh = file.Letters[3];
    EXPECT_EQ(std::tie(zh.Code, zh.TX, zh.TY, zh.W, zh.H, zh.SX, zh.SY, zh.Adv),
              std::make_tuple(198, 20, 1, 7, 9, 1, 2, 9));
    ASSERT_TRUE(file.Png);
    const auto image = DecodeImage(*file.Png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 32);
    // (20, 1) is the TX, TY corner of the "Ж" read above, so this ties the letter table to the
    // decoded picture.
    EXPECT_EQ(image->At(20, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image->At(0, 0), 0u);
}

TEST(BMFontFile, DamagedDocuments) {
    // Broken Base64 leaves no image; a broken PNG does not decode.
    EXPECT_FALSE(ReadBmf("broken_base64.bmf").Png);
    const TmoxBMFontFile broken_png = ReadBmf("broken_png.bmf");
    ASSERT_TRUE(broken_png.Png);
    EXPECT_FALSE(DecodeImage(*broken_png.Png));
    EXPECT_EQ(broken_png.Letters.size(), 4u);
    // Malformed XML gives a font without letters.
    EXPECT_TRUE(ReadBmf("not_xml.bmf").Letters.empty());
    try {
        ReadBmf("wrong_code.bmf");
        FAIL() << "no exception";
    } catch (const EmoxFontError& e) {
        EXPECT_STREQ(e.what(), "Wrong charcode in BM Font!");
    }
    // Both ends of the byte range are tried, along with a negative code and one that is no number.
    for (const char* code : {"256", "0", "-1", "x"}) {
        pugi::xml_document doc;
        doc.load_string(
            ("<f><letters><l code=\"" + std::string(code) + "\"/></letters></f>").c_str());
        EXPECT_THROW(ReadBMFontDocument(doc), EmoxFontError) << code;
    }
}

struct MeasureCase {
    std::string text;
    float width;
    float height;
};

TEST(HGEFont, MeasuresLinesAndFallbacks) {
    const TmoxHGEFont font(ParseHGEFontText(ReadText("tiny.fnt")), nullptr);
    // 12 is the height of the tallest glyph, the comma.
    EXPECT_FLOAT_EQ(font.GetHeight(), 12);
    EXPECT_FLOAT_EQ(font.GetSize(), 12);
    EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(font.GetBlendMode(), 0) << "the default mode is applied, not stored";
    // A: 6 + 1 + 1, B: 4 + 0 + 2, "?": 5 + 1 + 0, space without a letter: 12 / 4.
    const MeasureCase cases[] = {
        {"", 0, 12},
        {"AB", 14, 12},
        {"A B", 17, 12},
        {"Ax", 14, 12},
        {"\xA0", 6, 12},
        {"ab\r\nA", 12, 24},
        {"A\r\n\r\nB\n\rAA", 16, 36},
        {"AAA\rB", 24, 24},
        {"A\r\n", 8, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TmoxTextSize size = font.Measure(c.text);
        EXPECT_FLOAT_EQ(size.Width, c.width);
        EXPECT_FLOAT_EQ(size.Height, c.height);
    }
    // The second argument limits how many characters are measured: "AB\r\n" is 14 wide and already
    // two lines high, and the wider "AAA" is left out. A limit beyond the end measures the whole
    // text.
    EXPECT_FLOAT_EQ(font.Measure("AB\r\nAAA", 4).Width, 14);
    EXPECT_FLOAT_EQ(font.Measure("AB\r\nAAA", 4).Height, 24);
    EXPECT_FLOAT_EQ(font.Measure("AB", 100).Width, 14);
    EXPECT_TRUE(font.HasLetter('A'));
    EXPECT_FALSE(font.HasLetter(' '));
}

TEST(BMFont, MeasuresLinesAndFallbacks) {
    const TmoxBMFont font(ReadBmf("tiny.bmf"), nullptr);
    EXPECT_FLOAT_EQ(font.GetHeight(), 14);
    EXPECT_FLOAT_EQ(font.GetSize(), 12);
    // A 7, B 6, "?" 5, Ж 9, space and no-break space 4.
    const MeasureCase cases[] = {
        {"", 0, 14},
        {"AB", 13, 14},
        {"A B", 17, 14},
        {"A\xA0"
         "B",
         17, 14},
        {std::string("Жx"_cp), 14, 14},
        {"ab\r\nc", 10, 28},
        {"ab\r\n\r\nc", 10, 28},
        {"\tA", 12, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TmoxTextSize size = font.Measure(c.text);
        EXPECT_FLOAT_EQ(size.Width, c.width);
        EXPECT_FLOAT_EQ(size.Height, c.height);
    }
    EXPECT_TRUE(font.HasLetter(198));
    EXPECT_FALSE(font.HasLetter(' '));
    // Stored colour and blend mode start at 0 while the letters are white.
    EXPECT_EQ(font.GetColor(), 0u);
    EXPECT_EQ(font.GetBlendMode(), 0);

    // Without "?" a missing character adds nothing to the measured width.
    pugi::xml_document doc;
    doc.load_string("<f><properties lineheight='10' space='3'/><letters>"
                    "<l code='65' adv='7'/></letters></f>");
    const TmoxBMFont no_question(ReadBMFontDocument(doc), nullptr);
    // Only the two letters of 7 count. Drawing differs, as the pen still moves on by one space for
    // the missing character.
    EXPECT_FLOAT_EQ(no_question.Measure("AxA").Width, 14);
}

// The limit is inclusive: 7 + 6 + 7 + 6 = 26 fits into 26, and "A.." is exactly 17. Once the text
// is too wide, characters go from its end until the rest and the suffix fit together. With 16 the
// suffix alone, 10 wide, would fit, but the result is empty because no character can stand before
// it.
TEST(BMFont, TrimsToWidth) {
    const TmoxBMFont font(ReadBmf("tiny.bmf"), nullptr);
    struct Case {
        std::string text;
        std::string suffix;
        float width;
        std::string result;
    };
    // A 7, B 6, "?" 5 (so "." measures 5).
    const Case cases[] = {
        {"ABAB", "..", 26, "ABAB"},    // fits as it is, no suffix
        {"ABAB", "..", 25.9f, "AB.."}, // "ABA.." is 30, "AB.." 23
        {"ABAB", "", 20, "ABA"},
        {"ABAB", "..", 17, "A.."},
        {"ABAB", "..", 16, ""}, // not even one character and the suffix
        {"", "..", 0, ""},
        {"A", "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.width));
        EXPECT_EQ(font.TrimToWidth(c.text, c.suffix, c.width), c.result);
    }
}

} // namespace
