// Laying out formatted text: 20 KB of quest text with links, wrapped at 600
// pixels, and the cost of appending one paragraph to it.

#include "text/moxDocRoot.h"
#include "text/moxFormatter.h"
#include "textBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumbrix;
using namespace lumbrix::textbench;

void FormatAll20K(benchmark::State& state) {
    const ImoxFontRef font = MakeFont("PTS55F.ttf", "sans[16]");
    const ImoxFontRef italic = MakeFont("PTS56F.ttf", "sans-italic[16]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    TmoxTextSource source;
    Fill(source, 20 * 1024, font, italic);
    TmoxDocRoot root(600);
    TmoxFormatter formatter(source, root);
    for (auto _ : state) {
        formatter.FormatAll();
        benchmark::DoNotOptimize(root.Height());
    }
    state.counters["paragraphs"] = source.ParagraphCount();
    state.counters["height"] = root.Height();
}
BENCHMARK(FormatAll20K)->Unit(benchmark::kMicrosecond);

// What printing does: the last paragraph and the new one, not the document.
void FormatRestAfterAppend(benchmark::State& state) {
    const ImoxFontRef font = MakeFont("PTS55F.ttf", "sans[16]");
    const ImoxFontRef italic = MakeFont("PTS56F.ttf", "sans-italic[16]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    TmoxTextSource source;
    Fill(source, 20 * 1024, font, italic);
    TmoxDocRoot root(600);
    TmoxFormatter formatter(source, root);
    formatter.FormatAll();
    int index = source.ParagraphCount();
    for (auto _ : state) {
        AddParagraph(source, index++, font, italic);
        formatter.FormatRest();
    }
}
BENCHMARK(FormatRestAfterAppend)->Unit(benchmark::kMicrosecond)->Iterations(5000);

} // namespace
