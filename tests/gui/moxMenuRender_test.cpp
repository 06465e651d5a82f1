/*
 * Renders menus into an off-screen frame and compares single pixels with the colours of one fixed
 * style, next to the position the menu itself reports. The fixture keeps the GUI that receives
 * keys and draws, and each test first starts the GUI, then fetches the font, then adds a menu over
 * its own tree of items. Two tests walk tables of cases, popping the same menu up, drawing,
 * checking and closing it in each round. The last one draws a single menu and works out from the
 * font height and the indents where bars, lines, boxes and arrows must be.
 */
#include "engine/input/moxKeyCodes.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"
#include "guiPixels.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

// A cream menu with a dark red border and a blue selection bar.
constexpr TmoxMenuStyle kStyle{0xFFFFF4D0, 0xFF902020, 0xFF000000, 4.0f,
                               3.0f,       0xFF3050C0, 0xFFFFFFFF, 0xFFA8A8A8};
// Differs from each colour of kStyle, so a pixel of the target cannot pass for the menu's border,
// background or selection bar.
constexpr TmoxColor kTargetColor = 0xFF30A050;
constexpr int kScreenW = 360, kScreenH = 240;

// The font stays null after SetUp; each test assigns it once LUMBRIX_START_GUI_GL has run, and
// must do so before AddMenu, which hands it to the menu.
class MenuPixels : public GuiPixels {
protected:
    void SetUp() override {
        gui_ = std::make_unique<TmoxGUI>();
        font_ = nullptr;
    }
    // The GUI and the menus in it are destroyed before the base class tears down what it set up.
    void TearDown() override {
        gui_.reset();
        GuiPixels::TearDown();
    }
    // The GUI owns the menu, so the returned pointer is good only as long as gui_ holds the
    // control.
    TmoxMenu* AddMenu(TmoxMenuItem& root) {
        auto* menu = gui_->AddControl(std::make_unique<TmoxMenu>(font_, &root));
        menu->SetStyle(kStyle);
        return menu;
    }
    // Sends the key-down alone, without a key-up, so the menu has to react to the press itself.
    void Key(int key) {
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        gui_->ProcessEvent(event);
    }
    // The menu's border runs through the middle of each edge (the right and
    // bottom edges lie one pixel past the menu's size, off the screen for a
    // menu pushed against that edge); the pixels beside it are not border.
    static ::testing::AssertionResult FramedAt(const TmoxImage& frame, const TmoxMenu& menu, int x,
                                               int y, TmoxColor last_row = kStyle.BgColor) {
        const int w = static_cast<int>(menu.Width());
        const int h = static_cast<int>(menu.Height());
        // Midpoints keep clear of the corners, where two edges meet and a missing one could go
        // unnoticed.
        const std::pair<int, int> edges[] = {
            {x + w / 2, y}, {x, y + h / 2}, {x + w, y + h / 2}, {x + w / 2, y + h}};
        for (const auto& [ex, ey] : edges) {
            // A menu 90 wide clamped to x 270 has its right edge in column 270 + 90 = 360, while
            // the frame ends at column 359, so that edge cannot be read.
            if (ex >= frame.Width || ey >= frame.Height)
                continue;
            if (auto r = IsColor(frame, ex, ey, kStyle.BorderColor); !r)
                return r << " (the border of the menu at " << x << ", " << y << ")";
        }
        // These points lie one pixel outside each edge. Border colour there would mean a border
        // that is too thick or shifted; points off the frame are skipped before IsColor reads
        // them.
        for (const auto& [bx, by] : {std::pair{x - 1, y + h / 2},
                                     {x + w + 1, y + h / 2},
                                     {x + w / 2, y - 1},
                                     {x + w / 2, y + h + 1}})
            if (bx >= 0 && by >= 0 && bx < frame.Width && by < frame.Height &&
                IsColor(frame, bx, by, kStyle.BorderColor))
                return ::testing::AssertionFailure()
                       << "border beside the menu at (" << bx << ", " << by << ")";
        // Probes the lower right corner just inside the border. The caller passes another colour
        // for last_row when the last item is the selected one.
        return IsColor(frame, x + w - 3, y + h - 3, last_row) << " (the last row)";
    }

    // Frame, written under LUMBRIX_SHOTS with a label of its own.
    template <class F> static TmoxImage Shot(F&& draw, const std::string& label) {
        TmoxImage image;
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns an image.
        EXPECT_TRUE(gCore->Gfx_BeginScene());
        gCore->Clear(kBackground);
        draw();
        // The pixels are read while the scene is still open, after draw and before EndScene.
        EXPECT_TRUE(gCore->ReadFrame(image));
        gCore->EndScene();
        test::SaveShot(image, label);
        return image;
    }

