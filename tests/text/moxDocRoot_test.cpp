#include "text/moxDocRoot.h"
#include "text/moxFormatter.h"
#include "textFakes.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::texttest;

namespace {

// A root that shows a scrolled window of its paragraphs, as a text pane does.
class TScrolledRoot : public TmoxDocRoot {
public:
    int FirstVisible() const override { return first; }
    int LastVisible() const override { return last; }
    float ScrollOffset() const override { return scroll; }

    int first = 0;
    int last = -1;
    float scroll = 0;
};

TmoxInputEvent Move(float x, float y, std::int32_t flags = 0) {
    TmoxInputEvent event;
    event.Type = etMouseMove;
    event.X = x;
    event.Y = y;
    event.Flags = flags;
    return event;
}

// Without an engine the root reads the pointer from the move itself.
class DocRoot : public ::testing::Test {
protected:
    DocRoot() {
        // Paragraph 0: "see |the " / "big door|."; paragraph 1: "exit".
        source_.AddText("see ", font_, kText, kAlignLeft);
        source_.AddLink("the big door", "DOOR", font_, kText, kLink, kLit, kAlignLeft);
        source_.AddText(".\r\n", font_, kText, kAlignLeft);
        source_.AddLink("exit", "EXIT", font_, kText, kLink, kLit, kAlignLeft);
        root_.SetWidth(100);
        root_.last = 1;
        formatter_.FormatAll();
    }

    TmoxLinkSlice& Link(int para, int line, int index) {
        auto& p = static_cast<TmoxUnionSlice&>(root_.Child(para));
        return static_cast<TmoxLinkSlice&>(
            static_cast<TmoxUnionSlice&>(p.Child(line)).Child(index));
    }

    // The colour each link part was drawn in, in order.
    std::vector<TmoxColor> LinkColours() {
        font_->drawn.clear();
        root_.Draw(0, 0);
        std::vector<TmoxColor> colours;
        for (const TDrawn& d : font_->drawn)
            if (d.Text == "the " || d.Text == "big door" || d.Text == "exit")
                colours.push_back(d.Color);
        return colours;
    }

    static constexpr TmoxColor kText = 0xFF000000;
    static constexpr TmoxColor kLink = 0xFF0000FF;
    static constexpr TmoxColor kLit = 0xFF00FFFF;
    static constexpr TmoxColor kDead = 0xFF808080;

