/*
 * Drives a text block with mouse input and checks its clicks, hover, colours and size. A raw event
 * goes into the engine's input queue, comes out as a record and is handed to the block, which may
 * mark or empty it; the tests judge the block by that record, by clicks_ and by the root's hover.
 * A press acts on the link that an earlier move lit, so tests move the pointer before they press.
 * The engine core is created before each test and dropped after it.
 */
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "text/moxStaticText.h"
#include "textFakes.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::texttest;

namespace {

struct TClick {
    TmoxRect Rect;
    std::string Target;
};

// Input reaches the block as it does in the player: window events become
// records in the engine's input queue, which also keeps the pointer.
class StaticText : public ::testing::Test {
protected:
    void SetUp() override {
        CreateCore(320, 240, true, "lumbrix test");
        // "Go to the " / "old oak " / "door|." 100 wide, drawn at (50, 30):
        // the link's parts are (50, 50)-(130, 70) and (50, 70)-(90, 90).
        block_->SetAutoWidth(false);
        // This works only after SetAutoWidth(false): while the width follows the text, a set width
        // is ignored.
        block_->SetWidth(100);
        block_->SetX(50);
        block_->SetY(30);
        block_->AddText("Go to the ");
        block_->AddLink("old oak door", "OAK");
        block_->AddText(".");
        block_->Update();
        block_->OnLinkClick = [this](TmoxStaticText& sender, const TmoxRect& rect,
                                     const std::string& target) {
            EXPECT_EQ(&sender, block_.get());
            clicks_.push_back({rect, target});
        };
    }
    void TearDown() override { gCore.reset(); }

    // The record the block was given, as it left the block.
    TmoxInputEvent Send(const TmoxRawEvent& raw) {
        // One raw event is expected to give a record at once. The block gets that record by
        // reference, so the returned copy shows what the block did: a handled mark on a move, or
        // an empty record for a consumed press.
        gCore->Input().Process(raw);
        TmoxInputEvent event;
        EXPECT_TRUE(gCore->GetEvent(event));
        block_->ProcessEvent(event);
        return event;
    }
    TmoxInputEvent MoveTo(int x, int y) {
        return Send(fake::Mouse(TmoxRawEventKind::MouseMove, x, y));
    }
    // Presses where the engine last saw the pointer, so the place is chosen by the MoveTo before
    // it.
    TmoxInputEvent Press(int button = mbLeft) {
        return Send(fake::Mouse(TmoxRawEventKind::ButtonDown, static_cast<int>(gCore->MouseX()),
                                static_cast<int>(gCore->MouseY()), button));
    }
    TmoxInputEvent Release(int button = mbLeft) {
        return Send(fake::Mouse(TmoxRawEventKind::ButtonUp, static_cast<int>(gCore->MouseX()),
                                static_cast<int>(gCore->MouseY()), button));
    }

    bool Lit() { return block_->Root().Hovered() != nullptr; }

    std::shared_ptr<TFakeFont> font_ = std::make_shared<TFakeFont>();
    std::shared_ptr<TmoxStaticText> block_ = std::make_shared<TmoxStaticText>(font_, 0xFF000000);
    std::vector<TClick> clicks_;
};

TEST_F(StaticText, APressOnALitLinkReportsItsTarget) {
    EXPECT_TRUE(MoveTo(60, 80).IsHandledMove());
    EXPECT_TRUE(Lit());
    EXPECT_TRUE(Press().IsEmpty()); // consumed
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].Target, "OAK");
    // The rectangle of the part that was pressed, on the screen.
    EXPECT_EQ(clicks_[0].Rect.X1, 50);
    EXPECT_EQ(clicks_[0].Rect.Y1, 70);
    EXPECT_EQ(clicks_[0].Rect.X2, 90);
    EXPECT_EQ(clicks_[0].Rect.Y2, 90);
    // The release is nobody's business here.
    EXPECT_EQ(Release().Type, etButtonUp);
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(StaticText, PressesThatAreNotOnAWorkingLinkPassThrough) {
    struct Case {
        const char* name;
        int x, y;
        int button;
        bool links_enabled;
    };
    const Case cases[] = {
        {"on plain text", 60, 40, mbLeft, true},
        {"beside the link", 120, 80, mbLeft, true},
        {"with the right button", 60, 80, mbRight, true},
        {"with the middle button", 60, 80, mbMiddle, true},
        {"links switched off", 60, 80, mbLeft, false},
    };
    for (const Case& c : cases) {
        // Set before the move, so that the move already meets the links in this state. clicks_ is
        // not emptied between cases, so a stray click would fail the later cases too.
        block_->SetLinksEnabled(c.links_enabled);
        MoveTo(c.x, c.y);
        EXPECT_EQ(Press(c.button).Type, etButtonDown) << c.name;
        Release(c.button);
        EXPECT_TRUE(clicks_.empty()) << c.name;
    }
}

