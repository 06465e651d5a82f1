#include "base/filer.h"
#include "engine/input/moxKeyCodes.h"
#include "gui/lxLinkParser.h"
#include "gui/moxPaneTextTarget.h"
#include "gui/moxTextPane.h"
#include "paneTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::guitest;

namespace {

using TextPane = PaneTest;

TEST_F(TextPane, TheRootDrawsOnlyThePartInTheWindow) {
    TmoxTextPane pane(0, 0, 100, 35);
    Lines(pane, 10); // paragraphs of one line at 0, 10, ..., 90
    TmoxTextPaneDocRoot& root = pane.Root();
    struct Case {
        float scroll;
        int first, last;
    };
    for (const Case& c : {Case{0, 0, 3}, Case{5, 0, 4}, Case{10, 1, 4}, Case{64, 6, 9},
                          Case{90, 9, 9}, Case{100, -1, 9}, Case{-20, 0, 1}}) {
        pane.SetScrollY(c.scroll);
        EXPECT_EQ(root.FirstVisible(), c.first) << c.scroll;
        EXPECT_EQ(root.LastVisible(), c.last) << c.scroll;
    }
    pane.Clear();
    EXPECT_EQ(pane.ScrollY(), 0);
    EXPECT_EQ(root.FirstVisible(), -1);
}

// Ten lines of 10 pixels stand above the mark; a paragraph of twenty
// one-word lines follows in a window 55 high.
TEST_F(TextPane, NewTextScrollsToItsBeginningThenPagesWithThePartlyVisibleLineOnTop) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 3);
    pane.SetMoreMark();
    std::string words;
    for (int i = 0; i < 20; ++i)
        words += "wwwwwwwwwwwww" + std::string(1, static_cast<char>('a' + i)) + " ";
    pane.AddText(words + "\r\n", font_, kInk, kAlignLeft);
    ASSERT_EQ(pane.Root().Height(), 230);
    int changes = 0;
    pane.OnStateChange = [&](TmoxTextPane&) { ++changes; };

    pane.AutoScroll();
    EXPECT_EQ(pane.State(), psScrolling);
    Settle(pane);
    EXPECT_EQ(pane.State(), psPaused) << "the new text begins at the top";
    EXPECT_EQ(pane.ScrollY(), 30);
    // Lines start at 30, 40, ...; the window [30, 85) shows line 5 in part.
    for (const float stop : {80.0f, 130.0f}) {
        Press(pane, 'A');
        EXPECT_EQ(pane.State(), psScrolling);
        Settle(pane);
        EXPECT_EQ(pane.State(), psPaused);
        EXPECT_EQ(pane.ScrollY(), stop);
    }
    // The next stop (180) lies beyond the end (175): the scroll just ends.
    MoveOn(pane, 150, 20);
    TmoxInputEvent click;
    click.Type = etButtonDown;
    click.Key = mbLeft;
    pane.ProcessEvent(click);
    EXPECT_EQ(pane.State(), psPaused) << "a click away from the pane does not release it";
    Press(pane, vk::Space);
    Settle(pane);
    EXPECT_EQ(pane.State(), psIdle);
    EXPECT_EQ(pane.ScrollY(), 175);
    EXPECT_EQ(changes, 8) << "1, 2, 1, 2, 1, 2, 1, 0";
}

TEST_F(TextPane, OutputThatFitsTheRestOfThePageScrollsWithoutStopping) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 10);
    pane.SetScrollY(45);
    pane.SetMoreMark();
    Lines(pane, 3, "more");
    pane.AutoScroll();
    EXPECT_EQ(pane.NextStop(), -1);
    Settle(pane);
    EXPECT_EQ(pane.State(), psIdle);
    EXPECT_EQ(pane.ScrollY(), 75);
}

TEST_F(TextPane, ALineTallerThanTheWindowAdvancesByWholeWindows) {
    TmoxTextPane pane(0, 0, 100, 55);
    pane.SetMoreMark();
    pane.AddPicture(std::make_shared<TBlankPicture>(40, 200), kAlignLeft);
    pane.AutoScroll();
    Settle(pane);
    EXPECT_EQ(pane.State(), psPaused);
    EXPECT_EQ(pane.ScrollY(), 0) << "the picture's top";
    for (const float stop : {55.0f, 110.0f}) {
        Press(pane, vk::Return);
        Settle(pane);
        EXPECT_EQ(pane.State(), psPaused);
        EXPECT_EQ(pane.ScrollY(), stop);
    }
    Press(pane, vk::Return);
    Settle(pane);
    EXPECT_EQ(pane.State(), psIdle);
    EXPECT_EQ(pane.ScrollY(), 145);
}

