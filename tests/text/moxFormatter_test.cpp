/*
 * Checks how text, links and pictures are broken into lines, aligned and stacked. A test fills
 * source_ with chunks, has formatter_ lay them out into root_, and reads back the tree of
 * paragraphs, lines and runs. Lines turns that tree into strings made of a line's left edge, a
 * colon and its runs joined by bars. Layout leaves the source as it was, so one filling can be
 * tried at several widths, but slices taken from the tree go stale once their paragraph is laid
 * out again.
 */
#include "text/moxDocRoot.h"
#include "text/moxFormatter.h"
#include "textFakes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace lumbrix;
using namespace lumbrix::texttest;

namespace {

// The fake fonts draw every character 10 wide (unless told) and lines 20 high.
class Formatter : public ::testing::Test {
protected:
    Formatter() {
        wide_->SetAdvance('W', 50);
        tall_ = std::make_shared<TFakeFont>(10, 30, "tall");
    }

    // The width is set first because FormatAll breaks lines for the width the root has at that
    // moment. References taken from Para or Line before this call must not be used after it.
    std::vector<std::string> Format(float width) {
        root_.SetWidth(width);
        formatter_.FormatAll();
        return Lines(root_);
    }

    std::shared_ptr<ImoxPicture> Picture(const std::string& name, float w, float h) {
        return std::make_shared<TFakePicture>(name, w, h);
    }

    const TmoxUnionSlice& Para(int i) { return static_cast<const TmoxUnionSlice&>(root_.Child(i)); }
    const TmoxUnionSlice& Line(int para, int line) {
        return static_cast<const TmoxUnionSlice&>(Para(para).Child(line));
    }