TEST_F(StaticText, APointerThatLeftTheLinkClicksNothing) {
    MoveTo(60, 80);
    MoveTo(200, 200);
    EXPECT_FALSE(Lit());
    EXPECT_EQ(Press().Type, etButtonDown);
    // Pressed outside, moved onto the link, released there: still nothing.
    MoveTo(60, 80);
    EXPECT_EQ(Release().Type, etButtonUp);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(StaticText, APressWithoutAListenerIsStillConsumed) {
    block_->OnLinkClick = nullptr;
    // A point on the first part of the link. The press is consumed because a link is lit, not
    // because someone was told of it.
    MoveTo(100, 60);
    EXPECT_TRUE(Press().IsEmpty());
}

TEST_F(StaticText, AListenerMayEmptyTheBlock) {
    // Runs while the block is still inside ProcessEvent, and the links it was handling are removed
    // under it. The target is copied before Clear, so the reference is not read once its link is
    // gone.
    block_->OnLinkClick = [this](TmoxStaticText& sender, const TmoxRect&,
                                 const std::string& target) {
        clicks_.push_back({{}, target});
        sender.Clear();
        sender.AddText("gone");
        sender.Update();
    };
    MoveTo(100, 60);
    EXPECT_TRUE(Press().IsEmpty());
    EXPECT_EQ(clicks_.size(), 1u);
    EXPECT_FALSE(Lit());
    EXPECT_EQ(Press().Type, etButtonDown);
}

TEST_F(StaticText, SwitchingLinksOffAndMovingDropTheHover) {
    MoveTo(60, 80);
    block_->SetLinksEnabled(false);
    EXPECT_FALSE(Lit());
    EXPECT_FALSE(MoveTo(60, 80).IsHandledMove());
    EXPECT_FALSE(Lit());
    // Switching links on again does not bring the hover back by itself; the next move has to find
    // the link.
    block_->SetLinksEnabled(true);
    EXPECT_TRUE(MoveTo(60, 80).IsHandledMove());

    // Moved 100 to the right: the old place is plain, the new one a link.
    block_->SetX(150);
    EXPECT_FALSE(Lit());
    MoveTo(60, 80);
    EXPECT_FALSE(Lit());
    MoveTo(160, 80);
    EXPECT_TRUE(Lit());
    EXPECT_TRUE(Press().IsEmpty());
    ASSERT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(clicks_[0].Rect.X1, 150);
}

TEST_F(StaticText, LinkColoursFollowTheBlock) {
    // Forgets earlier drawing first, so the result holds the runs of this one pass in the order
    // they were drawn.
    auto colours = [this] {
        font_->drawn.clear();
        block_->Draw();
        std::vector<std::pair<std::string, TmoxColor>> drawn;
        for (const TDrawn& d : font_->drawn)
            drawn.emplace_back(d.Text, d.Color);
        return drawn;
    };
    using TRuns = std::vector<std::pair<std::string, TmoxColor>>;
    block_->Clear();
    block_->AddLink("dead", "");
    block_->AddText(" ");
    block_->AddLink("live", "LIVE");
    block_->Update();
    EXPECT_EQ(colours(), (TRuns{{"dead", TmoxStaticText::kDeadLinkColor},
                                {" ", 0xFF000000},
                                {"live", TmoxStaticText::kDefaultLinkColor}}));
    MoveTo(60, 40); // on "dead"
    EXPECT_EQ(colours()[0].second, TmoxStaticText::kDeadHighlightColor);

    // The pointer still rests on the first link, so that one shows its highlight colour, which
    // this call has changed as well, while the other shows the new link colour.
    block_->SetLinkColor(0xFF00FF00);
    block_->SetColor(0xFF333333);
    EXPECT_EQ(colours(), (TRuns{{"dead", TmoxStaticText::kDefaultHighlightColor},
                                {" ", 0xFF333333},
                                {"live", 0xFF00FF00}}));
    block_->SetLinksEnabled(false);
    EXPECT_EQ(colours(), (TRuns{{"dead", 0xFF333333}, {" ", 0xFF333333}, {"live", 0xFF333333}}));
    // The chunks took the colours too, so laying out again keeps them.
    block_->SetLinksEnabled(true);
    block_->Update();
    EXPECT_EQ(colours()[2].second, 0xFF00FF00u);
}

TEST_F(StaticText, WidthFollowsTheTextUnlessSet) {
    block_->Clear();
    block_->SetAutoWidth(true);
    block_->AddText("ab\r\nlonger line");
    block_->AddLink(" go", "GO");
    block_->Update();
    EXPECT_EQ(block_->PlainText(), "ab\r\nlonger line go");
    EXPECT_EQ(block_->Width(), 140);
    EXPECT_EQ(block_->Height(), 40);
    EXPECT_EQ(Lines(block_->Root()), (std::vector<std::string>{"0:ab", "0:longer line| go"}));

    block_->SetWidth(50); // ignored while the width follows the text
    EXPECT_EQ(block_->Width(), 140);
    block_->SetAutoWidth(false);
    block_->SetWidth(0);
    // The paragraphs have 2 and 14 characters, so 16 lines of 20. Turning the automatic width on
    // again restores 14 * 10 = 140 without a call of Update.
    EXPECT_EQ(block_->Root().Height(), 16 * 20); // a character on every line
    block_->SetAutoWidth(true);
    EXPECT_EQ(block_->Width(), 140);
    EXPECT_EQ(block_->Height(), 40);

    block_->SetAlign(kAlignRight);
    EXPECT_EQ(block_->Source().Paragraph(0).Align, kAlignRight);
    EXPECT_EQ(Lines(block_->Root()), (std::vector<std::string>{"120:ab", "0:longer line| go"}));
    block_->AddText("\r\nz"); // later text takes the block's alignment
    block_->Update();
    EXPECT_EQ(Lines(block_->Root()).back(), "130:z");
}

TEST_F(StaticText, SettersLayOutOnlyOnChange) {
    // A mark on the laid-out paragraph shows whether it was laid out again.
    auto marked = [this] { return block_->Root().Child(0).Left == 999; };
    block_->Root().Child(0).Left = 999;
    block_->SetWidth(100);
    block_->SetAlign(kAlignLeft);
    block_->SetColor(0xFF000000);
    block_->SetAutoWidth(false);
    EXPECT_TRUE(marked());
    block_->SetLineSpacing(4);
    EXPECT_FALSE(marked());
    // Three lines of 20 with two gaps of 4 between them.
    EXPECT_EQ(block_->Height(), 68);
    block_->Root().Child(0).Left = 999;
    block_->SetParaSpacing(block_->ParaSpacing()); // the spacings always lay out
    EXPECT_FALSE(marked());
}

TEST_F(StaticText, EmptyAndFontlessBlocksAreHarmless) {
    // With no font nothing can be measured, so the width stays 0. Drawing and a pointer move must
    // still get through, and the link has no area to be hit.
    TmoxStaticText empty(nullptr, 0xFF000000);
    empty.SetX(10);
    empty.AddText("text without a font");
    empty.AddLink("link", "L");
    empty.Update();
    EXPECT_EQ(empty.Width(), 0);
    empty.Draw();
    TmoxInputEvent move;
    move.Type = etMouseMove;
    empty.ProcessEvent(move);
    EXPECT_FALSE(move.IsHandledMove());

    block_->Clear();
    block_->Update();
    EXPECT_EQ(block_->Height(), 0);
    EXPECT_EQ(block_->PlainText(), "");
    block_->Draw();
}

} // namespace
