// What decorators of each kind draw, and their depth order over and under
// the text pane, read back from the headless OpenGL stack.

#include "engine/gCoreFixture.h"
#include "engine/moxFakePlatform.h"
#include "game/lxButtonDecorators.h"
#include "game/lxEngineDevices.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"
#include "gui/guiPixels.h"
#include "lxPlayerFixture.h"

using namespace lumbrix;
using namespace lumbrix::testing;
using guitest::CountNear;
using test::RgbNear;

namespace {

// Default frame size. Tests that place text or buttons ask StartEngine for 160 x 96 instead.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Runs a short quest script against the real engine, draws the decorators it creates into a frame
// and hands the pixels back. A test calls StartEngine first, then writes its pictures and puts
// fonts and button views into stage_, then calls Run, and only then Draw, MoveTo or Button, which
// all use the context that Run creates. Expected values of 64, 64, 64 are the bare background of
// the frame.
class DecoratorsRender : public test::GCoreFixture {
protected:
    void SetUp() override {
        folder_ = test::PerTestPath("render");
        // Clears what an interrupted earlier run may have left, so that a test sees only the files
        // it writes itself.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        stage_.Pane = &pane_;
        stage_.Sound = &sound_;
        stage_.Window = &window_;
        stage_.Resources = &resources_;
        interpreter_.OnError = [this](const std::string& message, int) {
            // A script error is recorded without stopping the test, so the pixel checks still run
            // and show what the error did to the picture. The message is in code page 1251 and is
            // converted for the test log.
            ADD_FAILURE() << cp1251::ToUtf8(message);
        };
    }
    void TearDown() override {
        // The context goes first, so that its decorators are gone before the base fixture tears
        // down; the folder they loaded pictures from is removed last.
        context_.reset();
        GCoreFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // The resource pack brings the fonts.
    void BeforeInit() override { gCore->AttachPack(fonttest::PackPath()); }
    bool StartEngine(int width = kWidth, int height = kHeight) {
        if (!Start(width, height))
            return false;
        // Lets file names in a script, such as "halves.png", resolve to what Write put into the
        // test's folder.
        gCore->Resources().SetDiskFolder(folder_);
        return true;
    }
    // The player's default menu font, for text.
    void UseSans() {
        stage_.TextFont = LoadFont("sans[16,0.8,0.2]", true);
        // A fatal assertion leaves only this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a font.
        ASSERT_NE(stage_.TextFont, nullptr);
    }
    // Feeds a pointer move or a left button through the engine's input and
    // offers what it queues to the decorators, as the main scene does
    // (without a GUI).
    void Feed(const TmoxRawEvent& raw) {
        // The raw event is turned into queued engine events, and the loop empties the queue so
        // that nothing is left for the next call. An event that a decorator over the GUI has taken
        // comes back empty and is not offered to those under it.
        gCore->Input().Process(raw);
        TmoxInputEvent event;
        while (gCore->GetEvent(event)) {
            context_->Decorators().OfferEventOverGUI(event, nullptr);
            if (!event.IsEmpty())
                context_->Decorators().OfferEventUnderGUI(event, nullptr);
        }
    }
    void MoveTo(int x, int y) { Feed(fake::Mouse(TmoxRawEventKind::MouseMove, x, y)); }
    // Sends the button at the pointer's present position, so a MoveTo has to come before it to
    // choose the target.
    void Button(TmoxRawEventKind kind) {
        Feed(fake::Mouse(kind, static_cast<int>(gCore->MouseX()), static_cast<int>(gCore->MouseY()),
                         mbLeft));
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps the platform from translating line ends inside the PNG or GIF bytes.
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Wraps the statements in a "start" location and executes them at once. The source is handed
    // over by the callback, so "quest.qst" is just a name and no such file is written. The text is
    // converted to code page 1251 before loading.
    void Run(const std::string& statements) {
        code_ = std::make_unique<TLUMXCode>();
        const std::string text = cp1251::FromUtf8(":start\n" + statements + "\nend\n");
        code_->Load("quest.qst", [&text](const std::string&) { return text; });
        context_.reset();
        context_ = std::make_unique<TlxContext>(*code_, "", "quest.qst", stage_);
        interpreter_.Execute(*context_);
    }
    // The decorators under the pane, the pane (a white block), those over it.
    TmoxImage Draw(const TmoxRect& pane = {}) {
        // Passes the same cursor decorator to both drawing calls, so that it can be left out on
        // either side of the pane. The default pane has no width and is skipped, which leaves just
        // the decorators. TmoxRect lists both X values before both Y values: {0, 64, 20, 30} spans
        // x 0 to 64 and y 20 to 30.
        return Frame([&] {
            TlxDecoratorList& list = context_->Decorators();
            TlxBaseDecorator* cursor = context_->CursorDecorator();
            list.DrawUnderGUI(cursor);
            if (pane.X2 > pane.X1)
                gCore->FillRect(pane, 0xFFFFFFFF);
            list.DrawOverGUI(cursor);
        });
    }

    std::filesystem::path folder_;
    FakePane pane_;
    FakeSound sound_;
    TlxEngineWindow window_;
    TlxEngineResources resources_;
    // Points at the pane, sound, window and resources above, which are declared earlier and so
    // outlive it.
    TlxStage stage_;
    std::unique_ptr<TLUMXCode> code_;
    // Built from code_ and stage_, and declared after them so that it is destroyed before them.
    std::unique_ptr<TlxContext> context_;
    TlxInterpreter interpreter_;
};

// 8 x 8: the left half green, the right half blue.
std::vector<std::uint8_t> Halves() {
    // Colours are written as alpha, red, green, blue. Column 3 is the last green one and column 4
    // the first blue one.
    return test::MakePng(
        8, 8, test::Pixels(8, 8, [](int x, int) { return x < 4 ? 0xFF00FF00u : 0xFF0000FFu; }));
}

TEST_F(DecoratorsRender, RectanglesImagesAndTheirTransforms) {
    if (!StartEngine())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    Write("halves.png", Halves());
    // "piece" cuts 4 x 8 pixels from x = 4 of the picture, which is its blue half alone. "bar" is
    // 12 wide and 2 high before its turn by 90 degrees.
    Run("decoradd red(2, 2) rect 10, 8, 0xFFFF0000\n"
        "decoradd half(16, 2) rect 10, 8, 0x80FF0000\n"
        "decoradd hidden(2, 30) rect 10, 8, 0xFFFF0000\ndecor_hidden_hide = 1\n"
        "decoradd piece(30, 2) image \"halves.png\", 4, 0, 4, 8\n"
        "decoradd whole(40, 2) image \"halves.png\"\n"
        "decoradd flipped(50, 2) image \"halves.png\"\ndecor_flipped_flipx = 1\n"
        "decoradd bar(30, 20) rect 12, 2, 0xFFFFFF00\ndecorrot bar 90\n"
        "decoradd big(44, 30) image \"halves.png\"\ndecorscl big 2\n");
    const TmoxImage frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(2, 2), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(11, 9), 255, 0, 0));
    // The red rectangle starts at x = 2 and is 10 wide, so 11 is its last column and 12 is already
    // background.
    EXPECT_TRUE(RgbNear(frame.At(12, 5), 64, 64, 64));
    // Alpha 0x80 is about half: red gives 255 / 2 + 64 / 2, about 159, and the other channels keep
    // 32 of the background's 64.
    EXPECT_TRUE(RgbNear(frame.At(20, 5), 159, 32, 32, 4));
    EXPECT_TRUE(RgbNear(frame.At(5, 33), 64, 64, 64));
    EXPECT_TRUE(RgbNear(frame.At(31, 5), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(34, 5), 64, 64, 64));
    EXPECT_TRUE(RgbNear(frame.At(41, 5), 0, 255, 0));
    EXPECT_TRUE(RgbNear(frame.At(46, 5), 0, 0, 255));
    // Mirrored, column 1 of the picture shows column 6, which is blue.
    EXPECT_TRUE(RgbNear(frame.At(51, 5), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(56, 5), 0, 255, 0));
    // Turned about its top-left corner, the bar hangs down to the left.
    EXPECT_TRUE(RgbNear(frame.At(29, 27), 255, 255, 0));
    // This point lies inside the bar as it was before the turn; background here shows that the bar
    // was moved and not drawn twice.
    EXPECT_TRUE(RgbNear(frame.At(35, 21), 64, 64, 64));
    // Twice the size: 16 x 16 from (44, 30).
    EXPECT_TRUE(RgbNear(frame.At(50, 40), 0, 255, 0));
    EXPECT_TRUE(RgbNear(frame.At(58, 44), 0, 0, 255));
}

TEST_F(DecoratorsRender, AnimationsAndGIFsShowTheirFrames) {
    if (!StartEngine())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    // Four 4 x 4 frames: red, green, blue, white.
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Dividing the column by 4 gives the frame number, so columns 8 to 11 belong to frame 2, the
    // blue one.
    Write("strip.png",
          test::MakePng(16, 4, test::Pixels(16, 4, [&](int x, int) { return colours[x / 4]; })));
    Write("anim.gif",
          test::MakeGif(4, 4,
                        {test::Fill(0, 0, 4, 4, test::kRed), test::Fill(0, 0, 4, 4, test::kBlue)}));
    Run("decoradd anim(2, 2) animation \"strip.png\", 0, 0, 4, 4, 4\n"
        "decoradd gif(10, 2) gif \"anim.gif\"\n");
    TmoxImage frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(3, 3), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(11, 3), 255, 0, 0));
    // Frames count from 0: 2 is the third frame of the strip and 1 the second of the GIF, both
    // blue. The update that follows passes no time, so neither picture can move on by itself.
    context_->SetVariable("decor_anim_frame", TLUMXValue(2));
    context_->SetVariable("decor_gif_frame", TLUMXValue(1));
    context_->Decorators().UpdateAll(0);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(3, 3), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(11, 3), 0, 0, 255));
    // Played on: 250 ms a frame, and the first update does not advance.
    context_->SetVariable("decor_anim_anispeed", TLUMXValue(250));
    // Updates take seconds, so each one is 300 ms. Only the second counts, and it passes one step
    // of 250 ms, from frame 2 to the white frame 3. Had both counted, 600 ms would have made two
    // steps and gone past white.
    context_->Decorators().UpdateAll(0.3f);
    context_->Decorators().UpdateAll(0.3f);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(3, 3), 255, 255, 255));
}