    std::unique_ptr<TmoxGUI> gui_;
    ImoxFontRef font_;
};

// Where the menu opens along each axis.
enum XAt { kLeftOf, kRightOf, kAlignLeft, kAlignRight, kCentreX, kLeftEdge, kRightEdge };
// Both enums name the outcome after flipping and clamping, not the side asked for: maTL against
// the top edge is expected at kBelow.
enum YAt { kAbove, kBelow, kAlignTop, kAlignBottom, kCentreY, kTopEdge, kBottomEdge };
// A 40 x 20 target in the middle of the 360 x 240 screen or against one of its edges.
enum Where { kMiddle, kAtLeft, kAtRight, kAtTop, kAtBottom };
// Indexed by Where, so the names must stay in the order of that enum.
constexpr const char* kWhereNames[] = {"middle", "left", "right", "top", "bottom"};

// One row of the table: the anchor asked for, the place of the target, and the result expected on
// each axis.
struct PlaceCase {
    int Anchor;
    Where At;
    XAt X;
    YAt Y;
};

// The corners are given as left, top, right, bottom. A target against an edge touches it exactly,
// which leaves no room at all on that side and forces the flip.
TmoxRect TargetRect(Where at) {
    switch (at) {
    case kAtLeft:
        return InitRect(0, 110, 40, 130);
    case kAtRight:
        return InitRect(320, 110, 360, 130);
    case kAtTop:
        return InitRect(160, 0, 200, 20);
    case kAtBottom:
        return InitRect(160, 220, 200, 240);
    default:
        return InitRect(160, 110, 200, 130);
    }
}

// Beside the target there is a gap of one pixel. For the middle target, 160 to 200, and a menu 90
// wide, kLeftOf gives 160 - 90 - 1 = 69, kRightOf 201 and kCentreX 160 + 20 - 45 = 135. The result
// may end in a half; the test rounds it.
float ExpectedX(XAt at, const TmoxRect& t, float w) {
    switch (at) {
    case kLeftOf:
        return t.X1 - w - 1;
    case kRightOf:
        return t.X2 + 1;
    case kAlignLeft:
        return t.X1;
    case kAlignRight:
        return t.X2 - w;
    case kCentreX:
        return t.X1 + (t.X2 - t.X1) / 2 - w / 2;
    case kLeftEdge:
        return 0;
    default:
        return kScreenW - w;
    }
}

// Works like ExpectedX and does not clamp. With a menu 70 high and the target at the top, 0 to 20,
// kCentreY would give 0 + 10 - 35 = -25, which is why the table names kTopEdge for maLC there.
float ExpectedY(YAt at, const TmoxRect& t, float h) {
    switch (at) {
    case kAbove:
        return t.Y1 - h - 1;
    case kBelow:
        return t.Y2 + 1;
    case kAlignTop:
        return t.Y1;
    case kAlignBottom:
        return t.Y2 - h;
    case kCentreY:
        return t.Y1 + (t.Y2 - t.Y1) / 2 - h / 2;
    case kTopEdge:
        return 0;
    default:
        return kScreenH - h;
    }
}