    std::shared_ptr<TFakeFont> font_ = std::make_shared<TFakeFont>();
    std::shared_ptr<TFakeFont> other_ = std::make_shared<TFakeFont>(10, 20, "other");
    std::shared_ptr<TFakeFont> wide_ = std::make_shared<TFakeFont>(10, 20, "wide");
    std::shared_ptr<TFakeFont> tall_;
    TmoxTextSource source_;
    TmoxDocRoot root_;
    // Built from source_ and root_; members are initialised in the order they are declared, so
    // this has to stay below both.
    TmoxFormatter formatter_{source_, root_};
};

using TLines = std::vector<std::string>;

// A line may be filled exactly, and the space it breaks at counts. At 110 the 11 characters of the
// first text fit; at 70 the first two words would, but with the space after them they need 80, so
// the line ends after the first. A word cut between letters must stay narrower than the line: 30
// takes two letters, not three.
TEST_F(Formatter, WrapsAtSpacesAndHyphensAndAligns) {
    struct Case {
        const char* text;
        float width;
        TmoxAlign align;
        TLines expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Centring rounds half a pixel up: an 80 wide line in 101 leaves 21, half of that is 10.5, and
    // it starts at 11. A left edge may be negative: at width -5 it is -5 - 10 = -15.
    const Case cases[] = {
        {"aaa bbb ccc", 70, kAlignLeft, {"0:aaa ", "0:bbb ccc"}},
        {"aaa bbb ccc", 100, kAlignLeft, {"0:aaa bbb ", "0:ccc"}},
        {"aaa bbb ccc", 110, kAlignLeft, {"0:aaa bbb ccc"}},
        {"aaa bbb ccc", inf, kAlignLeft, {"0:aaa bbb ccc"}},
        {"well-known fact", 60, kAlignLeft, {"0:well-", "0:known ", "0:fact"}},
        // The space a line breaks at stays on it and counts.
        {"aaa bbb ccc", 100, kAlignRight, {"20:aaa bbb ", "70:ccc"}},
        {"aaa bbb ccc", 100, kAlignCenter, {"10:aaa bbb ", "35:ccc"}},
        {"aaa bbb ccc", 101, kAlignCenter, {"11:aaa bbb ", "36:ccc"}},
        // Several spaces in a row may start the next line.
        {"aaa   bbb", 40, kAlignLeft, {"0:aaa ", "0:  ", "0:bbb"}},
        // A word wider than the line: the longest run narrower than it.
        {"abcdefghij", 35, kAlignLeft, {"0:abc", "0:def", "0:ghi", "0:j"}},
        {"abcdefghij", 30, kAlignLeft, {"0:ab", "0:cd", "0:ef", "0:gh", "0:ij"}},
        {"ab abcdefgh", 50, kAlignLeft, {"0:ab ", "0:abcd", "0:efgh"}},
        // No width: every character on a line of its own.
        {"ab c", 0, kAlignLeft, {"0:a", "0:b", "0: ", "0:c"}},
        {"ab c", -5, kAlignRight, {"-15:a", "-15:b", "-15: ", "-15:c"}},
        {"ab", std::nanf(""), kAlignLeft, {"0:a", "0:b"}},
        // A character wider than the line stands alone.
        {"aWb", 40, kAlignLeft, {"0:a", "0:W", "0:b"}},
    };
    for (const Case& c : cases) {
        source_.Clear();
        source_.AddText(c.text, wide_, 0, c.align);
        EXPECT_EQ(Format(c.width), c.expected) << '"' << c.text << "\" at " << c.width;
    }
}

TEST_F(Formatter, EmptyParagraphsTakeALineOfTheFont) {
    source_.AddText("a\r\n\r\nb", font_, 0, kAlignLeft);
    source_.NewParagraph(kAlignLeft); // no chunks at all: no lines
    EXPECT_EQ(Format(100), (TLines{"0:a", "0:", "0:b"}));
    // The paragraph without chunks adds nothing to Lines but still has a slice of height 0, so
    // paragraph numbers in the root match those in the source.
    ASSERT_EQ(root_.ChildCount(), 4);
    EXPECT_EQ(Para(1).Height(), 20);
    EXPECT_EQ(Para(3).Height(), 0);
    EXPECT_EQ(root_.Height(), 60);

    source_.Clear();
    EXPECT_EQ(Format(100), TLines{});
    EXPECT_EQ(root_.Height(), 0);
}

TEST_F(Formatter, RunsOfOtherFontsJoinTheWordBeforeThem) {
    // A chunk's first character is never a break point, even a space.
    source_.AddText("hello", font_, 0, kAlignLeft);
    // The space opens a new chunk, so both words count as one of 110. At 80 it is cut between
    // letters: seven characters take 70, and an eighth would make 80, which is not narrower than
    // the line.
    source_.AddText(" world", other_, 0, kAlignLeft);
    EXPECT_EQ(Format(80), (TLines{"0:hello| w", "0:orld"}));
    EXPECT_EQ(Format(110), (TLines{"0:hello| world"}));
}

TEST_F(Formatter, PicturesAreBreakPointsOnBothSides) {
    struct Case {
        const char* name;
        float width;
        TLines expected;
    };
    // At 50 the picture does not fit behind abc (30 + 30), nor def and its space behind the
    // picture (30 + 40), so the picture stands alone. At 20 the rest of a cut word, bc, may fill
    // its line exactly.
    source_.AddText("abc", font_, 0, kAlignLeft);
    source_.AddPicture(Picture("pic", 30, 40), kAlignLeft);
    source_.AddText("def ghi", font_, 0, kAlignLeft);
    const Case cases[] = {
        {"before the picture", 50, {"0:abc", "0:[pic]", "0:def ", "0:ghi"}},
        // The word after the picture is not split behind its first letter.
        {"after the picture", 70, {"0:abc|[pic]", "0:def ghi"}},
        {"everything", 130, {"0:abc|[pic]|def ghi"}},
        {"a picture wider than the line",
         20,
         {"0:a", "0:bc", "0:[pic]", "0:d", "0:e", "0:f ", "0:g", "0:hi"}},
    };
    // The source is filled once and tried at each width. The loop ends at width 20, so the checks
    // on heights need the layout at 70 made again afterwards.
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.width), c.expected) << c.name;