TEST_F(TextPane, PageKeysAndTheWheelScrollWithinTheText) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 20); // 200 high: the end is at 145
    Press(pane, vk::Prior);
    EXPECT_EQ(pane.State(), psIdle) << "Page Up at the top";
    Press(pane, vk::Next);
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 55);
    Wheel(pane, -1);
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 80) << "a wheel step down";
    Wheel(pane, 2);
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 55) << "a wheel step up";
    Wheel(pane, -1, efCtrl);
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 110) << "Ctrl pages";
    Press(pane, vk::Next);
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 145) << "no further than the end";
    Press(pane, vk::Next);
    EXPECT_EQ(pane.State(), psIdle) << "Page Down at the end";
    pane.ScrollBy(0.5f);
    Press(pane, vk::Next);
    EXPECT_EQ(pane.State(), psIdle) << "less than a pixel to go";
}

// The reader's keys and the wheel: arrows by a step, Home and End all the way.
TEST_F(TextPane, ArrowsHomeAndEndScroll) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 40); // the end is at 345
    struct Case {
        int key;
        float scroll;
    };
    for (const Case& c : {Case{vk::Down, 40}, Case{vk::Down, 80}, Case{vk::Up, 40},
                          Case{vk::End, 345}, Case{vk::Up, 305}, Case{vk::Home, 0}}) {
        Press(pane, c.key);
        Settle(pane, 0.3f);
        EXPECT_EQ(pane.State(), psIdle) << c.key;
        EXPECT_EQ(pane.ScrollY(), c.scroll) << c.key;
    }
}

// A choice drops the buttons below the text; the window must not stay
// below the end of what is left (it showed nothing, and Page Down went up).
TEST_F(TextPane, DroppedSlicesDoNotLeaveTheWindowBelowTheText) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 10);
    const int buttons = pane.Root().ChildCount();
    // A row of the owner's below the text, as the choice buttons are.
    pane.AddSlice(std::make_unique<TmoxPictureSlice>(std::make_shared<TBlankPicture>(50, 100)));
    pane.SetScrollY(pane.MaxScrollY()); // 145: the row in view
    pane.DeleteSlicesFrom(buttons);
    Lines(pane, 1, "echo");
    EXPECT_LE(pane.ScrollY(), pane.Root().Height() - 55);
    const float before = pane.ScrollY();
    Press(pane, vk::Next);
    Settle(pane);
    EXPECT_GE(pane.ScrollY(), before) << "Page Down never goes up";
}

// A crawl to new text holds no key or click back: the first one finishes
// it where it would have stopped, and is spent on that. A scroll of the
// reader's own ends too, and the key then does what it does.
TEST_F(TextPane, AKeyOrAClickFinishesAScroll) {
    struct Case {
        const char* name;
        std::function<void(TmoxTextPane&)> act;
    };
    const Case cases[] = {
        {"a key", [](TmoxTextPane& pane) { Press(pane, 'A', 0, 'a'); }},
        {"the wheel", [](TmoxTextPane& pane) { Wheel(pane, -1); }},
        {"a click", [this](TmoxTextPane& pane) { ClickOn(pane, 50, 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmoxTextPane pane(0, 0, 100, 55);
        Lines(pane, 300); // 3000 pixels read earlier
        pane.SetMoreMark();
        Lines(pane, 20, "new");
        pane.AutoScroll();
        pane.Update(0.01f);
        ASSERT_EQ(pane.State(), psScrolling);
        ASSERT_EQ(pane.NextStop(), 3000);
        c.act(pane);
        EXPECT_EQ(pane.State(), psPaused) << "at once, not 6 seconds later";
        EXPECT_EQ(pane.ScrollY(), 3000) << "the new text's beginning";
    }
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 40);
    Press(pane, vk::Next);
    ASSERT_EQ(pane.State(), psScrolling);
    Press(pane, vk::Next);
    EXPECT_EQ(pane.State(), psScrolling) << "the first page done, the second begun";
    Settle(pane);
    EXPECT_EQ(pane.ScrollY(), 110);
}

TEST_F(TextPane, TheWheelMovesThroughAPageStopAndTypedInput) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 3);
    pane.SetMoreMark();
    Lines(pane, 20, "new");
    pane.AutoScroll();
    Settle(pane);
    ASSERT_EQ(pane.State(), psPaused);
    ASSERT_EQ(pane.ScrollY(), 30);
    Wheel(pane, 1);
    EXPECT_EQ(pane.ScrollY(), 5) << "back over the old text";
    EXPECT_EQ(pane.State(), psPaused) << "still waiting for the reader";
    for (int i = 0; i < 20 && pane.State() == psPaused; ++i)
        Wheel(pane, -1);
    EXPECT_EQ(pane.State(), psIdle) << "the wheel reached the end of the new text";
    EXPECT_EQ(pane.ScrollY(), 175);

    pane.StartInput(font_, kInk, kAlignLeft);
    Settle(pane);
    Wheel(pane, 1);
    EXPECT_EQ(pane.State(), psScrolling);
    Press(pane, 'A', 0, 'x');
    EXPECT_EQ(pane.State(), psInput) << "the key ended the scroll and was typed";
    EXPECT_EQ(static_cast<const TmoxStringChunk*>(pane.LastChunk())->Text, "x");
}

