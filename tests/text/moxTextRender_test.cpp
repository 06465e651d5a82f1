#include "base/cp1251_literal.h"
#include "engine/fontTestData.h"
#include "engine/gCoreFixture.h"
#include "engine/imageBuilder.h"
#include "engine/moxFakePlatform.h"
#include "engine/fonts/moxFontPool.h"
#include "engine/zipBuilder.h"
#include "text/lxPictures.h"
#include "text/moxStaticText.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

constexpr TmoxColor kPaper = 0xFFFFFFFF;  // the text's column
constexpr TmoxColor kMargin = 0xFFDCDAD4; // around it
constexpr TmoxColor kInk = 0xFF202020;

// Text drawn with the default fonts of the resource pack, dark on light.
class TextRender : public test::GCoreFixture {
protected:
    void BeforeInit() override { gCore->AttachPack(fonttest::PackPath()); }

    ImoxFontRef Font(const char* spec) {
        ImoxFontRef font = LoadFont(spec, true);
        EXPECT_NE(font, nullptr) << spec;
        return font;
    }

    // The block drawn over its column of paper.
    TmoxImage Show(TmoxStaticText& block) {
        return Frame(
            [&] {
                gCore->FillRect(InitRect(block.X(), block.Y(), block.X() + block.Width(),
                                         block.Y() + block.Height()),
                                kPaper);
                block.Draw();
            },
            kMargin);
    }

    // The block with a small magenta mark at the pointer, for the reader of
    // the saved frames.
    TmoxImage ShowWithPointer(TmoxStaticText& block) {
        return Frame(
            [&] {
                gCore->FillRect(InitRect(block.X(), block.Y(), block.X() + block.Width(),
                                         block.Y() + block.Height()),
                                kPaper);
                block.Draw();
                const float x = gCore->MouseX(), y = gCore->MouseY();
                gCore->FillRect(InitRect(x, y, x + 3, y + 3), 0xFFFF00FF);
            },
            kMargin);
    }

    // Feeds a pointer move through the engine's input queue to the block.
    static void MoveTo(TmoxStaticText& block, float x, float y) {
        gCore->Input().Process(
            fake::Mouse(TmoxRawEventKind::MouseMove, static_cast<int>(x), static_cast<int>(y)));
        TmoxInputEvent event;
        while (gCore->GetEvent(event))
            block.ProcessEvent(event);
    }
};

bool IsInk(TmoxColor c) {
    return (c & 0xFFFFFF) != (kPaper & 0xFFFFFF) && (c & 0xFFFFFF) != (kMargin & 0xFFFFFF);
}

struct TSpan {
    int Min = 1 << 30;
    int Max = -1;
    bool Empty() const { return Max < 0; }
};

// Columns with ink in rows [top, bottom).
TSpan InkColumns(const TmoxImage& frame, int top, int bottom) {
    TSpan span;
    for (int y = std::max(top, 0); y < std::min(bottom, frame.Height); ++y)
        for (int x = 0; x < frame.Width; ++x)
            if (IsInk(frame.At(x, y))) {
                span.Min = std::min(span.Min, x);
                span.Max = std::max(span.Max, x);
            }
    return span;
}

std::string LineText(const TmoxUnionSlice& line) {
    std::string text;
    for (int i = 0; i < line.ChildCount(); ++i)
        if (line.Child(i).SliceType() == kSlicePicture)
            text += "[picture]";
        else
            text += static_cast<const TmoxTextSlice&>(line.Child(i)).Text;
    return text;
}

std::vector<std::string> Lines(const TmoxDocRoot& root) {
    std::vector<std::string> lines;
    for (int p = 0; p < root.ChildCount(); ++p) {
        const auto& para = static_cast<const TmoxUnionSlice&>(root.Child(p));
        for (int l = 0; l < para.ChildCount(); ++l)
            lines.push_back(LineText(static_cast<const TmoxUnionSlice&>(para.Child(l))));
    }
    return lines;
}

