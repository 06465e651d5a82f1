/*
 * Draws an English and a Russian sentence with fonts generated from TrueType files in the pack,
 * and checks the pixels, the measuring and the trimming. The suite runs once for each FontCase
 * listed at the end. Two tests draw on the headless OpenGL stack and read frames back; the
 * trimming test works on a generated document alone, only measures, and needs no context. Without
 * the pack the tests skip rather than fail.
 */
#include "base/cp1251_literal.h"
#include "engine/fontGLFixture.h"
#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontPool.h"
#include "engine/platform/moxPngWriter.h"
#include "engine/resources/moxImageDecoder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

constexpr std::string_view kEnglish = "The quick brown fox jumps over the lazy dog.";
// One byte a letter in code page 1251, so the trimming test can cut it at any index without
// splitting a character.
constexpr std::string_view kRussian =
    "Съешь же ещё этих мягких французских булок, да выпей чаю."_cp;

// Frames differ when more than one pixel in a thousand is off by more than a
// little; a glyph moved by one pixel is far beyond that.
::testing::AssertionResult LooksLike(const TmoxImage& frame, const TmoxImage& reference) {
    if (frame.Width != reference.Width || frame.Height != reference.Height)
        return ::testing::AssertionFailure() << "sizes differ";
    int off = 0;
    for (std::size_t i = 0; i < frame.Pixels.size(); ++i) {
        const TmoxARGB a = SplitARGB(frame.Pixels[i]);
        const TmoxARGB b = SplitARGB(reference.Pixels[i]);
        if (std::abs(a.R - b.R) > 24 || std::abs(a.G - b.G) > 24 || std::abs(a.B - b.B) > 24)
            ++off;
    }
    // Multiplying keeps this in whole numbers. For a 640 by 56 frame of 35840 pixels, 35 pixels
    // off pass (35000) and 36 fail (36000).
    if (off * 1000 > static_cast<int>(frame.Pixels.size()))
        return ::testing::AssertionFailure() << off << " pixels differ";
    return ::testing::AssertionSuccess() << off << " pixels differ";
}

// Spec is what LoadFont takes; File is read only by the trimming test, which bypasses LoadFont;
// Reference also gives the test its name.
struct FontCase {
    const char* Spec;
    const char* File;
    const char* Reference; // image under tests/data/fonts
};

class GeneratedFont : public fonttest::FontGL, public ::testing::WithParamInterface<FontCase> {
protected:
    // Through the pack, as the player makes it.
    static ImoxFontRef Generate(const std::string& spec) {
        // Null when the font can't be had, which the callers take as a missing pack and skip.
        // White over the black background makes ink show up as nonzero pixels.
        ImoxFontRef font = LoadFont(spec, true);
        if (font)
            font->SetColor(0xFFFFFFFF);
        return font;
    }
};

// Set LUMBRIX_WRITE_FONT_REFERENCES=1 to write the reference images anew
// (after a deliberate change to the rasteriser); the tests then skip.
TEST_P(GeneratedFont, DrawsSentencesAsTheReferenceShows) {
    const auto [spec, file, reference] = GetParam();
    LUMBRIX_START_FONT_GL(640, 56);
    const auto font = Generate(spec);
    if (!font)
        GTEST_SKIP() << "no lumbrix.pak in the build folder";
    const std::string text = std::string(kEnglish) + "\r\n" + std::string(kRussian);
    const TmoxImage frame = Draw(*font, text, 4, 4);
    const auto reference_path = fonttest::DataDir() / reference;
    if (std::getenv("LUMBRIX_WRITE_FONT_REFERENCES")) {
        const auto png = EncodePng(frame);
        ASSERT_TRUE(png);
        std::ofstream(reference_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()),
                   static_cast<std::streamsize>(png->size()));
        GTEST_SKIP() << "wrote " << reference_path;
    }
    const auto expected = DecodeImage(fonttest::ReadBytes(reference_path));
    ASSERT_TRUE(expected) << reference_path;
    EXPECT_TRUE(LooksLike(frame, *expected));
}

