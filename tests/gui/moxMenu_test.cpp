/*
 * Feeds input events to menus and checks selection, focus, geometry and the clicks that come out,
 * with a fixed-size font that makes each size a whole number worked out by hand. MenuEvents holds
 * one menu and a button, and its handlers write to a log that also shows whether the menu was
 * still open when the click arrived. MenuLimits has tests build their own menus for long chains,
 * long lists, missing fonts and ownership of the root. The tests at the end need no GUI: they
 * check items, anchor names and the placing of a rectangle by plain calls. A closed submenu may
 * linger until the next Update, so several tests run one before they look again.
 */
#include "engine/fontTestData.h"
#include "engine/input/moxKeyCodes.h"
#include "gui/moxFallbackFont.h"
#include "gui/moxMenu.h"
#include "guiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

// Letters are 6 wide and 10 high; with the default indents of 2 an item is
// 14 high and a menu 28 plus its widest caption wide.
//
// A button at (10, 200) and, above it in the GUI, a menu of
//   0 "Open", 1 separator, 2 "Checked" (checkable), 3 "Disabled",
//   4 "More" (holding "Sub A" and "Sub B"), 5 separator,
// 76 x 84, popped up below the point (100, 50): at (100, 51), its rows
// 14 high from y 51 on. The submenu of "More" is 58 x 28; it opens right
// of the menu (x 176), above the row of "More" (y 107 - 28 - 1 = 78).
class MenuEvents : public GuiInput {
protected:
    void SetUp() override {
        GuiInput::SetUp();
        // The button is added first and holds the focus before the menu opens, so the tests can
        // see the focus return to it afterwards.
        button_ = gui_->AddControl(std::make_unique<TBoxButton>(10, 200));
        button_->OnClick = [this](TmoxCustomButton&) { log_.push_back("button"); };
        root_.AddItem("Open");
        root_.AddItem("-");
        TmoxMenuItem* checked = root_.AddItem("Checked");
        checked->SetCheckable(true);
        root_.AddItem("Disabled")->SetEnabled(false);
        TmoxMenuItem* more = root_.AddItem("More");
        more->AddItem("Sub A");
        more->AddItem("Sub B");
        root_.AddItem("-");
        // "More" and the separators get no handler: activating "More" opens its submenu, and a
        // separator cannot be chosen.
        for (TmoxMenuItem* item :
             {root_.Item(0), checked, root_.Item(3), more->Item(0), more->Item(1)})
            item->OnClick = [this](TmoxMenuItem& chosen) {
                // The suffix appears only if the menu is still showing during the click, so a bare
                // "Open" in the log proves that the menu closed first.
                log_.push_back(chosen.Caption() + (menu_->Visible() ? " (menu open)" : ""));
            };
        menu_ = gui_->AddControl(std::make_unique<TmoxMenu>(font_, &root_));
    }
    void TearDown() override {
        // The menu goes before the items it shows.
        gui_.reset();
        GuiInput::TearDown();
    }
    void Open() { menu_->PopupAt(maBL, 100, 50); }
    // Middle of a row on the screen: row 2 gives 51 + 28 + 7 = 86, inside its span of 79 to 93.
    int RowY(int row) const { return 51 + 14 * row + 7; }