// Keys typed while the input line grows past the window's bottom are all
// typed; text printed meanwhile goes before the input; Escape empties the
// line, and on an empty line is left to the owner.
TEST_F(TextPane, TypedInputKeepsEveryKeyAndStaysAtTheEnd) {
    TmoxTextPane pane(0, 0, 100, 55);
    Lines(pane, 4);
    pane.AddText("Name? ", font_, kInk, kAlignLeft);
    pane.StartInput(font_, 0xFFFFFF00, kAlignLeft);
    const auto type = [&](const std::string& text) {
        for (const char c : text) {
            Press(pane, 'A', 0, c);
            pane.Update(0.001f); // keys come faster than a scroll
        }
    };
    type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(pane.State(), psInput);
    pane.AddText("\r\n[echo]\r\n", font_, 0xFF00FF00, kAlignLeft);
    type("12");
    const auto* chunk = static_cast<const TmoxStringChunk*>(pane.LastChunk());
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Text, "abcdefghijklmnopqrstuvwxyz12");
    EXPECT_EQ(chunk->Color, 0xFFFFFF00u);
    EXPECT_EQ(pane.ScrollY(), pane.MaxScrollY()) << "the line typed into is in view";
    std::vector<std::string> runs;
    pane.Root().ForEachLeaf(0, [&](TmoxCustomSlice& leaf) {
        runs.push_back(static_cast<const TmoxTextSlice&>(leaf).Text);
    });
    ASSERT_GE(runs.size(), 3u);
    EXPECT_NE(std::find(runs.begin(), runs.end(), "[echo]"), runs.end());
    EXPECT_TRUE(runs.back().ends_with("12")) << "the input, wrapped, ends the text";

    TmoxInputEvent escape;
    escape.Type = etKeyDown;
    escape.Key = vk::Escape;
    pane.ProcessEvent(escape);
    EXPECT_TRUE(escape.IsEmpty()) << "Escape empties the line";
    EXPECT_EQ(static_cast<const TmoxStringChunk*>(pane.LastChunk())->Text, "");
    escape.Type = etKeyDown;
    escape.Key = vk::Escape;
    pane.ProcessEvent(escape);
    EXPECT_FALSE(escape.IsEmpty()) << "on an empty line it is the owner's";
    Press(pane, vk::Return);
    EXPECT_EQ(pane.InputText(), "");
}

TEST_F(TextPane, TypedInputEditsTheLastChunkAndEndsWithEnter) {
    TmoxTextPane pane(0, 0, 100, 55);
    pane.AddText("Name: ", font_, kInk, kAlignLeft);
    int done = 0;
    pane.OnInputDone = [&](TmoxTextPane&) { ++done; };
    pane.StartInput(font_, 0xFFFFFF00, kAlignLeft);
    EXPECT_EQ(pane.State(), psInput);
    EXPECT_FALSE(pane.LinksEnabled());
    EXPECT_EQ(pane.Source().ParagraphCount(), 1) << "the open paragraph takes the input";
    Press(pane, vk::Back);
    const auto type = [&](int character) { Press(pane, 0x41, 0, character); };
    type('A');
    type(0xDF); // cp1251 "я"
    type(' ');
    type(7); // a control character is no letter
    type('b' | ('c' << 8));
    const auto* chunk = static_cast<const TmoxStringChunk*>(pane.LastChunk());
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Text, "A\xDF bc");
    EXPECT_EQ(chunk->Color, 0xFFFFFF00u);
    Press(pane, vk::Back);
    EXPECT_EQ(chunk->Text, "A\xDF b");
    // The caret blinks every half second.
    EXPECT_TRUE(pane.CaretVisible());
    pane.Update(0.3f);
    pane.Update(0.3f);
    EXPECT_FALSE(pane.CaretVisible());
    Press(pane, vk::Return);
    EXPECT_EQ(pane.State(), psIdle);
    EXPECT_EQ(pane.InputText(), "A\xDF b");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(pane.LinksEnabled());
    EXPECT_TRUE(pane.Source().Paragraph(0).Closed());
}