    // Runs sit on the bottom of their line.
    Format(70);
    EXPECT_EQ(Line(0, 0).Height(), 40);
    EXPECT_EQ(Line(0, 0).Child(0).Top, 20);
    EXPECT_EQ(Line(0, 0).Child(1).Top, 0);
    EXPECT_EQ(Line(0, 1).Top, 40);
}

TEST_F(Formatter, PicturesSideBySideAndAlone) {
    source_.AddPicture(Picture("p1", 30, 10), kAlignLeft);
    source_.AddPicture(Picture("p2", 30, 10), kAlignLeft);
    source_.AddText("x", font_, 0, kAlignLeft);
    EXPECT_EQ(Format(65), (TLines{"0:[p1]|[p2]", "0:x"}));
    EXPECT_EQ(Format(45), (TLines{"0:[p1]", "0:[p2]|x"}));
    EXPECT_EQ(Format(0), (TLines{"0:[p1]", "0:[p2]", "0:x"}));
}

TEST_F(Formatter, AWrappedLinkBecomesChainedParts) {
    source_.AddText("see ", font_, 0, kAlignLeft);
    // The numbers are the plain, link and highlight colours. At 100 the first line holds 80 and
    // the word big with its space would make 120, so the link is cut there; its rest and the comma
    // chunk fill the second line exactly.
    source_.AddLink("the big door", "DOOR", font_, 1, 2, 3, kAlignLeft);
    source_.AddText(", ", font_, 0, kAlignLeft);
    source_.AddLink("next", "DOOR", font_, 1, 2, 3, kAlignLeft);
    source_.AddLink("x", "DOOR", font_, 1, 2, 3, kAlignLeft);
    EXPECT_EQ(Format(100), (TLines{"0:see |the ", "0:big door|, ", "0:next|x"}));
    auto& first = static_cast<TmoxLinkSlice&>(Line(0, 0).Child(1));
    auto& second = static_cast<TmoxLinkSlice&>(Line(0, 1).Child(0));
    auto& next = static_cast<TmoxLinkSlice&>(Line(0, 2).Child(0));
    auto& x = static_cast<TmoxLinkSlice&>(Line(0, 2).Child(1));
    EXPECT_EQ(first.NextPart, &second);
    EXPECT_EQ(second.PrevPart, &first);
    // Every link chunk is a link of its own, whatever its target.
    EXPECT_EQ(second.NextPart, nullptr);
    EXPECT_EQ(next.PrevPart, nullptr);
    EXPECT_EQ(next.NextPart, nullptr);
    EXPECT_EQ(x.PrevPart, nullptr);
    EXPECT_EQ(first.FullText(), "the big door");
    EXPECT_EQ(second.FullText(), "the big door");
    EXPECT_EQ(second.Target, "DOOR");
    EXPECT_EQ(second.LinkColor, 2u);
    EXPECT_EQ(second.HighlightColor, 3u);
    EXPECT_EQ(second.Color, 1u);
    // The flag is set on the later part, so it has to travel back to reach first. The link next
    // has the same target but is not in this chain.
    second.Highlighted = true;
    second.SetHighlightAll();
    EXPECT_TRUE(first.Highlighted);
    EXPECT_FALSE(next.Highlighted);
}

