/*
 * Draws a text pane into an image and checks the pixels it leaves: wrapping, clipping, scrolling,
 * the caret, buttons, the scroll bar and the focus ring. A test calls START_PANE first, since it
 * starts GL and fills font_, then builds a pane, changes it and takes a frame. InkRows and Bands
 * turn a frame into runs of rows for checks of position, while CountNear and IsColor check
 * colours. A frame shows the pane as it stands at that moment, so animated scrolling and blinking
 * are driven by Settle or Update before it is taken.
 */
#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxTextPane.h"
#include "gui/lxTheme.h"
#include "guiPixels.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;
using namespace lumbrix::cp1251_literals;

namespace {

// The default look's colours: light text on a dark ground, new text in gold.
constexpr TmoxColor kGround = 0xFF16140F;
constexpr TmoxColor kText = 0xFFC0C0C0;
constexpr TmoxColor kGold = 0xFFE8C983;
constexpr TmoxColor kCaret = 0xFF60FF60;

class PanePixels : public GuiPixels {
protected:
    void SetUp() override {}
    // The pane over the ground, with a frame of the pane's own rectangle left
    // dark: anything drawn outside it shows.
    TmoxImage Show(TmoxTextPane& pane) {
        return Frame([&] { pane.Render(); }, kGround);
    }
    // Sums the differences of red, green and blue from kGround and ignores alpha. kText gives 170
    // + 172 + 177 = 519; a pixel 13 away in each channel gives 39 and still counts as ground.
    static bool IsInk(TmoxColor c) {
        const TmoxARGB g = SplitARGB(kGround), p = SplitARGB(c);
        return std::abs(p.R - g.R) + std::abs(p.G - g.G) + std::abs(p.B - g.B) > 40;
    }
    // Rows [top, bottom) with ink between columns left and right.
    static std::vector<int> InkRows(const TmoxImage& frame, int left, int right, int top = 0,
                                    int bottom = 1 << 20) {
        std::vector<int> rows;
        for (int y = std::max(top, 0); y < std::min(bottom, frame.Height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, frame.Width); ++x)
                if (IsInk(frame.At(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    // The runs of consecutive rows: one per line of text.
    static std::vector<std::pair<int, int>> Bands(const std::vector<int>& rows) {
        std::vector<std::pair<int, int>> bands;
        // Both ends of a band are inclusive: rows 5, 6, 7, 10 give (5, 7) and (10, 10). One empty
        // row splits a band, and the rows have to come in ascending order, as InkRows lists them.
        for (const int y : rows)
            if (bands.empty() || y > bands.back().second + 1)
                bands.emplace_back(y, y);
            else
                bands.back().second = y;
        return bands;
    }
    void Lines(TmoxTextPane& pane, int count, TmoxColor color) {
        for (int i = 0; i < count; ++i)
            pane.AddText("Line " + std::to_string(i) + " of the old text.\r\n", font_, color,
                         kAlignLeft);
    }
    // Steps the clock by 0.01 s until the pane leaves psScrolling, but for 20 s at most, so a
    // scroll that does not end cannot hang the run. Checking the final state is left to the
    // caller.
    static void Settle(TmoxTextPane& pane) {
        for (int i = 0; i < 2000 && pane.State() == psScrolling; ++i)
            pane.Update(0.01f);
    }
    static void Press(TmoxTextPane& pane, int key, int character = 0) {
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        event.Char = character;
        pane.ProcessEvent(event);
    }

    ImoxFontRef font_;
};

// A macro and not a method, since a failed ASSERT_NE returns from the function it stands in: here
// that ends the test itself, while from a helper the test would go on with a null font_.
#define START_PANE(w, h)                                                                           \
    do {                                                                                           \
        LUMBRIX_START_GUI_GL(w, h);                                                                \
        font_ = LoadFont("serif[19,0.6,0.4,0x16140F]", true);                                      \
        ASSERT_NE(font_, nullptr);                                                                 \
    } while (false)

TEST_F(PanePixels, TextWrapsToThePaneAndNothingIsDrawnOutsideIt) {
    START_PANE(400, 240);
    TlxTextPane pane(nullptr, 30, 20, 260, 200);
    // The suffix on the last piece applies to the whole joined literal, so the Latin and the
    // Cyrillic text go through the same conversion.
    pane.AddText(std::string("The lantern throws a small circle of light on the stones, and "
                             "beyond it the corridor goes on into the dark. Фонарь бросает "
                             "на камни маленький круг света.\r\n"_cp),
                 font_, kText, kAlignLeft);
    const TmoxImage frame = Show(pane);
    int lines = 0;
    // The root's children are paragraphs and their children the laid-out lines, so this sum is the
    // layout's count, to be matched by the bands actually drawn.
    for (int p = 0; p < pane.Root().ChildCount(); ++p)
        lines += static_cast<const TmoxUnionSlice&>(pane.Root().Child(p)).ChildCount();
    EXPECT_GE(lines, 4);
    const auto bands = Bands(InkRows(frame, 0, frame.Width));
    EXPECT_EQ(static_cast<int>(bands.size()), lines);
    // The ranges stop before column 29 and start at 291, which leaves one column of tolerance on
    // either side of the pane's 30 to 289.
    EXPECT_TRUE(InkRows(frame, 0, 29).empty()) << "left of the pane";
    EXPECT_TRUE(InkRows(frame, 291, frame.Width).empty()) << "right of the pane";
    EXPECT_GE(bands.front().first, 20);
}

TEST_F(PanePixels, AScrolledPaneShowsItsWindowOfTheTextClipped) {
    START_PANE(400, 240);
    TlxTextPane pane(nullptr, 20, 40, 360, 150);
    Lines(pane, 20, kText);
    const float line = pane.Root().Child(1).Top;
    ASSERT_GT(line, 10);
    // Left of the scroll bar at the pane's right edge.
    const int text_right = 20 + 360 - 4;
    const auto at_top = Bands(InkRows(Show(pane), 0, text_right));
    pane.SetScrollY(line * 3 + 7);
    const TmoxImage scrolled = Show(pane);
    const auto bands = Bands(InkRows(scrolled, 0, text_right));
    ASSERT_GE(bands.size(), 4u);
    EXPECT_TRUE(InkRows(scrolled, 0, 400, 0, 40).empty()) << "above the pane";
    EXPECT_TRUE(InkRows(scrolled, 0, 400, 190).empty()) << "below the pane";
    // Line 5 is drawn 3 lines and 7 pixels higher than before.
    const int shift = static_cast<int>(line) * 3 + 7;
    const auto moved = std::find_if(bands.begin(), bands.end(), [&](const auto& band) {
        return band.first == at_top[5].first - shift;
    });
    EXPECT_NE(moved, bands.end()) << "line 5 moved up by " << shift;
}

TEST_F(PanePixels, NewTextStopsWithItsBeginningOnTopUntilAKey) {
    START_PANE(400, 240);
    TlxTextPane pane(nullptr, 20, 20, 360, 200);
    Lines(pane, 12, kText);
    pane.SetScrollY(pane.Root().Height() - 200);
    // The mark goes in before the new lines. AutoScroll then stops with the first of them at the
    // top, not at the end of the text, which is more than a window further down.
    pane.SetMoreMark();
    for (int i = 0; i < 20; ++i)
        pane.AddText("New line " + std::to_string(i) + "\r\n", font_, kGold, kAlignLeft);
    pane.AutoScroll();
    Settle(pane);
    ASSERT_EQ(pane.State(), psPaused);
    // Only gold in the window: the old text went up out of it.
    const TmoxImage paused = Show(pane);
    EXPECT_EQ(CountNear(paused, 20, 20, 360, 200, kText, 10), 0);
    EXPECT_GT(CountNear(paused, 20, 20, 360, 30, kGold, 10), 10) << "the new text at the top";
    const float stop = pane.ScrollY();
    Press(pane, vk::Space);
    EXPECT_EQ(pane.State(), psScrolling);
    Settle(pane);
    // The bound is half the window's 200, which leaves room for pages that overlap or for text
    // that ends first.
    EXPECT_GT(pane.ScrollY(), stop + 100) << "about a page on";
    const TmoxImage next = Show(pane);
    EXPECT_GT(CountNear(next, 20, 20, 360, 200, kGold, 10), 10);
}

TEST_F(PanePixels, TypedTextShowsWithABlinkingCaret) {
    START_PANE(400, 120);
    TlxTextPane pane(nullptr, 20, 20, 360, 80);
    pane.AddText("Your name: ", font_, kText, kAlignLeft);
    pane.StartInput(font_, kCaret, kAlignLeft);
    // One byte is one letter here, and the Cyrillic bytes lie above 127: without the cast they
    // would become negative numbers wherever char is signed.
    for (const char c : std::string("Лис"_cp))
        Press(pane, 0x41, static_cast<unsigned char>(c));
    const auto& typed = static_cast<const TmoxStringChunk&>(*pane.LastChunk());
    EXPECT_EQ(typed.Text, std::string("Лис"_cp));
    const TmoxImage on = Show(pane);
    // The caret: a column of its colour right after the typed text.
    const float right = 20 + font_->Measure("Your name: ").Width + font_->Measure(typed.Text).Width;
    // The typed letters have the caret's colour, so each column is counted by itself and the
    // tallest kept: only the caret should fill a column to nearly the font's height. Five columns,
    // right - 1 to right + 3, allow for rounding of the measured widths.
    int tallest = 0;
    for (int x = static_cast<int>(right) - 1; x <= static_cast<int>(right) + 3; ++x)
        tallest = std::max(tallest, CountNear(on, x, 20, 1, 40, kCaret, 30));
    EXPECT_GE(tallest, static_cast<int>(font_->GetHeight()) - 2);
    EXPECT_GT(CountNear(on, 20, 20, static_cast<int>(right) - 20, 30, kCaret, 30), 20)
        << "the typed letters";
    pane.Update(0.6f);
    EXPECT_FALSE(pane.CaretVisible());
    const TmoxImage off = Show(pane);
    // Starts one column past the text's end to miss the last letter, and still allows two stray
    // pixels.
    EXPECT_LT(CountNear(off, static_cast<int>(right) + 1, 20, 3, 40, kCaret, 30), 3);
}

TEST_F(PanePixels, ChoiceButtonsStandInOneColumnAsTheSkinAligns) {
    START_PANE(500, 260);
    TlxDefaultLook look;
    const ImoxFramedButtonViewRef view = look.ButtonView();
    ASSERT_NE(look.Texture(), nullptr) << "lumx_texture.png of the pack";
    for (const std::uint8_t align : {0, 1, 2}) {
        SCOPED_TRACE(int(align));
        TlxTextPane pane(view, 30, 10, 440, 240);
        pane.SetButtonAlign(align);
        pane.AddText("Where now?\r\n", font_, kText, kAlignLeft);
        pane.AddButton("North");
        pane.AddButton("Down the long stair to the cellar");
        pane.AddButton(std::string("Назад //phantom"_cp));
        pane.SetButtonsEnabled(true);
        const TmoxImage frame = Show(pane);
        const int width = pane.ButtonWidth();
        const float left = 30 + pane.Button(1)->Left;
        // nearbyint sends ties to the even pixel under the default rounding: a width of 224 gives
        // 30 + 108 = 138, and 225 would give 107.5, which also becomes 108.
        EXPECT_EQ(left, align == 0   ? 30.0f
                        : align == 1 ? 30.0f + 440 - width
                                     : 30 + std::nearbyint((440.0f - width) / 2));
        for (int n = 1; n <= 3; ++n) {
            const auto& button = *pane.Button(n);
            // Top is relative to the pane, hence the 10. The row is scanned across the whole
            // frame, so ink beside the button would move first or last and fail too.
            const int row = static_cast<int>(10 + button.Top + 21);
            int first = -1, last = -1;
            for (int x = 0; x < frame.Width; ++x)
                if (IsInk(frame.At(x, row))) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            EXPECT_EQ(first, static_cast<int>(left)) << n;
            EXPECT_EQ(last, static_cast<int>(left) + width - 1) << n << ": the frame's last column";
        }
    }
}

// A thin bar at the pane's right edge shows where the window is, from the
// top of the text to its end; text that fits shows none.
TEST_F(PanePixels, TheScrollBarShowsWhereTheWindowIsInTheText) {
    START_PANE(400, 240);
    TlxTextPane pane(nullptr, 20, 20, 360, 200);
    Lines(pane, 3, kText);
    // The bar's three columns are 377 to 379. The first check, with text but no bar, shows that
    // the lines do not reach them.
    const auto bar_rows = [&](const TmoxImage& frame) {
        return Bands(InkRows(frame, 20 + 360 - 3, 20 + 360, 0, 240));
    };
    EXPECT_TRUE(bar_rows(Show(pane)).empty()) << "the text fits";
    Lines(pane, 40, kText); // about four windows of text
    const float total = pane.Root().Height();
    // The bar is to the window as the window is to the text: 800 pixels of text would give 200 *
    // 200 / 800 = 50 rows.
    const int length = static_cast<int>(200 * 200 / total);
    const auto top = bar_rows(Show(pane));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].first, 20);
    EXPECT_NEAR(top[0].second - top[0].first + 1, length, 1);
    pane.SetScrollY(pane.MaxScrollY());
    const auto end = bar_rows(Show(pane));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].second, 20 + 200 - 1) << "at the end the bar meets the pane's bottom";
    pane.SetScrollBarColor(0);
    EXPECT_TRUE(bar_rows(Show(pane)).empty()) << "switched off";
}

// The ring goes round the focused link, outside its text, and round a
// focused button; it is drawn only while the keyboard focus is on something.
TEST_F(PanePixels, TheFocusRingMarksTheFocusedLinkAndButton) {
    START_PANE(400, 240);
    constexpr TmoxColor kRing = 0xFFFF00FF;
    TlxTextPane pane(ThemeButtonView(*ThemeOf(tkDark), font_), 20, 20, 360, 200);
    pane.SetFocusRingColor(kRing);
    pane.AddText("Go ", font_, kText, kAlignLeft);
    pane.AddLink("north", "N", font_, kText, 0xFF3D56C0, 0xFF6F89FC, kAlignLeft);
    pane.AddText(".\r\n", font_, kText, kAlignLeft);
    pane.AddButton("Wait");
    pane.SetButtonsEnabled(true);
    EXPECT_EQ(CountNear(Show(pane), 0, 0, 400, 240, kRing, 8), 0);
    // The first step lands on the link and the second on the button. FocusRect is read again after
    // each and is already in frame coordinates.
    ASSERT_TRUE(pane.FocusStep(true));
    const TmoxRect link = *pane.FocusRect();
    const TmoxImage on_link = Show(pane);
    // Two pixels wide, one pixel away from the link's rectangle on every side.
    const int left = static_cast<int>(link.X1) - 3, right = static_cast<int>(link.X2) + 2;
    // These four are the ring's outermost pixels. With X1 = 50 and X2 = 80 the ring takes columns
    // 47, 48 and 81, 82, while 49 and 80 stay free, X2 being the first column past the link.
    const int top = static_cast<int>(link.Y1) - 3, bottom = static_cast<int>(link.Y2) + 2;
    for (const auto& [x, y] :
         {std::pair{left, top}, std::pair{right, bottom}, std::pair{left + 1, (top + bottom) / 2},
          std::pair{(left + right) / 2, top + 1}})
        EXPECT_TRUE(IsColor(on_link, x, y, kRing));
    // left + 3 is X1 again and right - left - 5 comes to X2 - X1, so the area counted is exactly
    // the link's rectangle.
    EXPECT_EQ(CountNear(on_link, left + 3, top + 3, right - left - 5, bottom - top - 5, kRing, 8),
              0)
        << "the link's text is not covered";
    ASSERT_TRUE(pane.FocusStep(true));
    const TmoxRect button = *pane.FocusRect();
    const TmoxImage on_button = Show(pane);
    EXPECT_TRUE(IsColor(on_button, static_cast<int>(button.X1) - 3,
                        static_cast<int>((button.Y1 + button.Y2) / 2), kRing));
    EXPECT_FALSE(IsColor(on_button, (left + right) / 2, top + 1, kRing))
        << "the link's ring is gone";
    EXPECT_FALSE(IsColor(on_button, right, (top + bottom) / 2, kRing));
}

// Buttons in a reader's theme: the fill of their state, a border, and the
// caption in the theme's colour.
TEST_F(PanePixels, ThemeButtonsTakeTheThemesColoursByState) {
    START_PANE(400, 240);
    for (const int kind : {tkLight, tkSepia, tkDark, tkHighContrast}) {
        SCOPED_TRACE(kind);
        const TlxTheme& theme = *ThemeOf(kind);
        TlxTextPane pane(ThemeButtonView(theme, font_), 20, 20, 360, 200);
        pane.AddButton("First");
        pane.AddButton("Second");
        pane.SetButtonsEnabled(true);
        const TmoxImage frame = Frame([&] { pane.Render(); }, theme.Background);
        // The first button is selected from the start, so one frame shows both looks: 1 focused, 2
        // normal. Without SetButtonsEnabled(true) both would be in the disabled state.
        for (const int n : {1, 2}) {
            const TmoxRect rect = pane.ButtonRect(n);
            const int y = static_cast<int>((rect.Y1 + rect.Y2) / 2);
            const TmoxColor fill = theme.ButtonFill[n == 1 ? bsFocused : bsNormal];
            // Three pixels in is past the border at X1 and short of the caption, which is looked
            // for from X1 + 12.
            EXPECT_TRUE(IsColor(frame, static_cast<int>(rect.X1) + 3, y, fill)) << n;
            EXPECT_TRUE(IsColor(frame, static_cast<int>(rect.X1), y, theme.ButtonBorder)) << n;
            const TmoxColor text = theme.ButtonText[n == 1 ? bsFocused : bsNormal];
            EXPECT_GT(CountNear(frame, static_cast<int>(rect.X1) + 12, static_cast<int>(rect.Y1),
                                50, static_cast<int>(rect.Y2 - rect.Y1), text, 40),
                      10)
                << n << ": the caption";
        }
    }
}

} // namespace