TEST_F(TextRender, WrapsToTheWidthAndAligns) {
    LUMBRIX_START_GCORE(360, 200);
    const ImoxFontRef font = Font("sans[16]");
    ASSERT_TRUE(font);
    struct Case {
        float width;
        TmoxAlign align;
    };
    const Case cases[] = {
        {320, kAlignLeft}, {320, kAlignRight}, {320, kAlignCenter},
        {170, kAlignLeft}, {170, kAlignRight}, {170, kAlignCenter},
    };
    constexpr float kX = 20, kY = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", alignment " << int(c.align));
        TmoxStaticText block(font, kInk);
        block.SetAutoWidth(false);
        block.SetWidth(c.width);
        block.SetAlign(c.align);
        block.SetX(kX);
        block.SetY(kY);
        block.AddText("The lamp flickers. A narrow stair leads ");
        block.AddLink("down into the cellar", "CELLAR");
        block.AddText(
            std::string(", and a draught comes from the well-worn door.\r\n"
                        "Лампа мигает, дверь скрипит. Shhhhhhhhhhhhhhhhhhhhhhhhhhhh!"_cp));
        block.Update();
        const TmoxImage frame = Show(block);

        // No ink beyond the column.
        const TSpan all = InkColumns(frame, 0, frame.Height);
        ASSERT_FALSE(all.Empty());
        EXPECT_GE(all.Min, kX - 1);
        EXPECT_LE(all.Max, kX + c.width + 1);

        // Each line's ink (a word wider than the column cut between letters)
        // starts where its alignment puts it and ends where
        // its visible text (without the space it broke at) ends.
        int lines = 0;
        for (int p = 0; p < block.Root().ChildCount(); ++p) {
            const auto& para = static_cast<const TmoxUnionSlice&>(block.Root().Child(p));
            for (int l = 0; l < para.ChildCount(); ++l, ++lines) {
                const auto& line = static_cast<const TmoxUnionSlice&>(para.Child(l));
                const std::string text = LineText(line);
                const float width = font->Measure(text).Width;
                std::string visible = text;
                while (!visible.empty() && visible.back() == ' ')
                    visible.pop_back();
                const float visible_width = font->Measure(visible).Width;
                EXPECT_LE(width, c.width) << text;
                float left = kX;
                if (c.align == kAlignRight)
                    left = kX + c.width - width;
                else if (c.align == kAlignCenter)
                    left = kX + std::trunc((c.width - width) / 2 + 0.5f);
                const float top = kY + para.Top + line.Top;
                const TSpan ink =
                    InkColumns(frame, static_cast<int>(top), static_cast<int>(top + line.Height()));
                ASSERT_FALSE(ink.Empty()) << text;
                EXPECT_NEAR(ink.Min, left, 2.5) << text;
                EXPECT_NEAR(ink.Max, left + visible_width, 2.5) << text;
            }
        }
        EXPECT_GE(lines, c.width < 200 ? 7 : 4);
    }
}

// Pixels inside the rectangle within a few steps of the colour. The cores
// of the strokes show the text's colour unmixed; their edges mix it with
// the paper.
int PixelsNear(const TmoxImage& frame, const TmoxRect& rect, TmoxColor color) {
    const TmoxARGB want = SplitARGB(color);
    int count = 0;
    for (int y = static_cast<int>(rect.Y1); y < static_cast<int>(rect.Y2); ++y)
        for (int x = static_cast<int>(rect.X1); x < static_cast<int>(rect.X2); ++x)
            count += test::RgbNear(frame.At(x, y), want.R, want.G, want.B, 6) ? 1 : 0;
    return count;
}

