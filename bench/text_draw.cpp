// Queueing one full screen (800 by 600) of formatted text for drawing. The
// engine runs on a platform whose device throws every batch away, so that
// the figure is this program's work alone, without the GL driver's.

#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "text/moxDocRoot.h"
#include "text/moxFormatter.h"
#include "textBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumbrix;
using namespace lumbrix::textbench;
using lumbrix::null::TNullBackend;
using lumbrix::null::TNullPlatform;

void QueueFullScreen(benchmark::State& state) {
    gCore.reset();
    CreateCore(800, 600, true, "lumbrix text benchmark", std::make_unique<TNullPlatform>());
    gCore->SetLogPath(std::filesystem::temp_directory_path() / "lumbrix_bench_text.log");
    gCore->UseSound = false;
    if (!gCore->InitEngine()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const ImoxFontRef font = MakeFont("PTS55F.ttf", "sans[16]");
    const ImoxFontRef italic = MakeFont("PTS56F.ttf", "sans-italic[16]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    // As many paragraphs as fill the screen.
    TmoxTextSource source;
    TmoxDocRoot root(780);
    TmoxFormatter formatter(source, root);
    for (int i = 0; root.Height() < 600; ++i) {
        AddParagraph(source, i, font, italic);
        formatter.FormatRest();
    }
    gCore->Gfx_BeginScene();
    TNullBackend::DrawnVertices = 0;
    for (auto _ : state)
        root.Draw(10, 0);
    state.counters["glyphs"] = benchmark::Counter(static_cast<double>(TNullBackend::DrawnVertices),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["height"] = root.Height();
    gCore->EndScene();
    gCore.reset();
}
BENCHMARK(QueueFullScreen)->Unit(benchmark::kMicrosecond);

} // namespace