TEST_F(Formatter, PlacesLinesAndParagraphsWithSpacing) {
    formatter_.SetLineSpacing(3);
    formatter_.SetParaSpacing(7);
    source_.AddText("aaa bbb\r\n", font_, 0, kAlignLeft);
    source_.AddText("x", tall_, 0, kAlignLeft);
    source_.AddText("y", font_, 0, kAlignLeft);
    Format(40);
    ASSERT_EQ(root_.ChildCount(), 2);
    // The second line starts at 20 + 3 = 23 and the paragraph ends at 43. Adding 7 puts the next
    // paragraph at 50, and its 30 high line ends at 80.
    EXPECT_EQ(Line(0, 1).Top, 23);
    EXPECT_EQ(Para(0).Height(), 43); // no spacing after the last line
    EXPECT_EQ(Para(1).Top, 50);
    EXPECT_EQ(Line(1, 0).Child(1).Top, 10); // the short run on the line's bottom
    EXPECT_EQ(root_.Height(), 80);
    EXPECT_EQ(Line(1, 0).Child(1).AbsoluteTop(), 60);
    EXPECT_EQ(Line(1, 0).Child(1).AbsoluteLeft(), 10);
    EXPECT_EQ(Line(1, 0).Width(), 40);
}

TEST_F(Formatter, FormatRestLaysOutOnlyTheLastParagraphAgain) {
    source_.AddText("one\r\ntwo\r\nthr", font_, 0, kAlignLeft);
    Format(100);
    // The resume index names the last paragraph, since appended text may continue it. Below, ee
    // joins thr, so paragraph 2 is laid out again and paragraph 3 is new, while paragraph 1 keeps
    // its slice and its address.
    EXPECT_EQ(formatter_.ResumeIndex(), 2);
    const TmoxCustomSlice* kept = &root_.Child(1);
    source_.AddText("ee\r\nfour", font_, 0, kAlignLeft);
    formatter_.FormatRest();
    EXPECT_EQ(Lines(root_), (TLines{"0:one", "0:two", "0:three", "0:four"}));
    EXPECT_EQ(&root_.Child(1), kept);
    EXPECT_EQ(root_.Child(3).Top, 60);
    EXPECT_EQ(root_.Height(), 80);
    EXPECT_EQ(formatter_.ResumeIndex(), 3);

    formatter_.SetResumeIndex(-4);
    EXPECT_EQ(formatter_.ResumeIndex(), 0);
    formatter_.FormatFrom(10); // past the end: nothing to lay out
    EXPECT_EQ(root_.ChildCount(), 4);
}