TEST_F(DecoratorsRender, DepthOrderAroundThePane) {
    if (!StartEngine())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    // The rectangles overlap on purpose: x = 5 is covered by "back" alone, x = 15 by "back" and
    // "zero", x = 35 by all three. The colour at each point therefore tells which was drawn last,
    // and a smaller depth is nearer.
    Run("decoradd back(0, 0, 5) rect 40, 40, 0xFFFF0000\n"
        "decoradd zero(10, 0, 0) rect 40, 40, 0xFF00FF00\n"
        "decoradd front(30, 0, -1) rect 30, 40, 0xFF0000FF\n"
        "decoradd cursor(0, 42, -5) rect 64, 6, 0xFFFF00FF\nmousecursor = \"cursor\"\n");
    // The pane covers the middle rows.
    const TmoxImage frame = Draw({0, 64, 20, 30});
    EXPECT_TRUE(RgbNear(frame.At(5, 5), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(15, 5), 0, 255, 0));
    EXPECT_TRUE(RgbNear(frame.At(35, 5), 0, 0, 255));
    // A decorator at depth 0 lies under the pane; one at -1 over it.
    EXPECT_TRUE(RgbNear(frame.At(5, 25), 255, 255, 255));
    EXPECT_TRUE(RgbNear(frame.At(15, 25), 255, 255, 255));
    EXPECT_TRUE(RgbNear(frame.At(35, 25), 0, 0, 255));
    // The cursor decorator is left to the scene.
    EXPECT_TRUE(RgbNear(frame.At(5, 45), 64, 64, 64));
}

