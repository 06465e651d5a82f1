// A frame's update of 200 decorators (rectangles, click areas and texts),
// each running a script of its own: glides, colour blends, turns, scales,
// pauses, random ranges and repeats. The target is at most 1 ms of CPU a
// frame. A second run gives the worst case: 200 scripts that never wait, each
// cut at the most commands one pass may run.

#include "core/lumxCode.h"
#include "game/lxContext.h"
#include "game/lxListenerPane.h"
#include "game/lxResources.h"
#include "game/lxWindow.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace lumbrix;

constexpr int kDecorators = 200;

constexpr const char* kScripts[] = {
    "mvr 40, 0, 500/mvr -40, 0, 500/rst",
    "rot 360, 2000/col 0x40FFFFFF, 300/col 0xFFFFFFFF, 300/rst",
    "scl r(0.5, 2), 400/pau 100/scl 1, 200/rst",
    "movx r(0, 700), r(0, 500), 1000/colx 0xFF00FF00, 1000/pau 1000/rst",
    "rsp 90/pau 500/ang 0/mvr 1, 1, 50/mvr -1, -1, 50/rst",
};

struct TScene {
    IlxHostListener listener;
    TlxListenerPane pane{listener};
    TlxListenerSound sound{listener};
    TlxNoWindow window;
    TlxDiskResources resources;
    TLUMXCode code;
    std::unique_ptr<TlxContext> context;

    explicit TScene(bool endless) {
        code.Load("bench.qst", [](const std::string&) { return std::string(":start\nend\n"); });
        TlxStage stage;
        stage.Pane = &pane;
        stage.Sound = &sound;
        stage.Window = &window;
        stage.Resources = &resources;
        context = std::make_unique<TlxContext>(code, "", "bench.qst", stage);
        context->SeedRandom(1);
        for (int i = 0; i < kDecorators; ++i) {
            const std::string name = "d" + std::to_string(i);
            const auto x = static_cast<float>((i * 37) % 700);
            const auto y = static_cast<float>((i * 53) % 500);
            const auto z = static_cast<float>(i % 7 - 3);
            switch (i % 4) {
            case 0:
            case 1:
                context->AddRectDecorator(name, x, y, z, 40, 30, 0x80FF8040);
                break;
            case 2:
                context->AddClickArea(name, x, y, z, 50, 50, "start");
                break;
            default:
                context->AddTextDecorator(name, x, y, z, "Some [[text|start]]", "", 0xFFFFFFFF,
                                          0xFF0000FF, 0xFFFF0000);
                break;
            }
            const char* script = endless ? "mvr 1, 0/rot 1/rst" : kScripts[i % std::size(kScripts)];
            context->FindDecorator(name)->SetScript(CompileScript(script));
        }
    }
};

void RunFrames(benchmark::State& state, bool endless) {
    TScene scene(endless);
    TlxDecoratorList& list = scene.context->Decorators();
    for (auto _ : state)
        list.UpdateAll(1.0f / 60);
    if (list.Count() != kDecorators)
        state.SkipWithError("a decorator was lost");
}

// 200 scripts of every kind of command: the frame's update.
void BM_TwoHundredScripts(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_TwoHundredScripts)->Unit(benchmark::kMicrosecond);

// 200 scripts that never wait, each cut at the bound every frame.
void BM_TwoHundredScriptsThatNeverWait(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_TwoHundredScriptsThatNeverWait)->Unit(benchmark::kMicrosecond);

} // namespace
