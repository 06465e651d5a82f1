/*
 * Checks two layers of font lookup: a pool that hands out shared fonts by spec, and LoadFont,
 * which makes a font from a pack or disk file. The first fixture gives the pool a recording
 * loader, so caching and fallback can be seen without font files. The second loads real and
 * damaged files under GL, then runs a pool without a custom loader. A spec that finds no file ends
 * in the system font, while a repeated or wrong character code raises EmoxFontError through both
 * layers.
 */
#include "base/cp1251_literal.h"
#include "engine/fontGLFixture.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/fonts/moxFontPool.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

class FontPool : public ::testing::Test {
protected:
    // Stands in for the real loader. Each request is recorded before the outcome is decided, so
    // failed ones are counted as well. A spec starting with "missing" returns null, which is what
    // makes the pool fall back.
    ImoxFontRef Load(std::string_view spec, bool packs_only) {
        asked_.emplace_back(spec);
        EXPECT_FALSE(packs_only);
        if (spec.starts_with("missing"))
            return nullptr;
        auto font = std::make_shared<TmoxBMFont>();
        font->SetSpec(std::string(spec));
        return font;
    }

    ImoxFontRef system_ = std::make_shared<TmoxBMFont>();
    ImoxFontRef menu_ = std::make_shared<TmoxBMFont>();
    std::vector<std::string> asked_;
    // Must stay below system_ and menu_: members are initialised in declaration order and the pool
    // takes both fonts in its initialiser.
    TlxFontPool pool_{system_, menu_, [this](std::string_view spec, bool packs_only) {
                          return Load(spec, packs_only);
                      }};
};

// The reserved names are matched without regard to case and never reach the loader.
TEST_F(FontPool, SystemFontsByName) {
    EXPECT_EQ(pool_.GetFont("_sysfont"), system_);
    EXPECT_EQ(pool_.GetFont("_SYSFONT"), system_);
    EXPECT_EQ(pool_.GetFont("_SysMenuFont"), menu_);
    EXPECT_TRUE(asked_.empty());
}

TEST_F(FontPool, MakesEachSpecOnceAndFallsBackWithoutKeeping) {
    const ImoxFontRef sans = pool_.GetFont("sans[16]");
    EXPECT_NE(sans, system_);
    EXPECT_EQ(pool_.GetFont("sans[16]"), sans);
    EXPECT_EQ(pool_.GetFont("SANS[16]"), sans);
    EXPECT_NE(pool_.GetFont("sans[17]"), sans);
    EXPECT_EQ(pool_.GetFont("missing.ttf"), system_);
    EXPECT_EQ(pool_.GetFont("missing.ttf"), system_);
    // Three lookups of "sans[16]", one in capitals, cost one request. "missing.ttf" appears twice
    // because the fallback is not remembered. The check comes before Clear, since the lookup after
    // it adds another request.
    EXPECT_EQ(asked_,
              (std::vector<std::string>{"sans[16]", "sans[17]", "missing.ttf", "missing.ttf"}));
    pool_.Clear();
    // The old font is still held by sans, so a newly made one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(pool_.GetFont("sans[16]"), sans);
    EXPECT_EQ(sans->GetSpec(), "sans[16]"); // users keep their font after Clear
}

} // namespace

namespace {

using lumbrix::fonttest::FrameShows;

class LoadFontTest : public fonttest::FontGL {
protected:
    void TearDown() override {
        fonttest::FontGL::TearDown();
        // Tests that never made the folder pass here too, as remove_all accepts a path that does
        // not exist.
        std::filesystem::remove_all(temp_);
    }

    // A disk folder holding the fixtures and the damaged files made here.
    void UseTempFolder() {
        std::filesystem::create_directories(temp_);
        for (const auto& entry : std::filesystem::directory_iterator(fonttest::DataDir()))
            std::filesystem::copy(entry.path(), temp_ / entry.path().filename());
        const auto sans = fonttest::SansBytes();
        // At most the first 3000 bytes are kept. The min keeps the iterator in range when the face
        // is shorter or could not be read at all.
        Write("cut.ttf", {sans.begin(), sans.begin() + std::min<std::size_t>(sans.size(), 3000)});
        // The text itself is well formed and describes a letter; only its picture does not exist.
        Write("noimage.fnt", "[HGEFONT]\r\nBitmap=gone.png\r\nChar=\"A\",0,0,6,10,1,1\r\n");
        gCore->Resources().SetDiskFolder(temp_);
    }

    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes and line ends as given. The temporary stream closes at the
        // end of the statement, so the file is complete before it is loaded.
        std::ofstream(temp_ / name, std::ios::binary) << text;
    }

