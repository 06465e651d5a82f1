#include "base/cp1251_literal.h"
#include "engine/fontGLFixture.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxHgeFont.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
using lumbrix::fonttest::FrameShows;

namespace {

class FontRender : public fonttest::FontGL {
protected:
    static std::shared_ptr<TmoxHGEFont> Hge() { return TmoxHGEFont::Create("tiny.fnt", false); }
    static pugi::xml_document TinyBmf() {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((fonttest::DataDir() / "tiny.bmf").c_str()));
        return doc;
    }
};

// The fixtures' glyphs are solid white rectangles, so each drawn glyph is a
// rectangle of the font colour.
TEST_F(FontRender, HGEPlacesGlyphsWithTruncatedSpacing) {
    LUMBRIX_START_FONT_GL();
    const auto font = Hge();
    font->SetColor(0xFFFF0000);
    // A: 6 wide, pre 1, post 1; "?" (for x): 5 wide, pre 1; B: 4 wide, post 2;
    // space without letter: 12 / 4; ",": 2 by 12; lines 12 apart.
    const TmoxImage frame = Draw(*font, "AxB A\r\n\r\n,", 2, 3);
    EXPECT_TRUE(FrameShows(
        frame, {{3, 3, 6, 10}, {11, 3, 5, 9}, {16, 3, 4, 8}, {26, 3, 6, 10}, {2, 15, 2, 12}},
        0xFFFF0000));
}

TEST_F(FontRender, BMPlacesGlyphsAtTheirOffsets) {
    LUMBRIX_START_FONT_GL();
    const pugi::xml_document doc = TinyBmf();
    const auto font = TmoxBMFont::Create(&doc);
    font->SetColor(0xFF00FF00);
    // Glyphs at pen + (SX - 1, SY - 1); A 5x9 (1, 2) adv 7; "?" 4x8 (1, 3) adv 5;
    // B 4x9 (0, 2) adv 6; space 4; Ж 7x9 (1, 2) adv 9; lines 14 apart.
    const TmoxImage frame = Draw(*font, "AxB\u00A0Ж\r\nA"_cp, 2, 3);
    EXPECT_TRUE(
        FrameShows(frame, {{2, 4, 5, 9}, {9, 5, 4, 8}, {13, 4, 4, 9}, {24, 4, 7, 9}, {2, 18, 5, 9}},
                   0xFF00FF00));
}

TEST_F(FontRender, BMWithoutQuestionMarkLeavesASpaceForMissingLetters) {
    LUMBRIX_START_FONT_GL();
    pugi::xml_document doc = TinyBmf();
    auto letters = doc.document_element().child("letters");
    letters.remove_child(letters.find_child_by_attribute("code", "63"));
    const auto font = TmoxBMFont::Create(&doc);
    font->SetColor(0xFFFFFFFF);
    EXPECT_FLOAT_EQ(font->Measure("AxA").Width, 14);
    EXPECT_TRUE(FrameShows(Draw(*font, "AxA", 2, 3), {{2, 4, 5, 9}, {13, 4, 5, 9}}, 0xFFFFFFFF));
}

TEST_F(FontRender, ColourAndBlendModeReachEveryLetter) {
    LUMBRIX_START_FONT_GL();
    const pugi::xml_document doc = TinyBmf();
    const auto font = TmoxBMFont::Create(&doc);
    // A new BM font stores colour 0 and mode 0, so setting them changes nothing
    // and the letters stay white and alpha-blended.
    font->SetColor(0);
    font->SetBlendMode(0);
    EXPECT_TRUE(
        FrameShows(Draw(*font, "A", 1, 1, 0xFF404040), {{1, 2, 5, 9}}, 0xFFFFFFFF, 0xFF404040));
    font->SetColor(0xFF00FF00);
    font->SetBlendMode(bmAlphaBlend);
    EXPECT_TRUE(
        FrameShows(Draw(*font, "A", 1, 1, 0xFF404040), {{1, 2, 5, 9}}, 0xFF00FF00, 0xFF404040));
    // Additive: the green glyph is added to the grey background.
    font->SetBlendMode(0);
    EXPECT_TRUE(
        FrameShows(Draw(*font, "A", 1, 1, 0xFF404040), {{1, 2, 5, 9}}, 0xFF40FF40, 0xFF404040));
    // ApplyColor changes the letters but not the stored colour.
    font->ApplyColor(0xFF0000FF);
    EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
    EXPECT_TRUE(FrameShows(Draw(*font, "A", 1, 1, 0xFF000000), {{1, 2, 5, 9}}, 0xFF0000FF));
}

TEST_F(FontRender, BrokenImagesDrawNothing) {
    LUMBRIX_START_FONT_GL();
    for (const char* name : {"broken_base64.bmf", "broken_png.bmf"}) {
        SCOPED_TRACE(name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((fonttest::DataDir() / name).c_str()));
        const auto font = TmoxBMFont::Create(&doc);
        EXPECT_TRUE(font->HasLetter('A'));
        EXPECT_TRUE(FrameShows(Draw(*font, "AB", 2, 3), {}, 0));
    }
    const auto empty = TmoxBMFont::Create(static_cast<const pugi::xml_document*>(nullptr));
    EXPECT_FALSE(empty->HasLetter('A'));
    EXPECT_FLOAT_EQ(empty->Measure("AB").Width, 0);
    EXPECT_FLOAT_EQ(empty->Measure("AB").Height, 0);
}

} // namespace