    std::shared_ptr<TFakeFont> font_ = std::make_shared<TFakeFont>();
    TmoxTextSource source_;
    TScrolledRoot root_;
    TmoxFormatter formatter_{source_, root_};
};

TEST_F(DocRoot, CachesTheRectanglesOfVisibleLinks) {
    root_.BuildLinkCache();
    ASSERT_EQ(root_.LinkCache().size(), 3u);
    const TmoxRect& wrapped = root_.LinkCache()[1].Rect;
    EXPECT_EQ(wrapped.X1, 0);
    EXPECT_EQ(wrapped.Y1, 20);
    EXPECT_EQ(wrapped.X2, 80);
    EXPECT_EQ(wrapped.Y2, 40);
    EXPECT_EQ(root_.LinkCache()[2].Rect.Y1, 40);

    // Scrolled by 10.6 pixels (drawn at 11) with only the second paragraph in view.
    root_.first = 1;
    root_.scroll = 10.6f;
    root_.BuildLinkCache();
    ASSERT_EQ(root_.LinkCache().size(), 1u);
    EXPECT_EQ(root_.LinkCache()[0].Slice->Target, "EXIT");
    EXPECT_EQ(root_.LinkCache()[0].Rect.Y1, 29);
    EXPECT_EQ(root_.LinkCache()[0].Rect.Y2, 49);

    root_.first = -1;
    root_.BuildLinkCache();
    EXPECT_TRUE(root_.LinkCache().empty());
    EXPECT_TRUE(root_.CacheValid());
}

TEST_F(DocRoot, HoverLightsEveryPartOfTheLinkUnderThePointer) {
    struct Step {
        const char* name;
        TmoxInputEvent move;
        const char* lit; // target of the lit link, "" for none
        bool handled;    // the move is marked handled afterwards
    };
    const Step steps[] = {
        {"on the second part", Move(30, 30), "DOOR", true},
        {"still on it", Move(79.5f, 39), "DOOR", true},
        {"edges count", Move(80, 40), "DOOR", true},
        {"off it", Move(85, 30), "", false},
        {"on the first part", Move(45, 5), "DOOR", true},
        {"onto another link", Move(10, 50), "EXIT", true},
        {"a move an element above has taken", Move(10, 50, efMoveHandled), "", true},
        {"between the links", Move(95, 25), "", false},
    };
    for (const Step& s : steps) {
        TmoxInputEvent move = s.move;
        root_.UpdateHover(move, 0, 0);
        const auto* hovered = root_.Hovered();
        EXPECT_EQ(hovered ? hovered->Slice->Target : "", s.lit) << s.name;
        EXPECT_EQ(move.IsHandledMove(), s.handled) << s.name;
        const bool door = std::string(s.lit) == "DOOR";
        EXPECT_EQ(Link(0, 0, 1).Highlighted, door) << s.name;
        EXPECT_EQ(Link(0, 1, 0).Highlighted, door) << s.name;
        EXPECT_EQ(Link(1, 0, 0).Highlighted, std::string(s.lit) == "EXIT") << s.name;
    }
}

TEST_F(DocRoot, DrawsLinksByTheirState) {
    EXPECT_EQ(LinkColours(), (std::vector<TmoxColor>{kLink, kLink, kLink}));
    TmoxInputEvent move = Move(30, 30);
    root_.UpdateHover(move, 0, 0);
    EXPECT_EQ(LinkColours(), (std::vector<TmoxColor>{kLit, kLit, kLink}));

    // Switched off for the whole document: plain colour, though still lit.
    root_.SetLinksEnabled(false);
    EXPECT_FALSE(Link(0, 0, 1).Active);
    EXPECT_EQ(LinkColours(), (std::vector<TmoxColor>{kText, kText, kText}));
    root_.SetLinksEnabled(true);

    // A link that no longer works is plain and does not light up.
    root_.ForEachLink(1, [](TmoxLinkSlice& link) { link.Enabled = false; });
    root_.InvalidateLinks();
    EXPECT_EQ(LinkColours(), (std::vector<TmoxColor>{kLink, kLink, kText}));
    move = Move(10, 50);
    root_.UpdateHover(move, 0, 0);
    EXPECT_EQ(root_.Hovered(), nullptr);
    EXPECT_FALSE(move.IsHandledMove());
}

TEST_F(DocRoot, ChangesOfLayoutDropTheHover) {
    TmoxInputEvent move = Move(130, 80);
    root_.UpdateHover(move, 100, 50); // the origin is taken off
    ASSERT_NE(root_.Hovered(), nullptr);

    root_.InvalidateLinks();
    EXPECT_EQ(root_.Hovered(), nullptr);
    EXPECT_FALSE(root_.CacheValid());
    EXPECT_FALSE(Link(0, 1, 0).Highlighted);

    // Laying out again frees the lit slices; the next move finds the new ones.
    root_.UpdateHover(move, 100, 50);
    formatter_.FormatAll();
    EXPECT_EQ(root_.Hovered(), nullptr);
    move = Move(130, 80);
    root_.UpdateHover(move, 100, 50);
    ASSERT_NE(root_.Hovered(), nullptr);
    EXPECT_TRUE(Link(0, 0, 1).Highlighted);

    root_.Clear();
    EXPECT_EQ(root_.Hovered(), nullptr);
    EXPECT_EQ(root_.ChildCount(), 0);
    move = Move(130, 80);
    root_.UpdateHover(move, 100, 50);
    EXPECT_EQ(root_.Hovered(), nullptr);
}

} // namespace