    // The test's name is part of the path, so tests in this fixture do not share a folder.
    std::filesystem::path temp_ =
        std::filesystem::temp_directory_path() /
        ("lumbrix_fontfiles_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(LoadFontTest, DefaultFontsComeFromThePack) {
    LUMBRIX_START_FONT_GL();
    for (const char* alias :
         {"serif", "serif-bold", "serif-italic", "serif-italic-bold", "serif-bold-italic", "sans",
          "sans-bold", "sans-italic", "sans-italic-bold", "sans-bold-italic"}) {
        SCOPED_TRACE(alias);
        EXPECT_TRUE(gCore->ResourceExists(*FontAliasFile(alias), true));
    }
    EXPECT_TRUE(gCore->ResourceExists("paratype-license.txt", true));

    const ImoxFontRef sans = LoadFont("Sans[12, 0.8]", true);
    ASSERT_TRUE(sans);
    EXPECT_EQ(sans->GetSpec(), "Sans[12, 0.8]");
    EXPECT_FLOAT_EQ(sans->GetSize(), 12);
    EXPECT_TRUE(sans->HasLetter('A'));
    // 198 is the cp1251 code of "Ж".
    EXPECT_TRUE(sans->HasLetter(198));
    EXPECT_FALSE(sans->HasLetter(' '));
    EXPECT_GT(sans->Measure("Ж"_cp).Width, sans->Measure("i").Width);
    const ImoxFontRef serif = LoadFont("serif-bold-italic", true);
    ASSERT_TRUE(serif);
    // The spec has no brackets, so the default size applies.
    EXPECT_FLOAT_EQ(serif->GetSize(), 19);
    // Drawn, the letters leave ink.
    serif->SetColor(0xFFFFFFFF);
    const TmoxImage frame = Draw(*serif, "Ж"_cp, 4, 4);
    // Holds as soon as one pixel differs from opaque black.
    EXPECT_NE(std::count(frame.Pixels.begin(), frame.Pixels.end(), 0xFF000000u),
              static_cast<long>(frame.Pixels.size()));
}

// Three outcomes are told apart: no font when the file is missing or its kind is unknown, a font
// without letters when the content is unusable, and a font with letters.
TEST_F(LoadFontTest, FilesOfEachKindAndWhatMakesNoFont) {
    LUMBRIX_START_FONT_GL();
    UseTempFolder();
    struct Case {
        const char* spec;
        bool font;
        bool letters;
    };
    const Case cases[] = {
        {"tiny.fnt", true, true},        {"TINY.BMF[9]", true, true},
        {"bad_numbers.fnt", true, true}, {"no_bitmap.fnt", true, false},
        {"noimage.fnt", true, false},    {"not_xml.bmf", true, false},
        {"cut.ttf[16]", true, false},    {"missing.fnt", false, false},
        {"missing.bmf", false, false},   {"missing.ttf", false, false},
        {"tiny.png", false, false},      {"tiny", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const ImoxFontRef font = LoadFont(c.spec, false);
        ASSERT_EQ(font != nullptr, c.font);
        if (!font)
            continue;
        EXPECT_EQ(font->GetSpec(), c.spec);
        EXPECT_EQ(font->HasLetter('A'), c.letters);
        if (!c.letters) {
            EXPECT_FLOAT_EQ(font->Measure("AAA").Width, 0);
        }
    }
    EXPECT_NE(LogText().find("Can't load texture (gone.png)"), std::string::npos) << LogText();
    // Disk files are not used when only packs may be.
    EXPECT_FALSE(LoadFont("tiny.fnt", true));
    EXPECT_TRUE(LoadFont("sans", false));

    const ImoxFontRef hge = LoadFont("tiny.fnt", false);
    hge->SetColor(0xFFFF0000);
    // The pen starts at (2, 3) and "A" has one pixel of space before it, so its 6 by 10 box begins
    // at x = 3.
    EXPECT_TRUE(FrameShows(Draw(*hge, "A", 2, 3), {{3, 3, 6, 10}}, 0xFFFF0000));
}

// Bad character codes are not treated like a missing file: the exception leaves the pool instead
// of turning into the system font.
TEST_F(LoadFontTest, DamagedBitmapFontsThrowThroughThePool) {
    LUMBRIX_START_FONT_GL();
    auto system = std::make_shared<TmoxBMFont>();
    TlxFontPool pool(system, system);
    for (const char* spec : {"duplicate.fnt", "wrong_code.bmf"}) {
        SCOPED_TRACE(spec);
        EXPECT_THROW(LoadFont(spec, false), EmoxFontError);
        EXPECT_THROW(pool.GetFont(spec), EmoxFontError);
    }
    EXPECT_EQ(pool.GetFont("nothing.ttf"), system);
    const ImoxFontRef sans = pool.GetFont("sans[14]");
    EXPECT_NE(sans, system);
    EXPECT_EQ(pool.GetFont("SANS[14]"), sans);
    EXPECT_FLOAT_EQ(sans->GetSize(), 14);
}

} // namespace