TEST_F(TextPane, LettersTheInputFontCannotDrawAreIgnored) {
    class TLatinFont : public TFixedFont {
    public:
        bool HasLetter(std::uint8_t code) const override { return code < 0x80; }
    };
    TmoxTextPane pane(0, 0, 100, 55);
    pane.StartInput(std::make_shared<TLatinFont>(), kInk, kAlignLeft);
    Press(pane, 0x41, 0, 0xDF);
    Press(pane, 0x41, 0, 'x');
    EXPECT_EQ(static_cast<const TmoxStringChunk*>(pane.LastChunk())->Text, "x");
}

// Parsed markup through the pane's text target: a live link reports its
// target when clicked, a dead one is red, old links die on request.
TEST_F(TextPane, LinkMarkupBecomesLiveLinks) {
    TmoxTextPane pane(10, 20, 200, 100);
    TmoxPaneTextTarget target(pane);
    target.Font = font_;
    const std::string plain =
        ParseLinks("Go [[north|n]] or [[away|missing]].", target, [](const std::string& t) {
            return t == "n" ? std::string("KEY-N") : std::string();
        });
    EXPECT_EQ(plain, "Go north or away.");
    std::vector<std::string> clicks;
    TmoxRect clicked{};
    pane.OnLinkClick = [&](TmoxTextPane&, const TmoxRect& rect, const std::string& key) {
        clicks.push_back(key);
        clicked = rect;
    };
    // "north" takes columns 18 to 48 of the first line (x 28 to 58 on the screen).
    MoveOn(pane, 40, 25);
    EXPECT_EQ(pane.HoveredLinkText(), "north");
    ClickOn(pane, 40, 25);
    ASSERT_EQ(clicks, std::vector<std::string>{"KEY-N"});
    EXPECT_EQ(clicked.X1, 28);
    EXPECT_EQ(clicked.Y1, 20);
    // "away" (columns 72 to 96) is a link to nowhere, drawn in red.
    ClickOn(pane, 90, 25);
    EXPECT_EQ(clicks.back(), "");
    pane.Root().ForEachLink(0, [](TmoxLinkSlice& link) {
        if (link.Target.empty()) {
            EXPECT_EQ(link.LinkColor, TmoxPaneTextTarget::kDeadLinkColor);
        }
    });
    // Outside the pane no link is under the pointer, even one cut off at its edge.
    pane.SetScrollY(5);
    MoveOn(pane, 40, 18);
    EXPECT_EQ(pane.HoveredLinkText(), "");
    pane.SetScrollY(0);
    pane.DisableOldLinks();
    ClickOn(pane, 40, 25);
    EXPECT_EQ(clicks.size(), 2u) << "old links no longer work";
}

TEST_F(TextPane, ALoadedGameShowsTheEndOfItsText) {
    TmoxTextPane saved(0, 0, 100, 55);
    Lines(saved, 12);
    std::ostringstream out;
    TmoxFiler writer(static_cast<std::ostream&>(out));
    saved.SaveToFiler(writer);

    class TFonts : public ImoxFontProvider {
    public:
        ImoxFontRef GetFont(std::string_view) override { return std::make_shared<TFixedFont>(); }
    } fonts;
    class TNoPictures : public ImoxPictureProvider {
    public:
        std::shared_ptr<ImoxPicture> GetPicture(std::string_view) override { return nullptr; }
    } pictures;
    TmoxTextPane loaded(0, 0, 100, 55);
    std::istringstream in(out.str());
    TmoxFiler reader(static_cast<std::istream&>(in));
    loaded.LoadFromFiler(reader, fonts, pictures);
    EXPECT_EQ(loaded.Root().Height(), 120);
    EXPECT_EQ(loaded.ScrollY(), 65);
}

} // namespace