TEST_F(TextRender, LinksShowTheirStateInColour) {
    LUMBRIX_START_GCORE(300, 66);
    const ImoxFontRef font = Font("sans-bold[18]");
    ASSERT_TRUE(font);
    TmoxStaticText block(font, kInk);
    block.SetAutoWidth(false);
    block.SetWidth(260);
    block.SetX(20);
    block.SetY(10);
    block.AddText("You may ");
    block.AddLink("open the heavy iron gate", "GATE");
    block.AddText(" or ");
    block.AddLink("nowhere", "");
    block.AddText(".");
    block.Update();
    MoveTo(block, 0, 0);
    block.Draw(); // lays nothing out, but must not disturb the cache
    // The gate link wraps: two parts, then the dead link.
    MoveTo(block, 1, 1);
    ASSERT_EQ(block.Root().LinkCache().size(), 3u);
    auto part = [&](int i) {
        TmoxRect r = block.Root().LinkCache()[static_cast<std::size_t>(i)].Rect;
        return InitRect(r.X1 + block.X(), r.Y1 + block.Y(), r.X2 + block.X(), r.Y2 + block.Y());
    };
    const TmoxRect first = part(0), second = part(1), nowhere = part(2);
    ASSERT_LT(first.Y2, second.Y2);

    // Each case names the colour the links show and colours that cannot
    // appear in them (a lighter colour can be a mix of a darker one with the
    // paper, so only those that no mix gives are listed).
    const TmoxColor link = TmoxStaticText::kDefaultLinkColor;
    const TmoxColor lit = TmoxStaticText::kDefaultHighlightColor;
    const TmoxColor dead = TmoxStaticText::kDeadLinkColor;
    const TmoxColor dead_lit = TmoxStaticText::kDeadHighlightColor;
    struct Case {
        const char* name;
        float x, y; // the pointer
        bool links_enabled;
        TmoxColor gate;
        std::vector<TmoxColor> not_gate;
        TmoxColor nowhere;
        std::vector<TmoxColor> not_nowhere;
    };
    const Case cases[] = {
        {"idle", 5, 5, true, link, {kInk}, dead, {dead_lit, kInk}},
        {"over the first part", first.X1 + 10, first.Y1 + 8, true, lit, {link}, dead, {dead_lit}},
        {"over the second part", second.X2 - 5, second.Y2 - 3, true, lit, {link}, dead, {}},
        {"over the dead link", nowhere.X1 + 3, nowhere.Y1 + 10, true, link, {}, dead_lit, {}},
        {"links switched off",
         first.X1 + 10,
         first.Y1 + 8,
         false,
         kInk,
         {link, lit},
         kInk,
         {dead, dead_lit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block.SetLinksEnabled(c.links_enabled);
        MoveTo(block, c.x, c.y);
        const TmoxImage frame = ShowWithPointer(block);
        for (const TmoxRect& r : {first, second}) {
            EXPECT_GE(PixelsNear(frame, r, c.gate), 3) << std::hex << c.gate;
            for (const TmoxColor other : c.not_gate)
                EXPECT_EQ(PixelsNear(frame, r, other), 0) << std::hex << other;
        }
        EXPECT_GE(PixelsNear(frame, nowhere, c.nowhere), 3) << std::hex << c.nowhere;
        for (const TmoxColor other : c.not_nowhere)
            EXPECT_EQ(PixelsNear(frame, nowhere, other), 0) << std::hex << other;
    }
}

const TmoxCustomSlice& Leaf(const TmoxDocRoot& root, int para, int line, int index) {
    const auto& p = static_cast<const TmoxUnionSlice&>(root.Child(para));
    return static_cast<const TmoxUnionSlice&>(p.Child(line)).Child(index);
}

TEST_F(TextRender, PicturesStandInTheLineAndMissingOnesLeaveAGap) {
    LUMBRIX_START_GCORE(300, 80);
    // A 24 by 28 tile: a dark frame around gold.
    constexpr TmoxColor kFrame = 0xFF503000, kGold = 0xFFE0B020;
    test::TempFolder dir("textpictures");
    const auto png = test::MakePng(24, 28, test::Pixels(24, 28, [](int x, int y) {
                                       const bool edge = x < 2 || y < 2 || x >= 22 || y >= 26;
                                       return edge ? kFrame : kGold;
                                   }));
    test::WriteFile(dir / "pics.pak", test::ZipBuilder().Add("tile.png", png).Build());
    ASSERT_TRUE(gCore->AttachPack(dir / "pics.pak"));
    const auto pictures = CreatePicturePool();
    const ImoxFontRef font = Font("sans[16]");
    ASSERT_TRUE(font);

    TmoxTextSource source;
    TmoxDocRoot root(260);
    TmoxFormatter formatter(source, root);
    source.AddText("A key ", font, kInk, kAlignLeft);
    source.AddPicture(pictures->GetPicture("tile.png:0:0:0:0:255"), kAlignLeft);
    source.AddText(" lies by ", font, kInk, kAlignLeft);
    // Not in any pack: the picture cannot be had, and its room stays empty.
    source.AddPicture(std::make_shared<TmoxMissingPicture>("gone.png:0:0:30:20:255"), kAlignLeft);
    source.AddText(" the gate, with ", font, kInk, kAlignLeft);
    source.AddPicture(pictures->GetPicture("tile.png:0:0:12:0:255"), kAlignLeft);
    source.AddText(" half a key.", font, kInk, kAlignLeft);
    formatter.FormatAll();
    constexpr float kX = 20, kY = 10;
    const TmoxImage frame = Frame(
        [&] {
            gCore->FillRect(InitRect(kX, kY, kX + root.Width(), kY + root.Height()), kPaper);
            root.Draw(kX, kY);
        },
        kMargin);
    ASSERT_EQ(Lines(root),
              (std::vector<std::string>{
                  "A key [picture] lies by [picture] the gate, with [picture]", " half a key."}));

    // The tile, whole, on the first line's bottom.
    const TmoxCustomSlice& tile = Leaf(root, 0, 0, 1);
    const int tx = static_cast<int>(kX + tile.AbsoluteLeft());
    const int ty = static_cast<int>(kY + tile.AbsoluteTop());
    EXPECT_EQ(tile.Top, 0);
    EXPECT_EQ(frame.At(tx, ty), kFrame);
    EXPECT_EQ(frame.At(tx + 23, ty + 27), kFrame);
    EXPECT_EQ(frame.At(tx + 12, ty + 14), kGold);
    EXPECT_EQ(frame.At(tx + 24, ty + 14), kPaper);

    // The gap: 30 by 20 of paper, and the text after it starts behind it.
    const TmoxCustomSlice& gap = Leaf(root, 0, 0, 3);
    EXPECT_EQ(gap.Width(), 30);
    const int gx = static_cast<int>(kX + gap.AbsoluteLeft());
    const int gy = static_cast<int>(kY + gap.AbsoluteTop());
    for (int y = gy; y < gy + 20; ++y)
        for (int x = gx; x < gx + 30; ++x)
            ASSERT_EQ(frame.At(x, y), kPaper) << x << ", " << y;

    // The half tile ends the first line: its right edge is the image's middle.
    const TmoxCustomSlice& half = Leaf(root, 0, 0, 5);
    const int hx = static_cast<int>(kX + half.AbsoluteLeft());
    const int hy = static_cast<int>(kY + half.AbsoluteTop());
    EXPECT_EQ(half.Width(), 12);
    EXPECT_EQ(frame.At(hx, hy + 14), kFrame);
    EXPECT_EQ(frame.At(hx + 11, hy + 14), kGold);
}

} // namespace
