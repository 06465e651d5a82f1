/*
 * Checks how a font spec is split into a file name, a kind and rasteriser parameters, and how
 * short names such as "sans" map to font files. One table drives ParseFontDescriptor, with the
 * whole expected result in each row. The alias lookup is then called by itself, as its answer for
 * a name that is no alias matters too.
 */
#include "engine/fonts/moxFontDescriptor.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(FontDescriptor, ReadsNameAndParameters) {
    // Rows that use this object follow whatever the struct defaults to, while rows that spell out
    // 0.6, 0.4 and 0x626262 pin the values. The default size of 19 is pinned only by the
    // "sans[12.5,...]" row.
    const TmoxFontParams defaults;
    struct Case {
        std::string spec;
        std::string file;
        TmoxFontKind kind;
        TmoxFontParams params;
    };
    // The kind comes from the extension in either case, and a file name keeps its spelling. In
    // "dir.ttf\\noext" the dot belongs to the folder, so the kind is None. An empty slot holds its
    // place: "sans[16,,0]" keeps gamma 0.6 and sets weight 0.
    const Case cases[] = {
        {"sans[12]", "ptsans.ttf", TmoxFontKind::TrueType, {12, 0.6, 0.4, 0x626262}},
        {"sans[16,0.8,0.2]", "ptsans.ttf", TmoxFontKind::TrueType, {16, 0.8, 0.2, 0x626262}},
        {"serif", "ptserif.ttf", TmoxFontKind::TrueType, defaults},
        {"Sans-Bold", "ptsansb.ttf", TmoxFontKind::TrueType, defaults},
        {"SERIF-BOLD-ITALIC[10]",
         "ptserifbi.ttf",
         TmoxFontKind::TrueType,
         {10, 0.6, 0.4, 0x626262}},
        {"sans-italic-bold", "ptsansbi.ttf", TmoxFontKind::TrueType, defaults},
        // No closing bracket: every value keeps its default, the size too.
        {"sans[14", "ptsans.ttf", TmoxFontKind::TrueType, defaults},
        {"sans[16,,0]", "ptsans.ttf", TmoxFontKind::TrueType, {16, 0.6, 0.0, 0x626262}},
        {"sans[16,0.6,0.4,0xff0000]",
         "ptsans.ttf",
         TmoxFontKind::TrueType,
         {16, 0.6, 0.4, 0xFF0000}},
        {"sans[16,0.6,0.4,255]", "ptsans.ttf", TmoxFontKind::TrueType, {16, 0.6, 0.4, 255}},
        {" sans [ 20 , 1.5 , -0.5 , 0X00FF00 ] ",
         "ptsans.ttf",
         TmoxFontKind::TrueType,
         {20, 1.5, -0.5, 0x00FF00}},
        // Unreadable values keep their defaults, the readable ones still count.
        {"sans[big,nan,inf,0xZZ]", "ptsans.ttf", TmoxFontKind::TrueType, defaults},
        {"sans[12.5,1e0,.5,0x1FFFFFFFF]",
         "ptsans.ttf",
         TmoxFontKind::TrueType,
         {19, 1.0, 0.5, 0x626262}},
        {"sans[12,0.8,0.2,0x626262,extra]",
         "ptsans.ttf",
         TmoxFontKind::TrueType,
         {12, 0.8, 0.2, 0x626262}},
        {"fonts\\Big.FNT", "fonts\\Big.FNT", TmoxFontKind::Hge, defaults},
        {"my.font.bmf[8]", "my.font.bmf", TmoxFontKind::Bitmap, {8, 0.6, 0.4, 0x626262}},
        {"Custom.TTF[11]", "Custom.TTF", TmoxFontKind::TrueType, {11, 0.6, 0.4, 0x626262}},
        {"picture.png", "picture.png", TmoxFontKind::None, defaults},
        {"dir.ttf\\noext", "dir.ttf\\noext", TmoxFontKind::None, defaults},
        {"", "", TmoxFontKind::None, defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const TmoxFontDescriptor spec = ParseFontDescriptor(c.spec);
        EXPECT_EQ(spec.FileName, c.file);
        EXPECT_EQ(spec.Kind, c.kind);
        EXPECT_EQ(spec.Params.Size, c.params.Size);
        EXPECT_DOUBLE_EQ(spec.Params.Gamma, c.params.Gamma);
        EXPECT_DOUBLE_EQ(spec.Params.Weight, c.params.Weight);
        EXPECT_EQ(spec.Params.Background, c.params.Background);
    }
}

// Case is ignored, but a name that merely starts with an alias, such as "sans-", gives no file.
TEST(FontDescriptor, AliasesAreWholeNamesOnly) {
    EXPECT_EQ(FontAliasFile("SaNs"), "ptsans.ttf");
    EXPECT_EQ(FontAliasFile("serif-italic"), "ptserifi.ttf");
    EXPECT_FALSE(FontAliasFile("sans-"));
    EXPECT_FALSE(FontAliasFile("sans.ttf"));
    EXPECT_FALSE(FontAliasFile("_sysfont"));
}

} // namespace
