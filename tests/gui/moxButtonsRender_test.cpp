/*
 * Draws buttons and frames through GL and checks single pixels of the result. The source pictures
 * are painted in code with flat colours per part or state, so a wrong cut shows as a wrong colour
 * at a known place. Drawing runs inside the callback given to Frame, which returns the image that
 * IsColor and CountNear then read. Many checks take the last pixel inside a shape and the first
 * one past it, so a size that is off by one fails.
 */
#include "gui/moxBitButton.h"
#include "gui/moxFramedButtonView.h"
#include "gui/moxFramedTextButton.h"
#include "gui/moxHorizFrame.h"
#include "guiPixels.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

using ButtonPixels = GuiPixels;

TEST_F(ButtonPixels, AFrameTilesItsMiddleAndNeverStretchesIt) {
    LUMBRIX_START_GUI_GL(64, 40);
    // Left cap red, a middle tile of three white and three blue columns,
    // right cap green.
    constexpr TmoxColor kRed = 0xFFC03030, kWhite = 0xFFF0F0F0, kBlue = 0xFF3050D0,
                        kGreen = 0xFF30A050;
    TmoxImage pixels(30, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            pixels.At(x, y) = x < 8 ? kRed : x < 11 ? kWhite : x < 14 ? kBlue : kGreen;
    // The right cap is what the cut leaves after the left cap and the tile: 30 - 8 - 6 = 16. Draw
    // takes the width first, then x and y.
    const TmoxHorizFrame frame(Texture(pixels), 0, 0, 30, 10, 8, 6);
    const TmoxImage image = Frame([&] {
        frame.Draw(33, 4, 4);  // between whole tiles: one tile more, 36
        frame.Draw(10, 4, 24); // below one cut: the whole cut, 30
    });
    // The 36 columns are 8 of left cap, 12 for two whole tiles and 16 of right cap. Drawn from x =
    // 4, the tiles cover 12 to 17 and 18 to 23, and green starts at 24, index 20 here. A stretched
    // tile would give bands of six columns instead of three.
    const TmoxColor upper[] = {kRed,   kRed,   kRed,   kRed,   kRed,  kRed,  kRed,
                               kRed,   kWhite, kWhite, kWhite, kBlue, kBlue, kBlue,
                               kWhite, kWhite, kWhite, kBlue,  kBlue, kBlue, kGreen};
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(IsColor(image, 4 + i, 8, upper[i])) << i;
    EXPECT_TRUE(IsColor(image, 39, 8, kGreen));
    EXPECT_TRUE(IsColor(image, 40, 8, kBackground)) << "36 wide";
    EXPECT_TRUE(IsColor(image, 4, 13, kRed));
    EXPECT_TRUE(IsColor(image, 4, 14, kBackground)) << "10 high";
    // The lower draw has a single tile, white from x = 12 and blue up to 17, then its right cap
    // from 18 to 33.
    EXPECT_TRUE(IsColor(image, 12, 28, kWhite));
    EXPECT_TRUE(IsColor(image, 17, 28, kBlue));
    EXPECT_TRUE(IsColor(image, 18, 28, kGreen));
    EXPECT_TRUE(IsColor(image, 33, 28, kGreen));
    EXPECT_TRUE(IsColor(image, 34, 28, kBackground)) << "30 wide";
}

// Four cells of 29 x 28, one per state, side by side. Each frame (28 x 27)
// has a dark outline and a body in the state's colour: steel blue normal,
// grey disabled, light blue focused, orange pressed. Caps of 12 around a
// middle tile of 4.
struct StateLook {
    TmoxButtonState State;
    const char* Caption;
    TmoxColor Outline, Body, Text;
};
// ButtonSheet paints its cells in this order, so it has to match the order in which the view
// assigns cells to states.
constexpr StateLook kLooks[] = {
    {bsNormal, "Normal", 0xFF102040, 0xFF3868A8, 0xFFFFFFFF},
    {bsDisabled, "Disabled", 0xFF303030, 0xFF787878, 0xFFB8B8B8},
    {bsFocused, "Focused", 0xFF104070, 0xFF58B8F0, 0xFFFFFF30},
    {bsPressed, "Pressed", 0xFF603008, 0xFFF09030, 0xFF000000},
};
constexpr int kCellW = 29, kCellH = 28, kLeft = 12, kMiddle = 4, kCut = kCellW - 1;

TmoxImage ButtonSheet() {
    TmoxImage sheet(kCellW * 4, kCellH, 0);
    for (int s = 0; s < 4; ++s)
        for (int y = 0; y < kCellH - 1; ++y)
            for (int x = 0; x < kCellW - 1; ++x) {
                // The far edges are at 27 and 26, because the last column and row of a cell stay
                // at 0. A frame cut one pixel too large would show that gap where its outline
                // belongs.
                const bool edge = x == 0 || y == 0 || x == kCellW - 2 || y == kCellH - 2;
                sheet.At(s * kCellW + x, y) = edge ? kLooks[s].Outline : kLooks[s].Body;
            }
    return sheet;
}

TEST_F(ButtonPixels, AFramedButtonShowsEachStateInItsFrameAndTextColour) {
    LUMBRIX_START_GUI_GL(200, 140);
    // One view serves all four buttons; the state set on each button picks the frame and the text
    // colour.
    auto view = std::make_shared<TmoxFramedButtonView>(Texture(ButtonSheet()), 0, 0, kCellW, kCellH,
                                                       kLeft, kMiddle, Font());
    for (const StateLook& look : kLooks)
        view->SetTextColor(look.State, look.Text);
    std::vector<std::unique_ptr<TmoxFramedTextButton>> buttons;
    for (int i = 0; i < 4; ++i) {
        buttons.push_back(std::make_unique<TmoxFramedTextButton>(view, kLooks[i].Caption, 10.0f,
                                                                 6.0f + 33.0f * i));
        buttons.back()->SetState(kLooks[i].State);
    }
    const TmoxImage image = Frame([&] {
        for (auto& button : buttons)
            button->Render();
    });
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kLooks[i].Caption);
        const StateLook& look = kLooks[i];
        const TmoxFramedTextButton& button = *buttons[static_cast<std::size_t>(i)];
        const int x = 10, y = 6 + 33 * i;
        const int w = static_cast<int>(button.Width());
        EXPECT_GT(w, kCut) << "wider than one cut";
        EXPECT_EQ((w - kCut) % kMiddle, 0) << "whole tiles";
        EXPECT_TRUE(IsColor(image, x, y + 13, look.Outline));
        EXPECT_TRUE(IsColor(image, x + 3, y, look.Outline)) << "top edge";
        EXPECT_TRUE(IsColor(image, x + 3, y + 13, look.Body)) << "left cap";
        EXPECT_TRUE(IsColor(image, x + w - 1, y + 13, look.Outline)) << "right edge";
        EXPECT_TRUE(IsColor(image, x + w - 2, y + 13, look.Body)) << "right cap";
        EXPECT_TRUE(IsColor(image, x + w, y + 13, kBackground)) << "ends there";
        EXPECT_TRUE(IsColor(image, x + w / 2, y + 26, look.Outline)) << "bottom edge";
        EXPECT_TRUE(IsColor(image, x + w / 2, y + 27, kBackground)) << "27 high";
        // The counted area begins after the left cap, ends two columns before the right edge and
        // covers rows y + 2 to y + 24. This keeps the outline out, so the pixels near the text
        // colour have to come from the caption.
        EXPECT_GT(CountNear(image, x + kLeft, y + 2, w - kLeft - 2, 23, look.Text, 8), 20)
            << "the caption in the state's colour";
    }
}