// The pen after a drawn text stands where measuring says: a bar drawn after
// the measured width lands where the bar drawn as part of the text does.
TEST_P(GeneratedFont, MeasuredWidthIsTheDrawnAdvance) {
    const auto [spec, file, reference] = GetParam();
    LUMBRIX_START_FONT_GL(640, 32);
    const auto font = Generate(spec);
    if (!font)
        GTEST_SKIP() << "no lumbrix.pak in the build folder";
    for (const std::string_view text : {kEnglish, kRussian}) {
        const std::string with_bar = std::string(text) + "|";
        const float width = font->Measure(text).Width;
        const TmoxImage whole = Draw(*font, with_bar, 3, 2);
        // Both frames must match to the pixel, so a width that misses the pen by enough to move
        // the bar fails.
        const TmoxImage parts = Frame([&] {
            font->Render(text, 3, 2);
            font->Render("|", 3 + width, 2);
        });
        EXPECT_EQ(whole.Pixels, parts.Pixels) << text;
        // The ink ends near the measured width.
        int right = 0;
        const TmoxImage plain = Draw(*font, text, 3, 2);
        for (int y = 0; y < plain.Height; ++y)
            for (int x = 0; x < plain.Width; ++x)
                if (plain.At(x, y) & 0xFFFFFF)
                    right = std::max(right, x);
        // Text starts at x = 3, so ink whose last column is 302 is 302 + 1 - 3 = 300 wide. The
        // margin of 3 allows for blank space beside the last glyph.
        EXPECT_NEAR(right + 1 - 3, width, 3) << text;
    }
    const TmoxTextSize two = font->Measure(std::string(kEnglish) + "\r\n" + std::string(kRussian));
    // The CR LF pair counts as one break: taken as two, the height would be three lines. The width
    // is that of the wider line.
    EXPECT_FLOAT_EQ(two.Height, 2 * font->GetHeight());
    EXPECT_FLOAT_EQ(two.Width,
                    std::max(font->Measure(kEnglish).Width, font->Measure(kRussian).Width));
}

TEST_P(GeneratedFont, TrimsToWidth) {
    const auto [spec, file, reference] = GetParam();
    const auto bytes = fonttest::PackBytes(file);
    if (bytes.empty())
        GTEST_SKIP() << "no lumbrix.pak in the build folder";
    const auto doc = GenerateFontDocument(bytes, ParseFontDescriptor(spec).Params);
    const TmoxBMFont font(ReadBMFontDocument(*doc), nullptr);
    for (const float max_width : {40.0f, 150.0f, 300.0f}) {
        const std::string trimmed = font.TrimToWidth(kRussian, "...", max_width);
        ASSERT_GT(trimmed.size(), 3u);
        ASSERT_TRUE(trimmed.ends_with("..."));
        EXPECT_LE(font.Measure(trimmed).Width, max_width);
        const std::size_t kept = trimmed.size() - 3;
        EXPECT_EQ(trimmed.substr(0, kept), kRussian.substr(0, kept));
        // One more character would no longer fit, so the trimmed text is the longest prefix that
        // does with its dots.
        const std::string longer = std::string(kRussian.substr(0, kept + 1)) + "...";
        EXPECT_GT(font.Measure(longer).Width, max_width);
    }
    // Text that fits comes back whole, without dots; at 5 pixels not even the dots fit and the
    // result is empty.
    EXPECT_EQ(font.TrimToWidth(kEnglish, "...", 1000), kEnglish);
    EXPECT_EQ(font.TrimToWidth(kEnglish, "...", 5), "");
}

INSTANTIATE_TEST_SUITE_P(Default, GeneratedFont,
                         ::testing::Values(FontCase{"sans[16]", "ptsans.ttf", "sans16.png"},
                                           FontCase{"serif", "ptserif.ttf", "serif.png"}),
                         [](const ::testing::TestParamInfo<FontCase>& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "sans[16]" won't do; "sans16.png" gives "sans16".
                             const std::string name = p.param.Reference;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