// Sizes: the menu is about 90 x 70, so each kind below holds for it.
const PlaceCase kPlaceCases[] = {
    // In the middle every anchor has its room.
    {maLT, kMiddle, kLeftOf, kAlignTop},
    {maLB, kMiddle, kLeftOf, kAlignBottom},
    {maLC, kMiddle, kLeftOf, kCentreY},
    {maRT, kMiddle, kRightOf, kAlignTop},
    {maRB, kMiddle, kRightOf, kAlignBottom},
    {maRC, kMiddle, kRightOf, kCentreY},
    {maTL, kMiddle, kAlignLeft, kAbove},
    {maTR, kMiddle, kAlignRight, kAbove},
    {maTC, kMiddle, kCentreX, kAbove},
    {maBL, kMiddle, kAlignLeft, kBelow},
    {maBR, kMiddle, kAlignRight, kBelow},
    {maBC, kMiddle, kCentreX, kBelow},
    // Against the left edge: L flips right; lining up leftwards clamps.
    {maLT, kAtLeft, kRightOf, kAlignTop},
    {maLB, kAtLeft, kRightOf, kAlignBottom},
    {maLC, kAtLeft, kRightOf, kCentreY},
    {maRT, kAtLeft, kRightOf, kAlignTop},
    {maRB, kAtLeft, kRightOf, kAlignBottom},
    {maRC, kAtLeft, kRightOf, kCentreY},
    {maTL, kAtLeft, kAlignLeft, kAbove},
    {maTR, kAtLeft, kLeftEdge, kAbove},
    {maTC, kAtLeft, kLeftEdge, kAbove},
    {maBL, kAtLeft, kAlignLeft, kBelow},
    {maBR, kAtLeft, kLeftEdge, kBelow},
    {maBC, kAtLeft, kLeftEdge, kBelow},
    // Against the right edge: R flips left; lining up rightwards clamps.
    {maLT, kAtRight, kLeftOf, kAlignTop},
    {maLB, kAtRight, kLeftOf, kAlignBottom},
    {maLC, kAtRight, kLeftOf, kCentreY},
    {maRT, kAtRight, kLeftOf, kAlignTop},
    {maRB, kAtRight, kLeftOf, kAlignBottom},
    {maRC, kAtRight, kLeftOf, kCentreY},
    {maTL, kAtRight, kRightEdge, kAbove},
    {maTR, kAtRight, kAlignRight, kAbove},
    {maTC, kAtRight, kRightEdge, kAbove},
    {maBL, kAtRight, kRightEdge, kBelow},
    {maBR, kAtRight, kAlignRight, kBelow},
    {maBC, kAtRight, kRightEdge, kBelow},
    // Against the top: T flips below; lining up upwards clamps.
    {maLT, kAtTop, kLeftOf, kAlignTop},
    {maLB, kAtTop, kLeftOf, kTopEdge},
    {maLC, kAtTop, kLeftOf, kTopEdge},
    {maRT, kAtTop, kRightOf, kAlignTop},
    {maRB, kAtTop, kRightOf, kTopEdge},
    {maRC, kAtTop, kRightOf, kTopEdge},
    {maTL, kAtTop, kAlignLeft, kBelow},
    {maTR, kAtTop, kAlignRight, kBelow},
    {maTC, kAtTop, kCentreX, kBelow},
    {maBL, kAtTop, kAlignLeft, kBelow},
    {maBR, kAtTop, kAlignRight, kBelow},
    {maBC, kAtTop, kCentreX, kBelow},
    // Against the bottom: B flips above; lining up downwards clamps.
    {maLT, kAtBottom, kLeftOf, kBottomEdge},
    {maLB, kAtBottom, kLeftOf, kAlignBottom},
    {maLC, kAtBottom, kLeftOf, kBottomEdge},
    {maRT, kAtBottom, kRightOf, kBottomEdge},
    {maRB, kAtBottom, kRightOf, kAlignBottom},
    {maRC, kAtBottom, kRightOf, kBottomEdge},
    {maTL, kAtBottom, kAlignLeft, kAbove},
    {maTR, kAtBottom, kAlignRight, kAbove},
    {maTC, kAtBottom, kCentreX, kAbove},
    {maBL, kAtBottom, kAlignLeft, kAbove},
    {maBR, kAtBottom, kAlignRight, kAbove},
    {maBC, kAtBottom, kCentreX, kAbove},
};

// One menu serves the whole table, so each round also shows that a menu can be popped up again
// after closing without keeping its old place.
TEST_F(MenuPixels, MenusOpenBesideTheTargetFlippedAndClampedIntoTheScreen) {
    LUMBRIX_START_GUI_GL(kScreenW, kScreenH);
    font_ = Font();
    TmoxMenuItem root;
    // These captions set the menu's size, and the table depends on it: wider than 40 and higher
    // than 20, or lining up at an edge would not clamp, yet at most 159 wide and 109 high, or it
    // would not fit beside the middle target.
    for (const char* caption : {"Open", "Take", "Leave"})
        root.AddItem(caption);
    TmoxMenu* menu = AddMenu(root);
    for (const PlaceCase& c : kPlaceCases) {
        // Serves as trace and as label of the shot, for example "LT_middle".
        const std::string name = std::string(MenuAnchorName(c.Anchor)) + "_" + kWhereNames[c.At];
        SCOPED_TRACE(name);
        const TmoxRect target = TargetRect(c.At);
        menu->Popup(target, c.Anchor);
        const TmoxImage image = Shot(
            [&] {
                // The target is drawn before the GUI, so a menu that wrongly covered it would lie
                // on top.
                gCore->FillRect(target, kTargetColor);
                font_->SetColor(0xFFFFFFFF);
                // The anchor's name on the target helps whoever looks at the saved shot; no check
                // reads it.
                font_->Render(MenuAnchorName(c.Anchor), target.X1 + 8, target.Y1);
                gui_->Render();
            },
            name);
        // nearbyint sends halves to the even neighbour in the default rounding mode: a menu 91
        // wide centred on the middle target is expected at 134, not at 134.5 or 135.
        const float x = std::nearbyint(ExpectedX(c.X, target, menu->Width()));
        const float y = std::nearbyint(ExpectedY(c.Y, target, menu->Height()));
        EXPECT_EQ(menu->X(), x);
        EXPECT_EQ(menu->Y(), y);
        EXPECT_TRUE(FramedAt(image, *menu, static_cast<int>(x), static_cast<int>(y)));
        // Near the right end of the first row. Together with the background that FramedAt wants in
        // the last row, it shows that the bar has not spread over the whole menu.
        EXPECT_TRUE(IsColor(image, static_cast<int>(x + menu->Width()) - 3, static_cast<int>(y) + 3,
                            kStyle.SelectionColor))
            << "the first item is selected";
        menu->Close(false);
    }
}