    std::shared_ptr<TFixedFont> font_ = std::make_shared<TFixedFont>();
    TmoxMenuItem root_;
    // The GUI owns both controls; these pointers dangle once TearDown has reset it.
    TBoxButton* button_ = nullptr;
    TmoxMenu* menu_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(MenuEvents, PopupShowsFocusesAndSelectsTheFirstItem) {
    EXPECT_FALSE(menu_->Visible()) << "hidden until popped up";
    EXPECT_EQ(gui_->Focused(), button_);
    Open();
    EXPECT_TRUE(menu_->Visible());
    EXPECT_TRUE(menu_->IsFocused());
    EXPECT_EQ(menu_->Selected(), 0);
    EXPECT_EQ(menu_->X(), 100);
    EXPECT_EQ(menu_->Y(), 51);
    // "Disabled" is the widest caption: 28 + 8 * 6 = 76. Separators take a full row too, so six
    // rows make 84.
    EXPECT_EQ(menu_->Width(), 76);
    EXPECT_EQ(menu_->Height(), 84);
    EXPECT_EQ(menu_->ItemHeight(), 14);
    // With the pointer over an item, that one.
    menu_->Close(false);
    // The pointer moves while the menu is hidden, so the selection must come from where the
    // pointer rests at popup and not from a move event.
    Move(110, RowY(2));
    Open();
    EXPECT_EQ(menu_->Selected(), 2);
}

// The steps form one continuous walk, each starting from the selection the one before left, so
// their order matters.
TEST_F(MenuEvents, KeyboardNavigationSkipsSeparators) {
    Open();
    struct Step {
        int key;
        int selected;
        // Whether the menu took the key. Down on row 4 is taken although the selection stays; Up
        // on row 0 is left for others.
        bool consumed;
    };
    const Step steps[] = {
        {vk::Down, 2, true}, {vk::Down, 3, true},
        {vk::Down, 4, true}, {vk::Down, 4, true}, // only a separator follows
        {vk::Up, 3, true},   {vk::Up, 2, true},
        {vk::Up, 0, true},   {vk::Up, 0, false}, // nothing above
    };
    for (const Step& step : steps) {
        KeyDown(step.key);
        EXPECT_EQ(menu_->Selected(), step.selected);
        // A consumed event comes back emptied, which is how the fixture can tell after the call.
        EXPECT_EQ(last_.IsEmpty(), step.consumed);
    }
}

TEST_F(MenuEvents, EnterChoosesTheSelectedItemAfterClosingTheMenu) {
    Open();
    KeyDown(vk::Down);
    // The second Down lands on row 3, "Disabled", so Return must leave menu and log alone.
    KeyDown(vk::Down);
    KeyDown(vk::Return);
    EXPECT_EQ(log_, (std::vector<std::string>{}));
    EXPECT_TRUE(menu_->Visible()) << "a disabled item is not chosen";
    KeyDown(vk::Up);
    KeyDown(vk::Return);
    EXPECT_EQ(log_, (std::vector<std::string>{"Checked"}));
    EXPECT_TRUE(root_.Item(2)->CheckState());
    EXPECT_FALSE(menu_->Visible());
    EXPECT_EQ(gui_->Focused(), button_);
    Open();
    // Activate chooses the row just as Return does, and choosing a checkable item flips its state
    // each time.
    menu_->Activate(2);
    EXPECT_FALSE(root_.Item(2)->CheckState()) << "flipped back";
}

TEST_F(MenuEvents, ArrowsOpenAndCloseSubmenusBesideTheMenu) {
    Open();
    menu_->SetSelected(4);
    KeyDown(vk::Right);
    TmoxMenu* sub = menu_->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->Visible());
    EXPECT_EQ(sub->ParentMenu(), menu_);
    EXPECT_EQ(root_.Item(4)->Menu(), sub);
    // Flush with the right side of the menu: 100 + 76 = 176.
    EXPECT_EQ(sub->X(), 176);
    EXPECT_EQ(sub->Y(), 78);
    EXPECT_EQ(sub->Selected(), 0);
    // The menu keeps the focus and passes keys on to its submenu, so code that asks the GUI for
    // the focused control never meets the submenu.
    EXPECT_EQ(gui_->Focused(), menu_) << "the submenu lives outside the GUI";
    // Keys reach the open submenu first.
    KeyDown(vk::Down);
    EXPECT_EQ(sub->Selected(), 1);
    EXPECT_EQ(menu_->Selected(), 4);
    KeyDown(vk::Left);
    EXPECT_FALSE(sub->Visible());
    EXPECT_TRUE(menu_->Visible());
    // With the submenu closed, the same key now reaches the top menu.
    KeyDown(vk::Left);
    EXPECT_TRUE(menu_->Visible()) << "Left does not close a top menu";
    EXPECT_TRUE(last_.IsEmpty()) << "but is consumed";
    KeyDown(vk::Right);
    ASSERT_TRUE(menu_->SubMenu()->Visible());
    KeyDown(vk::Escape);
    // Closing by key hides the submenu but does not drop it at once, so SubMenu() can still be
    // followed here.
    EXPECT_FALSE(menu_->SubMenu()->Visible());
    EXPECT_TRUE(menu_->Visible());
    KeyDown(vk::Escape);
    EXPECT_FALSE(menu_->Visible());
    // Right on an item without sub-items opens nothing.
    Open();
    // The selection is on row 0, "Open", which holds no items.
    KeyDown(vk::Right);
    EXPECT_EQ(menu_->SubMenu(), nullptr);
}

