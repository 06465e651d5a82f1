#include "gui/moxFramedButtonView.h"
#include "gui/moxFramedTextButton.h"
#include "gui/moxHorizFrame.h"
#include "guiTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

TEST(HorizFrame, WidthsSnapToWholeMiddleTiles) {
    // Left cap 8, middle tile 6, right cap 16: one whole cut is 30 wide.
    const TmoxHorizFrame frame(nullptr, 0, 0, 30, 20, 8, 6);
    ASSERT_EQ(frame.RightWidth(), 16);
    ASSERT_EQ(frame.Height(), 20);
    struct Case {
        int width, up, down;
    };
    const Case cases[] = {
        {-5, 30, 30}, {0, 30, 30},  {29, 30, 30}, {30, 30, 30},    {33, 36, 30},
        {35, 36, 30}, {36, 36, 36}, {37, 42, 36}, {600, 600, 600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.AdjustWidth(c.width, true), c.up) << c.width;
        EXPECT_EQ(frame.AdjustWidth(c.width, false), c.down) << c.width;
    }
    EXPECT_EQ(frame.MiddleSpace(36), 12);
}

TEST(HorizFrame, AFrameWithoutAMiddleTileHasOneWidth) {
    const TmoxHorizFrame frame(nullptr, 0, 0, 30, 20, 30, 0);
    EXPECT_EQ(frame.AdjustWidth(100, true), 30);
    EXPECT_EQ(frame.AdjustWidth(5, false), 30);
}

// Cells of 33 x 25 give frames of 32 x 24: caps 10 and 18, tiles of 4.
class ButtonView : public GuiInput {
protected:
    std::shared_ptr<TFixedFont> font_ = std::make_shared<TFixedFont>();
    TmoxFramedButtonView view_{nullptr, 0, 0, 33, 25, 10, 4, font_};
};

TEST_F(ButtonView, FramesSpanOnePixelLessThanTheirCells) {
    EXPECT_EQ(view_.Height(), 24);
    EXPECT_EQ(view_.MinWidth(), 32);
    for (int state = 0; state < kButtonStateCount; ++state) {
        const TmoxHorizFrame& frame = view_.Frame(static_cast<TmoxButtonState>(state));
        EXPECT_EQ(frame.TotalWidth(), 32);
        EXPECT_EQ(frame.RightWidth(), 18);
    }
}

TEST_F(ButtonView, CalcWidthAddsTheCapsAndSnapsUp) {
    struct Case {
        const char* text;
        int width;
    };
    // Text widths are 6 per letter, plus one pixel, plus caps of 28.
    const Case cases[] = {
        {"", 32},      // 29 is below one whole cut
        {"a", 36},     // 35: middle 7 snaps up to 8
        {"abcd", 56},  // 53: middle 25 snaps up to 28
        {"abcde", 60}, // 59: middle 31 snaps up to 32
    };
    for (const Case& c : cases)
        EXPECT_EQ(view_.CalcWidth(c.text), c.width) << '"' << c.text << '"';
}

TEST_F(ButtonView, FitTextShortensWithAnEllipsisBeforeTheSuffix) {
    struct Case {
        const char* text;
        int width; // the room between the caps is width - 28
        const char* suffix;
        const char* fitted;
    };
    const Case cases[] = {
        {"abcd", 52, "", "abcd"},            // 24 of 24
        {"abcdef", 52, "", "a..."},          // 4 letters of room
        {"abcdef", 58, "", "ab..."},         // 30: five letters
        {"abcdef", 40, "", "..."},           // not even one letter and "..."
        {"", 28, "", ""},                    // nothing fits nothing
        {"abcdef", 82, " (1)", "ab... (1)"}, // 54: nine letters
        {"ab", 70, " (1)", "ab (1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view_.FitText(c.text, c.width, c.suffix), c.fitted)
            << c.text << " in " << c.width;
    EXPECT_EQ(view_.FitText("abcdef", 52), "a...");
}

TEST_F(ButtonView, TextColoursAreKeptPerState) {
    EXPECT_EQ(view_.GetTextColor(bsPressed), 0xFF000000u) << "black when created";
    view_.SetTextColor(bsFocused, 0xFFFFFF00);
    EXPECT_EQ(view_.GetTextColor(bsFocused), 0xFFFFFF00u);
    EXPECT_EQ(view_.GetTextColor(bsNormal), 0xFF000000u);
}

TEST_F(ButtonView, AViewNeedsAFont) {
    EXPECT_EQ(TmoxFramedButtonView::Create(nullptr, 0, 0, 33, 25, 10, 4, nullptr), nullptr);
    // Built directly, it falls back (here, without the pack, to a font
    // without letters) and still measures.
    TmoxFramedButtonView fallback(nullptr, 0, 0, 33, 25, 10, 4, nullptr);
    ASSERT_NE(fallback.Font(), nullptr);
    EXPECT_EQ(fallback.CalcWidth("abc"), 32);
}

TEST_F(ButtonView, TextButtonsSizeToTheirCaptionUntilGivenAWidth) {
    auto view = std::make_shared<TmoxFramedButtonView>(nullptr, 0, 0, 33, 25, 10, 4, font_);
    TmoxFramedTextButton button(view, "abcd", 5, 5);
    EXPECT_TRUE(button.CanFocus());
    EXPECT_EQ(button.Width(), 56);
    EXPECT_EQ(button.Height(), 24);
    button.SetCaption("abcde");
    EXPECT_EQ(button.Width(), 60);
    button.SetWidth(41.4f);
    EXPECT_FALSE(button.AutoSize());
    EXPECT_EQ(button.Width(), 44) << "41 snapped up to whole tiles";
    button.SetCaption("a");
    EXPECT_EQ(button.Width(), 44);
    button.SetAutoSize(true);
    EXPECT_EQ(button.Width(), 36);
    // Widths far beyond any screen stay numbers the frame can draw.
    button.SetWidth(1e30f);
    EXPECT_GT(button.Width(), 1e6f);
    // Without a view the button takes no room.
    TmoxFramedTextButton bare(nullptr, "x", 0, 0);
    EXPECT_EQ(bare.Width(), 0);
    EXPECT_EQ(bare.Height(), 0);
    bare.Render();
}

} // namespace