// A menu of "Look", "Use", "Give" (holding "Apple", "Rope", "Lamp"), opened
// below a point; its submenu opens from the row of "Give".
struct SubCase {
    const char* Name;
    // The point acts as a target without size. With maBR the menu's right side lands on PointX and
    // its top one pixel below PointY, so 359 leaves no room for a submenu on the right.
    float PointX, PointY;
    bool Right; // beside the menu: right of it, else left
    bool Above; // the submenu's bottom just above the row, else its top just below the row's top
};

const SubCase kSubCases[] = {
    {"right_above", 140, 100, true, true},
    {"left_above_at_the_right_edge", 359, 100, false, true},
    {"right_below_near_the_top", 140, 0, true, false},
    {"left_below_in_the_top_right_corner", 359, 0, false, false},
};

TEST_F(MenuPixels, SubmenusOpenBesideTheMenuWhereTheyFit) {
    LUMBRIX_START_GUI_GL(kScreenW, kScreenH);
    font_ = Font();
    TmoxMenuItem root;
    root.AddItem("Look");
    root.AddItem("Use");
    TmoxMenuItem* give = root.AddItem("Give");
    for (const char* caption : {"Apple", "Rope", "Lamp"})
        give->AddItem(caption);
    TmoxMenu* menu = AddMenu(root);
    for (const SubCase& c : kSubCases) {
        SCOPED_TRACE(c.Name);
        menu->PopupAt(maBR, c.PointX, c.PointY);
        // Popup selects "Look"; two steps down reach "Give", and Right opens its submenu.
        Key(vk::Down);
        Key(vk::Down);
        Key(vk::Right);
        TmoxMenu* sub = menu->SubMenu();
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->Visible());
        const TmoxImage image = Shot([&] { gui_->Render(); }, c.Name);
        // "Give" is row 2, so two full rows lie above it.
        const float row_top = menu->Y() + 2 * menu->ItemHeight();
        // There is no gap between the two: the border of the menu and that of the submenu share
        // one column.
        const float x = c.Right ? menu->X() + menu->Width() : menu->X() - sub->Width();
        // With PointY 0 the menu starts at y 1 and only two rows lie above "Give". The submenu is
        // three rows high, so it cannot open upwards and goes down instead.
        const float y = c.Above ? row_top - sub->Height() - 1 : row_top + 1;
        EXPECT_EQ(sub->X(), std::nearbyint(x));
        EXPECT_EQ(sub->Y(), std::nearbyint(y));
        // "Give" stays selected in the menu; "Apple" is selected in the submenu.
        EXPECT_TRUE(FramedAt(image, *menu, static_cast<int>(menu->X()), static_cast<int>(menu->Y()),
                             kStyle.SelectionColor));
        EXPECT_TRUE(FramedAt(image, *sub, static_cast<int>(sub->X()), static_cast<int>(sub->Y())));
        EXPECT_TRUE(IsColor(image, static_cast<int>(sub->X() + sub->Width()) - 3,
                            static_cast<int>(sub->Y()) + 3, kStyle.SelectionColor));
        menu->Close(false);
    }
}

