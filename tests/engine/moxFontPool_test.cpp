/*
 * Checks which requests the font pool answers from its own store and which reach the loader. The
 * fixture's Load stands in for the real loader and writes down each spec it is asked for, so
 * asked_ shows what was cached.
 */
#include "engine/moxBitmapFont.h"
#include "engine/moxFontPool.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumbrix;

namespace {

class FontPool : public ::testing::Test {
protected:
    ImoxFontRef Load(std::string_view spec, bool packsOnly) {
        asked_.emplace_back(spec);
        EXPECT_FALSE(packsOnly);
        // A null result makes the pool fall back to the system font.
        if (spec.starts_with("missing"))
            return nullptr;
        auto font = std::make_shared<TmoxBMFont>();
        font->SetSpec(std::string(spec));
        return font;
    }

    ImoxFontRef system_ = std::make_shared<TmoxBMFont>();
    ImoxFontRef menu_ = std::make_shared<TmoxBMFont>();
    std::vector<std::string> asked_;
    // Declared last because its constructor takes the two fonts and its loader writes to asked_.
    TlxFontPool pool_{system_, menu_, [this](std::string_view spec, bool packsOnly) {
                          return Load(spec, packsOnly);
                      }};
};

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
    // "SANS[16]" caused no load, while the missing font was asked for twice: a fallback is not
    // remembered.
    EXPECT_EQ(asked_,
              (std::vector<std::string>{"sans[16]", "sans[17]", "missing.ttf", "missing.ttf"}));
    pool_.Clear();
    // sans still holds the old font, so the new one cannot share its address.
    EXPECT_NE(pool_.GetFont("sans[16]"), sans);
    EXPECT_EQ(sans->GetSpec(), "sans[16]"); // users keep their font after Clear
}

} // namespace