TEST_F(MenuEvents, ChoosingInASubmenuClosesTheWholeChainBeforeTheClick) {
    Open();
    // Row 4 has sub-items, so activating it opens them and does not count as a choice.
    menu_->Activate(4);
    ASSERT_NE(menu_->SubMenu(), nullptr);
    // Replaces the logging handler of "Sub B" with one that looks at the whole chain during the
    // click: the menu must be hidden and its submenu already detached.
    root_.Item(4)->Item(1)->OnClick = [this](TmoxMenuItem&) {
        log_.push_back(menu_->Visible() || menu_->SubMenu() != nullptr ? "chain open" : "closed");
    };
    // Middle of the submenu's second row: the rows start at y 78, so row 1 spans 92 to 106 and the
    // pointer is at 99.
    Move(190, 78 + 14 + 7);
    EXPECT_EQ(menu_->SubMenu()->Selected(), 1);
    Press();
    Release();
    EXPECT_EQ(log_, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(root_.Item(4)->Menu(), nullptr);
    gui_->Update(0.01f); // frees the closed submenu
    EXPECT_EQ(gui_->Focused(), button_);
}

TEST_F(MenuEvents, ThePointerSelectsWhatItHovers) {
    Open();
    Move(110, RowY(3));
    EXPECT_EQ(menu_->Selected(), 3) << "disabled items are selected, not chosen";
    // A move over the menu is marked as handled and not emptied like a key or a press.
    EXPECT_TRUE(last_.IsHandledMove());
    Move(110, RowY(1));
    EXPECT_EQ(menu_->Selected(), -1) << "a separator";
    Move(110, RowY(0));
    // Outside the menu, which spans x 100 to 176 and y 51 to 135. Unlike a separator, open ground
    // does not clear the selection.
    Move(300, 20);
    EXPECT_EQ(menu_->Selected(), 0) << "leaving the menu keeps the selection";
    EXPECT_FALSE(last_.IsHandledMove());
}

// Choosing takes a press and a release that both fall on the menu; either one alone must do
// nothing.
TEST_F(MenuEvents, PressAndReleaseOnAnItemChooseIt) {
    Open();
    Move(110, RowY(0));
    Release();
    EXPECT_TRUE(log_.empty()) << "a release without a press on the menu";
    EXPECT_TRUE(menu_->Visible());
    Press();
    EXPECT_TRUE(last_.IsEmpty());
    Release();
    EXPECT_EQ(log_, (std::vector<std::string>{"Open"}));
    // A press that leaves the menu before the release chooses nothing.
    Open();
    Move(110, RowY(0));
    Press();
    Move(300, 20);
    // The release outside ends the press, so coming back and releasing again over "Open" must not
    // choose it either.
    Release();
    Move(110, RowY(0));
    Release();
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(MenuEvents, TheMenuClosesWhenThePlayerTurnsElsewhere) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> log;
    };
    // (300, 230) is free of controls, and (20, 210) lies on the button at (10, 200). The log of
    // each case tells whether the click still reached the button after closing the menu.
    const Case cases[] = {
        {"a click on empty ground", [&] { ClickAt(300, 230); }, {}},
        {"a click on another control, which takes it", [&] { ClickAt(20, 210); }, {"button"}},
        {"the right button elsewhere",
         [&] {
             Move(300, 230);
             Press(mbRight);
         },
         {}},
        {"Tab", [&] { KeyDown(vk::Tab); }, {}},
        {"Escape, once for each open menu",
         [&] {
             // The first Escape closes only the submenu that the loop opened, the second the menu
             // itself.
             KeyDown(vk::Escape);
             KeyDown(vk::Escape);
         },
         {}},
        {"focus given away", [&] { button_->SetFocused(true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        Open();
        // Each case starts with the submenu open, so the whole chain has to close and not just one
        // level.
        menu_->Activate(4);
        ASSERT_TRUE(menu_->Visible());
        c.act();
        EXPECT_FALSE(menu_->Visible());
        EXPECT_EQ(log_, c.log);
        EXPECT_EQ(gui_->Focused(), button_);
        // The closed submenu is dropped by Update, so SubMenu() is checked for null only after it.
        gui_->Update(0.01f);
        EXPECT_EQ(menu_->SubMenu(), nullptr);
    }
}

TEST_F(MenuEvents, ItemsMayChangeWhileTheMenuIsOpen) {
    Open();
    menu_->Activate(4);
    // This pointer is used only up to the Update below, which may free the submenu once it is
    // closed.
    TmoxMenu* sub = menu_->SubMenu();
    root_.Item(4)->AddItem("Sub C");
    // Three rows of 14.
    EXPECT_EQ(sub->Height(), 42) << "the showing menu resizes";
    root_.Item(0)->SetCaption("Open a much longer caption");
    // The new caption has 26 letters: 28 + 156 = 184 wide.
    EXPECT_EQ(menu_->Width(), 28 + 6 * 26);
    menu_->SetSelected(4);
    // Keeps "Open" and the separator after it. The selected row 4 disappears together with the
    // submenu's item, so the selection falls back to -1.
    root_.ClearItems(2);
    EXPECT_FALSE(sub->Visible()) << "its item is gone";
    EXPECT_EQ(menu_->Height(), 28);
    EXPECT_EQ(menu_->Selected(), -1);
    // From no selection, Down goes to the first item that is not a separator, here row 0.
    KeyDown(vk::Down);
    KeyDown(vk::Return);
    gui_->Update(0.01f);
    EXPECT_EQ(log_, (std::vector<std::string>{"Open a much longer caption"}));
}

TEST_F(MenuEvents, AClickHandlerMayRebuildTheMenu) {
    root_.Item(4)->Item(0)->OnClick = [this](TmoxMenuItem&) {
        root_.ClearItems();
        root_.AddItem("Fresh")->AddItem("Inner");
        log_.push_back("rebuilt");
    };
    Open();
    // Three steps lead over rows 2 and 3 to "More"; Right then opens its submenu with "Sub A"
    // selected, and Return chooses it.
    KeyDown(vk::Down);
    KeyDown(vk::Down);
    KeyDown(vk::Down);
    KeyDown(vk::Right);
    KeyDown(vk::Return);
    EXPECT_EQ(log_, (std::vector<std::string>{"rebuilt"}));
    gui_->Update(0.01f);
    // The same menu is opened again over the changed root: it must show the one new item and open
    // a submenu for it.
    Open();
    EXPECT_EQ(menu_->ItemCount(), 1);
    KeyDown(vk::Right);
    ASSERT_NE(menu_->SubMenu(), nullptr);
    EXPECT_TRUE(menu_->SubMenu()->Visible());
}

// Tests of this fixture keep their root in a local variable, so they remove the menu or reset the
// GUI before the root goes out of scope.
class MenuLimits : public GuiInput {
protected:
    std::shared_ptr<TFixedFont> font_ = std::make_shared<TFixedFont>();
};

// Each menu is 28 + 17 * 6 = 130 wide, so twelve in a row would need 1560 pixels. The chain has to
// turn back at the edges, and it starts once near the left side and once far to the right.
TEST_F(MenuLimits, ADeepSubmenuChainStaysOnTheScreen) {
    constexpr int kDepth = 12;
    for (const float start_x : {10.0f, 300.0f}) {
        SCOPED_TRACE(start_x);
        TmoxMenuItem root;
        TmoxMenuItem* level = &root;
        for (int i = 0; i < kDepth; ++i) {
            level->AddItem("Level caption");
            level = level->AddItem("Deeper and deeper");
        }
        auto* menu = gui_->AddControl(std::make_unique<TmoxMenu>(font_, &root));
        menu->PopupAt(maBL, start_x, 10);
        int opened = 0;
        // Down selects the second item and Right opens its submenu, which the loop then visits.
        // The last "Deeper and deeper" has no items, so SubMenu() is null there and the loop ends.
        for (TmoxMenu* m = menu; m != nullptr; m = m->SubMenu()) {
            EXPECT_GE(m->X(), 0);
            EXPECT_GE(m->Y(), 0);
            EXPECT_LE(m->X() + m->Width(), kScreenWidth);
            EXPECT_LE(m->Y() + m->Height(), kScreenHeight);
            KeyDown(vk::Down);
            KeyDown(vk::Right);
            ++opened;
        }
        EXPECT_EQ(opened, kDepth) << "the root menu and a submenu for each level but the last";
        gui_->RemoveControl(menu);
    }
}

// Forty items of 14 on a screen 240 high: seventeen are shown at a time,
// and the list scrolls to keep the selection among them.
TEST_F(MenuLimits, AMenuTallerThanTheScreenScrolls) {
    // 240 / 14 leaves room for 17 whole rows, which makes the menu 238 high.
    TmoxMenuItem root;
    for (int i = 0; i < 40; ++i)
        root.AddItem("Item " + std::to_string(i));
    auto* menu = gui_->AddControl(std::make_unique<TmoxMenu>(font_, &root));
    menu->PopupAt(maBL, 10, 100);
    EXPECT_EQ(menu->VisibleCount(), 17);
    EXPECT_EQ(menu->Height(), 17 * 14);
    // There is no room below the point, so the menu flips above it to 100 - 238 - 1 = -139 and is
    // then clamped to 0.
    EXPECT_EQ(menu->Y(), 0);
    // More steps than there are items, to show that the selection stops at the last one and does
    // not wrap round.
    for (int i = 0; i < 60; ++i)
        KeyDown(vk::Down);
    EXPECT_EQ(menu->Selected(), 39);
    EXPECT_EQ(menu->FirstShown(), 23) << "the last item is the last row shown";
    // The last visible row. With 23 items scrolled away, row 16 shows item 23 + 16 = 39.
    Move(20, 16 * 14 + 7);
    EXPECT_EQ(menu->Selected(), 39) << "the pointer finds the item drawn there";
    std::vector<std::string> chosen;
    root.Item(39)->OnClick = [&](TmoxMenuItem& item) { chosen.push_back(item.Caption()); };
    Press();
    Release();
    EXPECT_EQ(chosen, std::vector<std::string>{"Item 39"});

    // Popping up again starts at the top of the list, whatever was scrolled before.
    menu->PopupAt(maBL, 10, 100);
    EXPECT_EQ(menu->FirstShown(), 0);
    Move(20, 7);
    // One notch of the wheel towards the user. The pointer stays on the top row, so the selection
    // follows the item that scrolls under it.
    Feed(fake::Wheel(-120, 20, 7));
    EXPECT_EQ(menu->FirstShown(), 1) << "the wheel scrolls the list";
    EXPECT_EQ(menu->Selected(), 1) << "under the pointer now";
    // Only 22 more notches have an effect, as 40 - 17 = 23 is the last possible first row.
    for (int i = 0; i < 40; ++i)
        Feed(fake::Wheel(-120, 20, 7));
    EXPECT_EQ(menu->FirstShown(), 23) << "no further than the end";
    menu->Render();
    gui_.reset();
}

TEST_F(MenuLimits, AClickAwayFromTheMenusIsSpentOnClosingThem) {
    TmoxMenuItem root;
    root.AddItem("Open");
    root.AddItem("More")->AddItem("Sub");
    auto* menu = gui_->AddControl(std::make_unique<TmoxMenu>(font_, &root));
    // There is no room above y 10, so the menu flips below the point and starts at y 11; (20, 17)
    // then lies in its first row, left of the submenu.
    menu->PopupAt(maTL, 10, 10);
    menu->Activate(1);
    ASSERT_NE(menu->SubMenu(), nullptr);
    // A click on the parent closes the submenu and selects there.
    Move(20, 10 + 7);
    TmoxInputEvent down;
    down.Type = etButtonDown;
    down.Key = mbLeft;
    // The event goes straight to the menu and not through the GUI, so the local variable shows
    // whether the menu consumed it.
    menu->ProcessEvent(down);
    EXPECT_TRUE(down.IsEmpty());
    EXPECT_TRUE(menu->Visible());
    // Either state is accepted: the submenu may be hidden or already gone.
    EXPECT_FALSE(menu->SubMenu() && menu->SubMenu()->Visible());
    // A click on open ground closes the menu and goes no further.
    Move(300, 200);
    // The first press came back emptied, so the event is filled in again before it is reused.
    down.Type = etButtonDown;
    down.Key = mbLeft;
    menu->ProcessEvent(down);
    EXPECT_FALSE(menu->Visible());
    EXPECT_TRUE(down.IsEmpty());
    gui_.reset();
}

TEST_F(MenuLimits, AMenuWithoutAFontTakesTheFallback) {
    TmoxMenuItem root;
    root.AddItem("Item");
    auto* menu = gui_->AddControl(std::make_unique<TmoxMenu>(nullptr, &root));
    ASSERT_NE(menu->Font(), nullptr);
    // Without the pack the fallback has no letters: items are their indents high.
    EXPECT_EQ(menu->ItemHeight(), 4);
    menu->PopupAt(maTL, 50, 50);
    EXPECT_TRUE(menu->Visible());
    // Setting no font later on works like passing none to the constructor: the menu still ends up
    // with one.
    menu->SetFont(nullptr);
    EXPECT_NE(menu->Font(), nullptr);
    gui_.reset();
}

TEST_F(MenuLimits, TheFallbackFontIsTheDefaultMenuFontOfThePack) {
    // The pack has to be attached before the font is asked for, since its letters come from there.
    ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
    const ImoxFontRef font = GuiFallbackFont();
    EXPECT_EQ(font->GetSpec(), kFallbackFontSpec);
    EXPECT_GT(font->GetHeight(), 10);
    EXPECT_GT(font->Measure("Menu").Width, 20);
}

TEST_F(MenuLimits, AMenuOwnsARootOnlyWhenGivenNone) {
    auto menu = std::make_unique<TmoxMenu>(font_);
    EXPECT_TRUE(menu->OwnsRoot());
    menu->Root()->AddItem("One");
    EXPECT_EQ(menu->ItemCount(), 1);
    TmoxMenuItem other;
    other.AddItem("A");
    other.AddItem("B");
    // Swaps the menu's own root for a borrowed one, and the link goes both ways: the new root now
    // knows its menu.
    menu->SetRoot(&other);
    EXPECT_FALSE(menu->OwnsRoot());
    EXPECT_EQ(other.Menu(), menu.get());
    EXPECT_EQ(menu->ItemCount(), 2);
    menu.reset();
    // A borrowed root outlives the menu, so the destructor has to clear the link or it would
    // dangle.
    EXPECT_EQ(other.Menu(), nullptr);
    std::vector<std::unique_ptr<TmoxMenuItem>> items;
    items.push_back(std::make_unique<TmoxMenuItem>("X"));
    items.push_back(std::make_unique<TmoxMenuItem>("-"));
    // The list moves into a root the menu makes for itself, and each item gets that root as its
    // parent.
    TmoxMenu listed(font_, std::move(items));
    EXPECT_TRUE(listed.OwnsRoot());
    EXPECT_EQ(listed.ItemCount(), 2);
    EXPECT_EQ(listed.Root()->Item(0)->Parent(), listed.Root());
}

TEST(MenuItems, ClearItemsKeepsTheFirstOnes) {
    TmoxMenuItem root;
    for (const char* caption : {"a", "b", "c", "d"})
        root.AddItem(caption);
    root.ClearItems(2);
    ASSERT_EQ(root.Count(), 2u);
    EXPECT_EQ(root.Item(1)->Caption(), "b");
    // An index past the end gives null and does not fail.
    EXPECT_EQ(root.Item(2), nullptr);
    root.ClearItems();
    EXPECT_FALSE(root.HasItems());
    // A disabled item does not fire.
    int fired = 0;
    TmoxMenuItem item("x");
    item.OnClick = [&](TmoxMenuItem&) { ++fired; };
    item.Click();
    item.SetEnabled(false);
    // The second click comes after disabling and must not count, so fired stays at 1.
    item.Click();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(TmoxMenuItem("-").IsSeparator());
}

TEST(MenuAnchors, NamesAreReadInAnyCaseAndUnknownOnesMeanTL) {
    // The order is that of the anchor codes, from 0 for LT to 11 for BC, so the test also pins the
    // numbers; reordering the enum breaks it.
    const char* names[] = {"LT", "LB", "LC", "RT", "RB", "RC", "TL", "TR", "TC", "BL", "BR", "BC"};
    for (int code = 0; code < kMenuAnchorCount; ++code) {
        EXPECT_EQ(MenuAnchorFromName(names[code]), code);
        EXPECT_EQ(MenuAnchorName(code), names[code]);
    }
    EXPECT_EQ(MenuAnchorFromName("br"), maBR);
    EXPECT_EQ(MenuAnchorFromName("bR"), maBR);
    for (const char* odd : {"", "X", "TLX", "T", " TL"})
        EXPECT_EQ(MenuAnchorFromName(odd), maTL) << '"' << odd << '"';
    // The first code past BC, which falls back to the same anchor as an unknown name.
    EXPECT_EQ(MenuAnchorName(12), "TL");
}

TEST(MenuAnchors, PlaceRectOpensBesideTheTargetFlipsAndClamps) {
    // A 50 x 30 menu on a 320 x 240 screen.
    struct Case {
        const char* name;
        TmoxRect target;
        int anchor;
        float x, y;
        // Defaults let most rows leave out the size; only the oversized and the half-pixel cases
        // give their own.
        float w = 50, h = 30;
    };
    const TmoxRect mid = InitRect(100, 100, 140, 120);
    // In "flipped, then clamped" the left side would need 20 - 50 - 1 = -31, so the menu flips to
    // 301, where it would end at 351, and is pushed back to 320 - 50 = 270. A menu larger than the
    // screen starts at 0, so its top left corner stays visible.
    const Case cases[] = {
        {"LT", mid, maLT, 49, 100},
        {"LB", mid, maLB, 49, 90},
        {"LC", mid, maLC, 49, 95},
        {"RT", mid, maRT, 141, 100},
        {"RB", mid, maRB, 141, 90},
        {"RC", mid, maRC, 141, 95},
        {"TL", mid, maTL, 100, 69},
        {"TR", mid, maTR, 90, 69},
        {"TC", mid, maTC, 95, 69},
        {"BL", mid, maBL, 100, 121},
        {"BR", mid, maBR, 90, 121},
        {"BC", mid, maBC, 95, 121},
        {"L flips right", InitRect(10, 100, 50, 120), maLT, 51, 100},
        {"R flips left", InitRect(270, 100, 310, 120), maRT, 219, 100},
        {"T flips below", InitRect(100, 5, 140, 25), maTL, 100, 26},
        {"B flips above", InitRect(100, 215, 140, 235), maBL, 100, 184},
        {"flipped, then clamped", InitRect(20, 100, 300, 120), maLT, 270, 100},
        {"clamped along the side", InitRect(300, 100, 310, 120), maTL, 270, 69},
        {"larger than the screen", mid, maBL, 0, 0, 400, 300},
        {"half a pixel down to even", InitRect(100, 100, 140, 120), maTC, 94, 69, 51},
        {"half a pixel up to even", InitRect(101, 100, 141, 120), maTC, 96, 69, 51},
        {"a code out of range is TL", mid, 200, 100, 69},
    };
    for (const Case& c : cases) {
        const TmoxPoint at = PlaceRect(c.target, {c.w, c.h}, c.anchor, 320, 240);
        // For the half-pixel rows, 120 - 25.5 = 94.5 goes down to 94, and 121 - 25.5 = 95.5 goes
        // up to 96.
        EXPECT_EQ(at.X, c.x) << c.name;
        EXPECT_EQ(at.Y, c.y) << c.name;
    }
}

} // namespace
