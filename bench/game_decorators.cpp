// A frame of 100 decorators of mixed kinds (rectangles, images, frame
// animations, animated GIFs and click areas), all gliding, blending, turning
// and scaling: their update (GIF frames composed and made into textures
// included) and their drawing queued on the device. The target of at most
// 1 ms of CPU a frame holds for the engine's own work: the "NoDriver" run
// puts the engine on a backend that accepts everything and draws nothing.
// The "OpenGL" run uses the headless OpenGL device; its CPU time includes
// the software renderer's work on the calling thread.

#include "core/lumxCode.h"
#include "engine/gif/moxGif.h"
#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "game/lxContext.h"
#include "game/lxListenerPane.h"
#include "game/lxWindow.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <gif_lib.h>
#include <memory>
#include <span>

namespace {

using namespace lumbrix;

constexpr int kDecorators = 100;

// A 32 x 32 GIF of four frames, 100 ms each.
std::vector<std::uint8_t> MakeGif() {
    static const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* file, const GifByteType* data, int length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(file->UserData);
            bytes->insert(bytes->end(), data, data + length);
            return length;
        },
        &error);
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 32, 32, 2, 0, map);
    for (int frame = 0; frame < 4; ++frame) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const std::size_t length = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), ext);
        EGifPutImageDesc(gif, 0, 0, 32, 32, false, nullptr);
        std::vector<GifByteType> pixels(32 * 32, static_cast<GifByteType>(frame));
        EGifPutLine(gif, pixels.data(), 32 * 32);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Pictures made in memory instead of read from files.
class TBenchResources : public IlxResources {
public:
    TBenchResources() {
        TmoxImage pixels(128, 32);
        for (std::size_t i = 0; i < pixels.Pixels.size(); ++i)
            pixels.Pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
        texture_ = gCore->CreateTextureFromPixels(pixels, false);
        texture_->SetWidth(128);
        texture_->SetHeight(32);
        const std::vector<std::uint8_t> gif = MakeGif();
        gif_ = TmoxGifImage::Decode(std::span<const std::uint8_t>(gif));
    }
    bool Exists(const std::string&) override { return true; }
    std::shared_ptr<ImoxTexture> LoadTexture(const std::string&) override { return texture_; }
    std::shared_ptr<TmoxGIFSprite> LoadGIF(const std::string&) override {
        return std::make_shared<TmoxGIFSprite>(gif_, 32.0f, 32.0f);
    }

private:
    std::shared_ptr<TmoxTexture> texture_;
    std::shared_ptr<const TmoxGifImage> gif_;
};

struct TScene {
    IlxHostListener listener;
    TlxListenerPane pane{listener};
    TlxListenerSound sound{listener};
    TlxNoWindow window;
    std::unique_ptr<TBenchResources> resources;
    TLUMXCode code;
    std::unique_ptr<TlxContext> context;
    TmoxRenderTarget* target = nullptr;
    bool ok = false;

    explicit TScene(bool driver) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gCore.reset();
        CreateCore(800, 600, true, "bench",
                   driver ? nullptr : std::make_unique<null::TNullPlatform>());
        gCore->SetLogPath({});
        gCore->UseSound = false;
        ok = gCore->InitEngine();
        if (!ok)
            return;
        if (driver)
            target = gCore->CreateRenderTarget(800, 600, false);
        resources = std::make_unique<TBenchResources>();
        code.Load("bench.qst", [](const std::string&) { return std::string(":start\nend\n"); });
        TlxStage stage;
        stage.Pane = &pane;
        stage.Sound = &sound;
        stage.Window = &window;
        stage.Resources = resources.get();
        context = std::make_unique<TlxContext>(code, "", "bench.qst", stage);
        for (int i = 0; i < kDecorators; ++i) {
            const std::string name = "d" + std::to_string(i);
            const auto x = static_cast<float>((i * 37) % 700);
            const auto y = static_cast<float>((i * 53) % 500);
            const auto z = static_cast<float>(i % 7 - 3);
            switch (i % 5) {
            case 0:
                context->AddRectDecorator(name, x, y, z, 40, 30, 0x80FF8040);
                break;
            case 1:
                context->AddImageDecorator(name, x, y, z, "pic", 0, 0, 64, 32);
                break;
            case 2:
                context->AddAnimationDecorator(name, x, y, z, "strip", 0, 0, 32, 32, 4);
                break;
            case 3:
                context->AddGIFDecorator(name, x, y, z, "anim");
                break;
            default:
                context->AddClickArea(name, x, y, z, 50, 50, "start");
                break;
            }
            TlxBaseDecorator& decorator = *context->FindDecorator(name);
            decorator.MoveTo(1000, 800 - x, 600 - y);
            if (auto* colored = dynamic_cast<TlxColoredDecorator*>(&decorator))
                colored->BlendColor(0x40FFFFFF, 1000);
            if (auto* graphic = dynamic_cast<TlxGraphicDecorator*>(&decorator)) {
                graphic->SetRotSpeed(45);
                graphic->ScaleTo(2, 1000);
            }
        }
    }
    ~TScene() {
        context.reset();
        resources.reset();
        gCore.reset();
    }

    void Frame() {
        TlxDecoratorList& list = context->Decorators();
        list.UpdateAll(1.0f / 60);
        TlxBaseDecorator* cursor = context->CursorDecorator();
        list.DrawUnderGUI(cursor);
        list.DrawOverGUI(cursor);
    }
};

void RunFrames(benchmark::State& state, bool driver) {
    TScene scene(driver);
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    for (auto _ : state) {
        gCore->Gfx_BeginScene(scene.target);
        scene.Frame();
        gCore->EndScene();
    }
}

// The engine's own work: update, queue and batch, without a driver.
void BM_HundredDecoratorsNoDriver(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_HundredDecoratorsNoDriver)->Unit(benchmark::kMicrosecond);

// The same frames on the headless OpenGL device.
void BM_HundredDecoratorsOpenGL(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_HundredDecoratorsOpenGL)->Unit(benchmark::kMicrosecond);

} // namespace