TEST_F(DecoratorsRender, TextsDrawTheirTextAndLinks) {
    if (!StartEngine(160, 96))
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    ASSERT_NO_FATAL_FAILURE(UseSans());
    // The three colours of "t" are those of the text, of its link and of the link under the
    // pointer.
    Run("decoradd t(4, 4) text \"Hello [[link|start]]\", 0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000\n"
        "decoradd wrap(4, 30) text \"aaa bbb ccc\", 0xFFFFFF00\ndecor_wrap_width = 40\n"
        "decoradd right(56, 30) text \"ab\", 0xFF00FFFF\n"
        "decor_right_width = 100\ndecor_right_align = 2\n"
        "decoradd hidden(110, 70) text \"hidden\"\ndecor_hidden_hide = 1\n");
    // The link's place is measured with the same font that draws it, including the space after
    // "Hello", so the checked regions follow the font's real widths.
    const float link_x = 4 + stage_.TextFont->Measure("Hello ").Width;
    const int link_end = static_cast<int>(link_x + stage_.TextFont->Measure("link").Width);
    const TmoxImage frame = Draw();
    EXPECT_GT(CountNear(frame, 4, 4, static_cast<int>(link_x) - 4, 20, 0xFFFFFFFF), 10);
    EXPECT_EQ(CountNear(frame, 4, 4, static_cast<int>(link_x) - 4, 20, 0xFF00FF00), 0);
    EXPECT_GT(CountNear(frame, static_cast<int>(link_x), 4, link_end, 20, 0xFF00FF00), 10);
    // Wrapped at 40 pixels: two lines or more, nothing to the right.
    EXPECT_GT(CountNear(frame, 4, 30, 40, 16, 0xFFFFFF00), 5);
    // The second line of the wrapped text is looked for from y = 48, below the first one.
    EXPECT_GT(CountNear(frame, 4, 48, 40, 16, 0xFFFFFF00), 5);
    EXPECT_EQ(CountNear(frame, 46, 30, 114, 66, 0xFFFFFF00), 0);
    // Right-aligned in a fixed width of 100.
    EXPECT_EQ(CountNear(frame, 46, 30, 80, 20, 0xFF00FFFF), 0);
    // The box runs from x = 56 to 156. Short as it is, "ab" has to sit at its right end, with
    // nothing left of 126 and nothing from 157 on.
    EXPECT_GT(CountNear(frame, 130, 30, 26, 20, 0xFF00FFFF), 5);
    EXPECT_EQ(CountNear(frame, 157, 30, 3, 20, 0xFF00FFFF), 0);
    EXPECT_EQ(CountNear(frame, 100, 60, 60, 36, 0xFFC0C0C0), 0);

    // A link lights up under the pointer; a colour written with half the
    // alpha fades the text and its links together.
    MoveTo(static_cast<int>(link_x) + 4, 12);
    // The value does not fit a signed 32-bit integer, so it is passed as a double, which holds it
    // exactly.
    context_->SetVariable("decor_t_color", TLUMXValue(static_cast<double>(0x80FFFFFF)));
    const TmoxImage lit = Draw();
    EXPECT_EQ(CountNear(lit, static_cast<int>(link_x), 4, link_end, 20, 0xFF00FF00), 0);
    // Half of the hover red over the background of 64 gives 160, 32, 32, which is 0xA02020. White
    // text fades the same way to 0xA0A0A0.
    EXPECT_GT(CountNear(lit, static_cast<int>(link_x), 4, link_end, 20, 0xFFA02020), 10);
    EXPECT_GT(CountNear(lit, 4, 4, static_cast<int>(link_x) - 4, 20, 0xFFA0A0A0), 10);
    EXPECT_EQ(CountNear(lit, 4, 4, static_cast<int>(link_x) - 4, 20, 0xFFFFFFFF, 8), 0);
}