// Printing piece by piece lays out only the last line of the growing
// paragraph again; the result is the layout of the whole text at once.
TEST_F(Formatter, TextAppendedPieceByPieceLaysOutAsTheWhole) {
    using TPiece = std::function<void(TmoxTextSource&)>;
    // Pieces are functions so that the same sequence can be replayed into two sources: one laid
    // out after each piece, the other laid out once at the end.
    const auto text = [](std::string t, ImoxFontRef f, TmoxColor c = 0) {
        return TPiece([t, f, c](TmoxTextSource& s) { s.AddText(t, f, c, kAlignLeft); });
    };
    const auto link = [](std::string t, ImoxFontRef f) {
        return TPiece([t, f](TmoxTextSource& s) { s.AddLink(t, "T", f, 1, 2, 3, kAlignLeft); });
    };
    const auto picture = [](float w) {
        return TPiece([w](TmoxTextSource& s) {
            s.AddPicture(std::make_shared<TFakePicture>("p", w, 15), kAlignLeft);
        });
    };
    struct Case {
        const char* name;
        std::vector<TPiece> pieces;
    };
    std::vector<Case> cases = {
        {"words of one run", {}},
        {"words in turns of colour", {}},
        {"a link that wraps, in pieces", {}},
        {"pictures and words", {}},
        {"paragraphs ended within pieces", {}},
        {"a word longer than the line", {}},
    };
    for (int i = 0; i < 40; ++i)
        cases[0].pieces.push_back(text("word" + std::to_string(i % 7) + " ", font_));
    for (int i = 0; i < 40; ++i)
        cases[1].pieces.push_back(text("w" + std::to_string(i) + (i % 3 ? " " : "-"), font_,
                                       static_cast<TmoxColor>(i % 2)));
    for (int i = 0; i < 12; ++i) {
        cases[2].pieces.push_back(text("go ", font_));
        cases[2].pieces.push_back(link("through the long dark hall " + std::to_string(i), font_));
    }
    for (int i = 0; i < 15; ++i) {
        cases[3].pieces.push_back(picture(10 + 5 * static_cast<float>(i % 4)));
        cases[3].pieces.push_back(text("ab cd ", i % 2 ? tall_ : font_));
    }
    for (int i = 0; i < 20; ++i)
        cases[4].pieces.push_back(text(i % 5 == 4 ? "end\r\n" : "more words ", font_));
    // These 210 letters have no break point. A line takes nine, since ten would be 100 and a cut
    // run must be narrower, so pieces of seven often end in mid-line.
    for (int i = 0; i < 30; ++i)
        cases[5].pieces.push_back(text(std::string(7, static_cast<char>('a' + i % 26)), font_));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmoxTextSource source;
        TmoxDocRoot root(100);
        TmoxFormatter formatter(source, root);
        // Set once the first paragraph has a second line. Until then its first line is also its
        // last and may be rebuilt with each piece; from then on appending must leave it, so its
        // address must not change.
        const TmoxCustomSlice* first_line = nullptr;
        for (const TPiece& piece : c.pieces) {
            piece(source);
            formatter.FormatAppended();
            if (!first_line && root.ChildCount() > 0 &&
                static_cast<const TmoxUnionSlice&>(root.Child(0)).ChildCount() > 1)
                first_line = &static_cast<const TmoxUnionSlice&>(root.Child(0)).Child(0);
        }
        TmoxTextSource whole_source;
        for (const TPiece& piece : c.pieces)
            piece(whole_source);
        TmoxDocRoot whole(100);
        TmoxFormatter(whole_source, whole).FormatAll();

        EXPECT_EQ(Lines(root), Lines(whole));
        EXPECT_EQ(root.Height(), whole.Height());
        ASSERT_NE(first_line, nullptr);
        EXPECT_EQ(&static_cast<const TmoxUnionSlice&>(root.Child(0)).Child(0), first_line)
            << "the paragraph's first line was kept";
        // Lines stand where the whole layout puts them; link parts are chained alike.
        std::vector<std::string> placed, placed_whole;
        // Lines tells nothing of heights, so this records where each leaf stands. A link part also
        // gives the text of its whole chain and a mark if a part precedes it, which shows a wrong
        // chain even when the positions agree.
        const auto collect = [](TmoxUnionSlice& r, std::vector<std::string>& out) {
            r.ForEachLeaf(0, [&](TmoxCustomSlice& leaf) {
                std::string entry =
                    std::to_string(leaf.AbsoluteLeft()) + "," + std::to_string(leaf.AbsoluteTop());
                if (leaf.SliceType() == kSliceLink) {
                    const auto& part = static_cast<const TmoxLinkSlice&>(leaf);
                    entry += "=" + part.FullText() + (part.PrevPart ? "<" : "");
                }
                out.push_back(entry);
            });
        };
        collect(root, placed);
        collect(whole, placed_whole);
        EXPECT_EQ(placed, placed_whole);
    }
}