// Rows count from 0: Normal, Selected, Disabled, the separator, Checked, Unchecked, Submenu. The
// row numbers used below follow this order, so a new item belongs at the end or the numbers must
// move.
TEST_F(MenuPixels, ItemsShowSelectionSeparatorsCheckMarksArrowsAndDisabledText) {
    LUMBRIX_START_GUI_GL(240, 220);
    font_ = Font();
    TmoxMenuItem root;
    root.AddItem("Normal");
    root.AddItem("Selected");
    root.AddItem("Disabled")->SetEnabled(false);
    root.AddItem("-");
    TmoxMenuItem* checked = root.AddItem("Checked");
    checked->SetCheckable(true);
    checked->SetCheckState(true);
    root.AddItem("Unchecked")->SetCheckable(true);
    root.AddItem("Submenu")->AddItem("Inner");
    TmoxMenu* menu = AddMenu(root);
    menu->PopupAt(maBL, 20, 9);
    // Moves the bar off row 0, so that row can show plain text on the plain background.
    menu->SetSelected(1);
    const TmoxImage image = Frame([&] { gui_->Render(); });

    const int x = static_cast<int>(menu->X());
    const int w = static_cast<int>(menu->Width());
    const float ih = menu->ItemHeight();
    const float h = font_->GetHeight();
    // Boxes, separator and arrow scale with the font. A font 16 high would give a quarter of 4 and
    // a half of 8.
    const int quarter = static_cast<int>(std::nearbyint(h / 4));
    const int half = static_cast<int>(std::nearbyint(h / 2));
    const auto row = [&](int i) { return static_cast<int>(menu->Y() + i * ih); };
    // Captions start after a column one font height wide with an indent on either side; the check
    // boxes stand in that column.
    const int text_x = static_cast<int>(x + h + 2 * kStyle.HIndent);
    const int text_w = w - (text_x - x) - 4;
    // Popped up at y 9, the menu starts one pixel lower. A whole number here keeps the row
    // positions below exact.
    ASSERT_EQ(menu->Y(), 10);

    // Counts pixels close to the text colour over the whole row, because the place of a single
    // letter's strokes is not known here.
    EXPECT_GT(CountNear(image, text_x, row(0), text_w, static_cast<int>(ih), kStyle.TextColor, 8),
              10);
    EXPECT_TRUE(IsColor(image, x + w - 3, row(1) + 2, kStyle.SelectionColor));
    EXPECT_TRUE(IsColor(image, x + w - 3, row(2) + 2, kStyle.BgColor));
    EXPECT_GT(
        CountNear(image, text_x, row(1), text_w, static_cast<int>(ih), kStyle.SelectedTextColor, 8),
        10);
    EXPECT_GT(
        CountNear(image, text_x, row(2), text_w, static_cast<int>(ih), kStyle.DisabledColor, 8),
        10);
    EXPECT_EQ(CountNear(image, text_x, row(2), text_w, static_cast<int>(ih), kStyle.TextColor, 8),
              0)
        << "no black in the disabled row";

    // A separator takes a full row, and its line runs through the middle of it, inset by an indent
    // and a quarter at both ends.
    const int line_y = static_cast<int>(row(3) + kStyle.VIndent + ih / 2);
    const int line_x = static_cast<int>(x + kStyle.HIndent) + quarter;
    EXPECT_TRUE(IsColor(image, line_x + 2, line_y, kStyle.BorderColor)) << "separator";
    // Two pixels higher is background again, so the line is thin and not a filled bar.
    EXPECT_TRUE(IsColor(image, line_x + 2, line_y - 2, kStyle.BgColor));
    EXPECT_TRUE(IsColor(image, x + w - static_cast<int>(kStyle.HIndent) - quarter - 2, line_y,
                        kStyle.BorderColor));

    const auto box_top = [&](int i) { return static_cast<int>(row(i) + kStyle.VIndent) + quarter; };
    // The box starts a quarter of the font height inside the indents. Its corner is drawn in both
    // states; only the middle, half / 2 further on, tells checked from unchecked.
    const int box_x = static_cast<int>(x + kStyle.HIndent) + quarter;
    EXPECT_TRUE(IsColor(image, box_x, box_top(4), kStyle.TextColor)) << "box of Checked";
    EXPECT_TRUE(IsColor(image, box_x + half / 2, box_top(4) + half / 2, kStyle.TextColor))
        << "filled";
    EXPECT_TRUE(IsColor(image, box_x, box_top(5), kStyle.TextColor)) << "box of Unchecked";
    EXPECT_TRUE(IsColor(image, box_x + half / 2, box_top(5) + half / 2, kStyle.BgColor)) << "empty";

    const int arrow_x = static_cast<int>(x + w - kStyle.HIndent) - half + 1;
    // Twice the rounded quarter can differ from half: at a font height of 14 the quarter is 4,
    // which gives 8, while half is 7.
    const int arrow_y = static_cast<int>(row(6) + kStyle.VIndent) + 2 * quarter;
    EXPECT_TRUE(IsColor(image, arrow_x, arrow_y, kStyle.TextColor)) << "submenu arrow";
    EXPECT_TRUE(IsColor(image, arrow_x, row(5) + 4, kStyle.BgColor)) << "no arrow without items";
    EXPECT_TRUE(FramedAt(image, *menu, x, row(0)));
}

} // namespace
