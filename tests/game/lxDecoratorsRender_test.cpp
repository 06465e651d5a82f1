// What decorators of each kind draw, and their depth order over and under
// the text pane, read back from the headless OpenGL stack.

#include "engine/gCoreFixture.h"
#include "game/lxSpriteDecorators.h"
#include "lxPlayerFixture.h"

using namespace lumbrix;
using namespace lumbrix::testing;
using test::RgbNear;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class DecoratorsRender : public test::GCoreFixture {
protected:
    void SetUp() override {
        folder_ = test::PerTestPath("render");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        stage_.Pane = &pane_;
        stage_.Sound = &sound_;
        stage_.Window = &window_;
        stage_.Resources = &resources_;
        interpreter_.OnError = [this](const std::string& message, int) {
            ADD_FAILURE() << cp1251::ToUtf8(message);
        };
    }
    void TearDown() override {
        context_.reset();
        GCoreFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    bool StartEngine() {
        if (!Start(kWidth, kHeight))
            return false;
        gCore->Resources().SetDiskFolder(folder_);
        return true;
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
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
    FakeWindow window_;
    TlxEngineResources resources_;
    TlxStage stage_;
    std::unique_ptr<TLUMXCode> code_;
    std::unique_ptr<TlxContext> context_;
    TlxInterpreter interpreter_;
};

// 8 x 8: the left half green, the right half blue.
std::vector<std::uint8_t> Halves() {
    return test::MakePng(
        8, 8, test::Pixels(8, 8, [](int x, int) { return x < 4 ? 0xFF00FF00u : 0xFF0000FFu; }));
}

TEST_F(DecoratorsRender, RectanglesImagesAndTheirTransforms) {
    if (!StartEngine())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    Write("halves.png", Halves());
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
    EXPECT_TRUE(RgbNear(frame.At(12, 5), 64, 64, 64));
    EXPECT_TRUE(RgbNear(frame.At(20, 5), 159, 32, 32, 4));
    EXPECT_TRUE(RgbNear(frame.At(5, 33), 64, 64, 64));
    EXPECT_TRUE(RgbNear(frame.At(31, 5), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(34, 5), 64, 64, 64));
    EXPECT_TRUE(RgbNear(frame.At(41, 5), 0, 255, 0));
    EXPECT_TRUE(RgbNear(frame.At(46, 5), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(51, 5), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(56, 5), 0, 255, 0));
    // Turned about its top-left corner, the bar hangs down to the left.
    EXPECT_TRUE(RgbNear(frame.At(29, 27), 255, 255, 0));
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
    context_->SetVariable("decor_anim_frame", TLUMXValue(2));
    context_->SetVariable("decor_gif_frame", TLUMXValue(1));
    context_->Decorators().UpdateAll(0);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(3, 3), 0, 0, 255));
    EXPECT_TRUE(RgbNear(frame.At(11, 3), 0, 0, 255));
    // Played on: 250 ms a frame, and the first update does not advance.
    context_->SetVariable("decor_anim_anispeed", TLUMXValue(250));
    context_->Decorators().UpdateAll(0.3f);
    context_->Decorators().UpdateAll(0.3f);
    frame = Draw();
    EXPECT_TRUE(RgbNear(frame.At(3, 3), 255, 255, 255));
}

TEST_F(DecoratorsRender, DepthOrderAroundThePane) {
    if (!StartEngine())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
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

} // namespace