// Four looks of 10 x 10 side by side: red normal, grey disabled, green
// hovered, blue pressed.
constexpr TmoxColor kStateColours[] = {0xFFFF0000, 0xFF808080, 0xFF00FF00, 0xFF0000FF};

// Paints a row of four equal cells, one for each look, in the order of the colours. With cells 30
// wide, x = 65 falls into cell 2, the hovered look.
TmoxImage StateSheet(int cell_width, int cell_height, const TmoxColor (&colours)[4]) {
    TmoxImage sheet(cell_width * 4, cell_height, 0xFF000000);
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width * 4; ++x)
            sheet.At(x, y) = colours[x / cell_width];
    return sheet;
}

TEST_F(DecoratorsRender, ButtonsShowHoverPressedAndDisabledLooks) {
    if (!StartEngine(160, 96))
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    ASSERT_NO_FATAL_FAILURE(UseSans());
    const TmoxImage sheet = StateSheet(10, 10, kStateColours);
    Write("states.png",
          test::MakePng(40, 10,
                        std::vector<std::uint32_t>(sheet.Pixels.begin(), sheet.Pixels.end())));
    // Text buttons: cells of 30 x 24 with caps of 10 around a tile of 4; the
    // skin's "fancy" look in the state colours, the default look in shades
    // of yellow.
    const TmoxColor yellows[] = {0xFF606000, 0xFF303000, 0xFFA0A000, 0xFFFFFF00};
    // The view takes the size of one cell, not of the whole sheet, which is 120 x 24 here.
    auto fancy = std::make_shared<TmoxFramedButtonView>(
        gCore->CreateTextureFromPixels(StateSheet(30, 24, kStateColours), true), 0, 0, 30, 24, 10,
        4, stage_.TextFont);
    stage_.DefaultButtonView = std::make_shared<TmoxFramedButtonView>(
        gCore->CreateTextureFromPixels(StateSheet(30, 24, yellows), true), 0, 0, 30, 24, 10, 4,
        stage_.TextFont);
    // Looks up a style by name without regard to case and returns null for a name it does not
    // know. It refers to the local "fancy", so it may be called only while this test body runs.
    stage_.ButtonViews = [&](std::string_view style) -> ImoxFramedButtonViewRef {
        return cp1251::EqualNoCase(style, "fancy") ? fancy : nullptr;
    };
    // With three arguments the first names the style; with two there is none, and "plain" gets the
    // default view.
    Run("decoradd ib(10, 10, -1) imgbutton \"states.png\", \"start\"\n"
        "decoradd fancy(10, 40, -1) textbutton \"Fancy\", \"Ok\", \"start\"\n"
        "decoradd plain(80, 40, -1) textbutton \"Ok\", \"start\"\n");
    int clicks = 0;
    context_->OnAction = [&clicks](const std::string&, const TmoxRect&, std::uint8_t) { ++clicks; };
    TmoxImage frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 255, 0, 0));
    // The sheet is 40 wide, yet the button ends at x = 20: one button is a quarter of the picture.
    EXPECT_TRUE(RgbNear(frame.At(21, 21), 64, 64, 64)) << "10 x 10";
    // Taken 2 pixels in from the corner, inside the 10-pixel cap and away from the label.
    EXPECT_TRUE(RgbNear(frame.At(12, 42), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(82, 42), 0x60, 0x60, 0));

    MoveTo(15, 15);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 0, 255, 0));
    Button(TmoxRawEventKind::ButtonDown);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 0, 0, 255));
    // Pressing changes only the look; the action is sent on release.
    EXPECT_EQ(clicks, 0);
    Button(TmoxRawEventKind::ButtonUp);
    EXPECT_EQ(clicks, 1);
    MoveTo(15, 45);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(12, 42), 0, 255, 0));

    // Disabled by the quest, or inactive while the quest waits for a key.
    context_->SetVariable("decor_ib_enabled", TLUMXValue(0));
    context_->SetActionSourcesActive(false);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 128, 128, 128));
    EXPECT_TRUE(RgbNear(frame.At(12, 42), 128, 128, 128));
    EXPECT_TRUE(RgbNear(frame.At(82, 42), 0x30, 0x30, 0));
    context_->SetActionSourcesActive(true);
    // Moves below all the buttons, so that "fancy" returns to its normal look instead of hover.
    // "ib" stays grey because its own variable is still 0.
    MoveTo(100, 80);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(12, 12), 128, 128, 128));
    EXPECT_TRUE(RgbNear(frame.At(12, 42), 255, 0, 0));
}

