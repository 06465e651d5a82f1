/*
 * Checks how TlxReaderLook adapts a quest's fonts and colours to the reader's settings. ScaledSpec
 * turns a font spec into that of a larger or smaller twin, Font obtains the twin through the
 * factory given to the constructor and keeps it, and Color may shift a colour once a background is
 * set. The fonts are TFixedFont objects, so no font file is loaded and identity can be compared by
 * pointer.
 */
#include "base/contrast.h"
#include "gui/lxReaderLook.h"
#include "guiTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

TEST(ReaderLook, TwinsAreTheSameTrueTypeFontAtTheScaledSize) {
    struct Case {
        const char* spec;
        float scale;
        const char* twin; // null: none
    };
    // Sizes round to whole numbers with halves going up: 19 * 1.5 = 28.5 gives 29 and 14 * 0.75 =
    // 10.5 gives 11. Parameters given in the spec are kept and missing ones are filled in. The
    // last case would come to 7 * 0.75 = 5.25.
    for (const Case& c : {
             Case{"serif[19]", 1.5f, "serif[29,0.6,0.4,0x626262]"},
             Case{"sans[16,0.8,0.2]", 1.25f, "sans[20,0.8,0.2,0x626262]"},
             Case{"serif", 2, "serif[38,0.6,0.4,0x626262]"}, // the default size, 19
             Case{"quest.ttf[14,0.5,0.3,0xFFFFFF]", 0.75f, "quest.ttf[11,0.5,0.3,0xFFFFFF]"},
             Case{"pixels.fnt", 2, nullptr},  // a bitmap font has one size
             Case{"sans[7]", 0.75f, nullptr}, // too small to be read
         }) {
        SCOPED_TRACE(c.spec);
        const std::optional<std::string> twin = TlxReaderLook::ScaledSpec(c.spec, c.scale);
        // value_or lets a missing twin fail the comparison instead of dereferencing an empty
        // optional.
        if (c.twin)
            EXPECT_EQ(twin.value_or("none"), c.twin);
        else
            EXPECT_FALSE(twin) << *twin;
    }
}

TEST(ReaderLook, TwinsAreMadeOnceAndFontsWithoutOneKeepTheirSize) {
    // Counts factory calls by spec, so a twin made twice shows up as a number above 1.
    std::map<std::string, int> made;
    TlxReaderLook look([&](std::string_view spec) -> ImoxFontRef {
        ++made[std::string(spec)];
        if (spec.starts_with("broken"))
            return nullptr;
        auto font = std::make_shared<TFixedFont>();
        font->SetSpec(std::string(spec));
        return font;
    });
    auto serif = std::make_shared<TFixedFont>();
    serif->SetSpec("serif[20]");
    auto broken = std::make_shared<TFixedFont>();
    broken->SetSpec("broken.ttf[20]");
    EXPECT_EQ(look.Font(serif), serif) << "at the quest's size, the font itself";
    EXPECT_TRUE(made.empty());
    look.SetTextScale(1.5f);
    EXPECT_FALSE(look.IsPlain());
    const ImoxFontRef twin = look.Font(serif);
    EXPECT_EQ(twin->GetSpec(), "serif[30,0.6,0.4,0x626262]");
    EXPECT_EQ(look.Font(serif), twin);
    EXPECT_EQ(look.Font(broken), broken) << "a twin that cannot be made";
    // Asked a second time, yet the map below holds 1 for the broken spec: a failed attempt is
    // remembered too.
    EXPECT_EQ(look.Font(broken), broken);
    EXPECT_EQ(made, (std::map<std::string, int>{{"broken.ttf[30,0.6,0.4,0x626262]", 1},
                                                {"serif[30,0.6,0.4,0x626262]", 1}}));
    // The new size comes from the quest's font, 20 * 2 = 40, not from the earlier twin of 30.
    look.SetTextScale(2);
    EXPECT_EQ(look.Font(serif)->GetSpec(), "serif[40,0.6,0.4,0x626262]");
}

// Under a theme's background the quest's colours stay unless they fall
// below the readable contrast; without one they all stay.
TEST(ReaderLook, ColoursBelowTheReadableContrastMoveAndOthersStay) {
    // No font is asked for in this test, so the factory can return null.
    TlxReaderLook look([](std::string_view) { return nullptr; });
    EXPECT_EQ(look.Color(0xFF3D56C0), 0xFF3D56C0u) << "the quest's own look";
    struct Case {
        TmoxColor background;
        TmoxColor color;
        bool moves;
    };
    for (const Case& c : {
             Case{0xFF1C1C1E, 0xFF3D56C0, true},  // the default link blue on dark
             Case{0xFF1C1C1E, 0xFFC0C0C0, false}, // the default text on dark
             Case{0xFFFAF9F6, 0xFFC0C0C0, true},  // and on light
             Case{0xFFFAF9F6, 0xFF505050, false}, // the default echo on light
             Case{0xFF000000, 0xFF0000AA, true},
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " on " << c.background);
        look.SetBackground(c.background);
        const TmoxColor shown = look.Color(c.color);
        EXPECT_EQ(shown != c.color, c.moves);
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
        // Ties the result to ReadableColor, so another colour that is merely readable enough would
        // fail.
        EXPECT_EQ(shown, ReadableColor(c.color, c.background));
    }
    // Clearing the background brings back the quest's look: 0xFF0000AA moved on black in the last
    // case and now stays.
    look.SetBackground(std::nullopt);
    EXPECT_EQ(look.Color(0xFF0000AA), 0xFF0000AAu);
}

} // namespace
