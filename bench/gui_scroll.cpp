// One frame of a text pane that scrolls through 200 KB of text: the pane's
// update (the scroll step, the visible range, the pointer re-posted) and the
// queueing of what is in view. The device throws every batch away, so the
// figure is this program's work alone, without the GL driver's; the target
// is at most 1 ms a frame.

#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "gui/lxTextPane.h"
#include "gui/moxFramedButtonView.h"
#include "textBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumbrix;
using namespace lumbrix::textbench;
using lumbrix::null::TNullBackend;
using lumbrix::null::TNullPlatform;

void ScrollPaneFrame(benchmark::State& state) {
    gCore.reset();
    CreateCore(800, 600, true, "lumbrix gui benchmark", std::make_unique<TNullPlatform>());
    gCore->SetLogPath(std::filesystem::temp_directory_path() / "lumbrix_bench_gui.log");
    gCore->UseSound = false;
    if (!gCore->InitEngine()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const ImoxFontRef font = MakeFont("PTF55F.ttf", "serif[19]");
    const ImoxFontRef italic = MakeFont("PTF56F.ttf", "serif-italic[19]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    auto view = std::make_shared<TmoxFramedButtonView>(nullptr, 567, 47, 44, 44, 20, 4, font);
    TlxTextPane pane(view, 44, 24, 700, 552);
    Fill(pane.Source(), 200 * 1024, font, italic);
    pane.Reformat();
    for (int i = 0; i < 4; ++i)
        pane.AddButton("A choice under the text, number " + std::to_string(i + 1));
    pane.SetPageScrollSpeed(600); // ten pixels a frame at 60 frames a second
    const float end = pane.Root().Height() - pane.Height();

    gCore->Gfx_BeginScene();
    TNullBackend::DrawnVertices = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (pane.State() != psScrolling) {
            pane.SetScrollY(0);
            pane.ScrollDown(end);
        }
        pane.Update(1.0f / 60);
        pane.Render();
        ++frames;
    }
    gCore->EndScene();
    state.counters["paragraphs"] = pane.Root().ChildCount();
    state.counters["height"] = pane.Root().Height();
    state.counters["vertices"] = benchmark::Counter(
        static_cast<double>(TNullBackend::DrawnVertices), benchmark::Counter::kAvgIterations);
    gCore.reset();
}
BENCHMARK(ScrollPaneFrame)->Unit(benchmark::kMicrosecond);

// Appending a line to the end of those 200 KB, as every printed line does.
void AppendLine(benchmark::State& state) {
    gCore.reset();
    CreateCore(800, 600, true, "lumbrix gui benchmark", std::make_unique<TNullPlatform>());
    gCore->SetLogPath(std::filesystem::temp_directory_path() / "lumbrix_bench_gui.log");
    gCore->UseSound = false;
    if (!gCore->InitEngine()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const ImoxFontRef font = MakeFont("PTF55F.ttf", "serif[19]");
    const ImoxFontRef italic = MakeFont("PTF56F.ttf", "serif-italic[19]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    TlxTextPane pane(nullptr, 44, 24, 700, 552);
    Fill(pane.Source(), 200 * 1024, font, italic);
    pane.Reformat();
    for (auto _ : state)
        pane.AddText("Another line of the quest's text.\r\n", font, 0xFFC0C0C0, kAlignLeft);
    gCore.reset();
}
BENCHMARK(AppendLine)->Unit(benchmark::kMicrosecond);

} // namespace