TEST_F(DecoratorsRender, TextsAndButtonsOverAndUnderThePane) {
    if (!StartEngine(160, 96))
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    ASSERT_NO_FATAL_FAILURE(UseSans());
    const TmoxImage sheet = StateSheet(10, 10, kStateColours);
    Write("states.png",
          test::MakePng(40, 10,
                        std::vector<std::uint32_t>(sheet.Pixels.begin(), sheet.Pixels.end())));
    stage_.DefaultButtonView = std::make_shared<TmoxFramedButtonView>(
        gCore->CreateTextureFromPixels(StateSheet(30, 24, kStateColours), true), 0, 0, 30, 24, 10,
        4, stage_.TextFont);
    // Each kind appears twice, on the left at depth -1 and on the right at depth 0, 1 or 3. With
    // the pane over the whole frame, only the left ones may show.
    Run("decoradd over(4, 30, -1) text \"Over\", 0xFF0000FF\n"
        "decoradd under(84, 30, 0) text \"Under\", 0xFF0000FF\n"
        "decoradd ib(4, 4, -1) imgbutton \"states.png\", \"start\"\n"
        "decoradd ib2(84, 4, 1) imgbutton \"states.png\", \"start\"\n"
        "decoradd tb(4, 60, -1) textbutton \"A\", \"start\"\n"
        "decoradd tb2(84, 60, 3) textbutton \"B\", \"start\"\n"
        "decoradd area(0, 0, -5) clickarea 160, 96, \"start\"\n");
    // The pane covers everything; the click area in front of all draws
    // nothing.
    const TmoxImage frame = Draw({0, 160, 0, 96});
    EXPECT_GT(CountNear(frame, 4, 30, 60, 24, 0xFF0000FF), 10);
    EXPECT_EQ(CountNear(frame, 84, 30, 76, 24, 0xFF0000FF), 0);
    EXPECT_TRUE(RgbNear(frame.At(6, 6), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(86, 6), 255, 255, 255));
    EXPECT_TRUE(RgbNear(frame.At(6, 62), 255, 0, 0));
    EXPECT_TRUE(RgbNear(frame.At(86, 62), 255, 255, 255));
}

} // namespace