// A look sets the fonts and colours runs are laid out in and adds room
// between lines; the text keeps its own.
TEST_F(Formatter, AReadersLookChoosesFontsColoursAndSpacing) {
    class TLook : public ImoxTextLook {
    public:
        explicit TLook(ImoxFontRef big) : big_(std::move(big)) {}
        ImoxFontRef Font(const ImoxFontRef&) override { return big_; }
        TmoxColor Color(TmoxColor color) override { return color + 0x10; }
        float ExtraLineSpacing(float line_height) const override { return line_height / 2; }

    private:
        ImoxFontRef big_;
    };
    TLook look(tall_);
    // The formatter is given an address, so look has to live until the layout below is done.
    formatter_.SetLook(&look);
    source_.AddText("aaa bbb ", font_, 0xFF000001, kAlignLeft);
    source_.AddLink("ccc", "T", font_, 0xFF000002, 0xFF000003, 0xFF000004, kAlignLeft);
    source_.AddText("\r\nddd", font_, 0xFF000001, kAlignLeft);
    // The first text is 80 wide with its last space and fills the line, so the link moves down.
    // The bar after ccc stands before a run without text, left by the chunk that begins with a
    // line end.
    EXPECT_EQ(Format(80), (TLines{"0:aaa bbb ", "0:ccc|", "0:ddd"}));
    const auto& run = static_cast<const TmoxTextSlice&>(Line(0, 0).Child(0));
    EXPECT_EQ(run.Font, tall_);
    EXPECT_EQ(run.Color, 0xFF000011u);
    const auto& part = static_cast<const TmoxLinkSlice&>(Line(0, 1).Child(0));
    EXPECT_EQ(part.Color, 0xFF000012u);
    EXPECT_EQ(part.LinkColor, 0xFF000013u);
    EXPECT_EQ(part.HighlightColor, 0xFF000014u);
    EXPECT_EQ(Line(0, 1).Top, 30 + 15) << "a tall line and half of it";
    EXPECT_EQ(Para(1).Top, 2 * (30 + 15)) << "between paragraphs too";
    const auto& chunk = static_cast<const TmoxStringChunk&>(source_.Paragraph(0).Chunk(0));
    EXPECT_EQ(chunk.Font, font_) << "the text keeps its font";
    EXPECT_EQ(chunk.Color, 0xFF000001u);
}

TEST_F(Formatter, DrawsEveryRunInItsColourAtItsPlace) {
    source_.AddText("ab cd", font_, 0xFF112233, kAlignCenter);
    source_.AddLink("ef", "T", font_, 0xFF000001, 0xFF000002, 0xFF000003, kAlignCenter);
    source_.AddPicture(Picture("pic", 10, 30), kAlignCenter);
    auto picture = std::static_pointer_cast<TFakePicture>(
        static_cast<TmoxPictureChunk&>(source_.Paragraph(0).Chunk(2)).Picture);
    Format(60);
    root_.Draw(100, 200);
    ASSERT_EQ(font_->drawn.size(), 3u);
    // Line one "ab " is centred in 60: (60 - 30) / 2; line two "cd|ef|pic" is 50
    // wide and 30 high, its text on the bottom.
    EXPECT_EQ(font_->drawn[0].Text, "ab ");
    EXPECT_EQ(font_->drawn[0].X, 115);
    EXPECT_EQ(font_->drawn[0].Y, 200);
    EXPECT_EQ(font_->drawn[0].Color, 0xFF112233u);
    // The second line starts (60 - 50) / 2 = 5 from the left and 20 down, so its runs stand at
    // 105, 125 and 145. The picture is as high as the line and starts at 220; the text starts 10
    // lower.
    EXPECT_EQ(font_->drawn[1].Text, "cd");
    EXPECT_EQ(font_->drawn[1].X, 105);
    EXPECT_EQ(font_->drawn[1].Y, 230);
    EXPECT_EQ(font_->drawn[2].Text, "ef");
    EXPECT_EQ(font_->drawn[2].X, 125);
    EXPECT_EQ(font_->drawn[2].Color, 0xFF000002u);
    ASSERT_EQ(picture->drawn.size(), 1u);
    EXPECT_EQ(picture->drawn[0].X, 145);
    EXPECT_EQ(picture->drawn[0].Y, 220);
}

TEST_F(Formatter, TextWithoutAFontTakesNoRoom) {
    // Without a font the run has no width, so x still fits at width 10, and the line gets its
    // height of 20 from x alone.
    source_.AddText("ab cd", nullptr, 0, kAlignLeft);
    source_.AddText("x", font_, 0, kAlignLeft);
    EXPECT_EQ(Format(10), (TLines{"0:ab cd|x"}));
    root_.Draw(0, 0);
    EXPECT_EQ(root_.Height(), 20);
}

} // namespace