TEST_F(ButtonPixels, CaptionsAlignLeftRightAndCentre) {
    LUMBRIX_START_GUI_GL(200, 100);
    auto view = std::make_shared<TmoxFramedButtonView>(Texture(ButtonSheet()), 0, 0, kCellW, kCellH,
                                                       kLeft, kMiddle, Font());
    view->SetTextColor(bsNormal, 0xFFFFFFFF);
    constexpr int kWidth = 160; // caps of 12 around 34 tiles
    const TmoxImage image = Frame([&] {
        for (std::uint8_t align = 0; align < 3; ++align)
            view->Render("Mid", bsNormal, 20, 4.0f + 32 * align, kWidth, align);
    });
    // The columns that hold white text in each row of buttons.
    for (int align = 0; align < 3; ++align) {
        SCOPED_TRACE(align);
        int first = -1, last = -1;
        // Goes through the button column by column; first and last end up as the bounds of the
        // caption. They stay at -1 if no text was drawn, which the assertion after the loop
        // catches.
        for (int x = 0; x < image.Width; ++x)
            if (CountNear(image, x, 4 + 32 * align, 1, 27, 0xFFFFFFFF, 40) > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        const int inner_left = 20 + kLeft;
        // The right cap is 28 - 12 - 4 = 12 wide, so the captions have the room from 32 to 168,
        // with its middle at 100. An align value of 0 is left, 1 right and 2 centre.
        const int inner_right = 20 + kWidth - (kCut - kLeft - kMiddle);
        if (align == 0)
            EXPECT_NEAR(first, inner_left, 3);
        else if (align == 1)
            EXPECT_NEAR(last, inner_right, 3);
        else
            EXPECT_NEAR((first + last) / 2.0, (inner_left + inner_right) / 2.0, 2.0);
    }
}

TEST_F(ButtonPixels, APictureButtonShowsTheFrameOfItsState) {
    LUMBRIX_START_GUI_GL(120, 60);
    // Frames of 16 x 16: in one row of a 64-wide picture, or wrapping into a
    // second row of a 32-wide one (states 2 and 3 below states 0 and 1).
    constexpr TmoxColor kColors[] = {0xFF3868A8, 0xFF787878, 0xFF58B8F0, 0xFFF09030};
    TmoxImage strip(64, 16), square(32, 32);
    for (int s = 0; s < 4; ++s)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                strip.At(s * 16 + x, y) = kColors[s];
                // State 3, for example, lands at (16, 16): column 3 % 2 = 1, row 3 / 2 = 1.
                square.At((s % 2) * 16 + x, (s / 2) * 16 + y) = kColors[s];
            }
    std::vector<std::unique_ptr<TmoxBitButton>> buttons;
    const auto strip_texture = Texture(strip);
    const auto square_texture = Texture(square);
    for (int s = 0; s < 4; ++s) {
        // Strip and square buttons alternate, so buttons[0] is the strip button in state 0. They
        // share the source origin (0, 0), and the state alone selects the frame.
        buttons.push_back(
            std::make_unique<TmoxBitButton>(strip_texture, 4.0f + 24 * s, 4, 0, 0, 16, 16));
        buttons.back()->SetState(static_cast<TmoxButtonState>(s));
        buttons.push_back(
            std::make_unique<TmoxBitButton>(square_texture, 4.0f + 24 * s, 24, 0, 0, 16, 16));
        buttons.back()->SetState(static_cast<TmoxButtonState>(s));
    }
    // A picture that could not be had: the button keeps its size and draws nothing.
    TmoxBitButton missing(nullptr, 100, 4, 0, 0, 16, 16);
    const TmoxImage image = Frame([&] {
        for (auto& button : buttons)
            button->Render();
        missing.Render();
    });
    // The samples at 12 + 24 * s are 8 pixels inside a button, and 20 + 24 * s is the first column
    // to its right: 84 and 92 for state 3.
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(IsColor(image, 12 + 24 * s, 12, kColors[s])) << "strip, state " << s;
        EXPECT_TRUE(IsColor(image, 12 + 24 * s, 32, kColors[s])) << "square, state " << s;
        EXPECT_TRUE(IsColor(image, 20 + 24 * s, 12, kBackground)) << "16 wide";
    }
    EXPECT_EQ(buttons[0]->Width(), 16);
    EXPECT_EQ(missing.Width(), 16);
    EXPECT_EQ(CountNear(image, 100, 4, 16, 16, kBackground, 0), 256);
}

} // namespace
