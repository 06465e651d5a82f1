// Printing into the main pane: a paragraph that a quest prints in 4000
// small pieces (each piece laid out as it comes, as the pane shows text at
// once), beside the same paragraph printed whole and beside laying the whole
// paragraph out again for every piece; the target is at most 10 ms. And the
// pane's 200 KB of text laid out again in a larger text size (twin fonts
// made beforehand), beside the same layout at the quest's own size; the
// target is at most 50 ms.

#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "gui/lxReaderLook.h"
#include "gui/lxTextPane.h"
#include "textBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumbrix;
using namespace lumbrix::textbench;

constexpr int kPieces = 4000;

// Piece `i` of the paragraph: a word and a blank, or a comma now and then.
std::string Piece(int i) {
    static const char* const kWords[] = {"the", "door", "opens", "onto", "a", "dark", "stair"};
    return std::string(kWords[i % 7]) + (i % 11 == 10 ? ", " : " ");
}

ImoxFontRef Serif() {
    static const ImoxFontRef font = MakeFont("PTF55F.ttf", "serif[19]");
    return font;
}

void PrintParagraphInPieces(benchmark::State& state) {
    const ImoxFontRef font = Serif();
    if (!font) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    TlxTextPane pane(nullptr, 44, 24, 700, 552);
    for (auto _ : state) {
        pane.Clear();
        for (int i = 0; i < kPieces; ++i)
            pane.AddText(Piece(i), font, 0xFFC0C0C0, kAlignLeft);
        benchmark::DoNotOptimize(pane.Root().Height());
    }
    state.counters["lines"] = static_cast<const TmoxUnionSlice&>(pane.Root().Child(0)).ChildCount();
}
BENCHMARK(PrintParagraphInPieces)->Unit(benchmark::kMillisecond);

void PrintParagraphWhole(benchmark::State& state) {
    const ImoxFontRef font = Serif();
    if (!font) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    std::string whole;
    for (int i = 0; i < kPieces; ++i)
        whole += Piece(i);
    TlxTextPane pane(nullptr, 44, 24, 700, 552);
    for (auto _ : state) {
        pane.Clear();
        pane.AddText(whole, font, 0xFFC0C0C0, kAlignLeft);
        benchmark::DoNotOptimize(pane.Root().Height());
    }
}
BENCHMARK(PrintParagraphWhole)->Unit(benchmark::kMillisecond);

// What printing cost when every piece laid its whole paragraph out again.
void PrintParagraphInPiecesLaidOutWhole(benchmark::State& state) {
    const ImoxFontRef font = Serif();
    if (!font) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    for (auto _ : state) {
        TmoxTextSource source;
        TmoxDocRoot root(700);
        TmoxFormatter formatter(source, root);
        for (int i = 0; i < kPieces; ++i) {
            source.AddText(Piece(i), font, 0xFFC0C0C0, kAlignLeft);
            formatter.FormatRest();
        }
        benchmark::DoNotOptimize(root.Height());
    }
}
BENCHMARK(PrintParagraphInPiecesLaidOutWhole)->Unit(benchmark::kMillisecond);

// 200 KB in the pane, laid out again: at the text's own size, and at 150 %
// with the twin fonts already made (they are made once, when the reader
// first picks the size).
void RelayoutAtTextSize(benchmark::State& state) {
    const int percent = static_cast<int>(state.range(0));
    const ImoxFontRef font = Serif();
    const ImoxFontRef italic = MakeFont("PTF56F.ttf", "serif-italic[19]");
    if (!font || !italic) {
        state.SkipWithError("no fonts-paratype here");
        return;
    }
    TlxReaderLook look([&](std::string_view spec) -> ImoxFontRef {
        const std::string file = spec.starts_with("serif-italic") ? "PTF56F.ttf" : "PTF55F.ttf";
        return MakeFont(file.c_str(), std::string(spec).c_str());
    });
    TlxTextPane pane(nullptr, 44, 24, 700, 552);
    Fill(pane.Source(), 200 * 1024, font, italic);
    look.SetTextScale(static_cast<float>(percent) / 100);
    pane.SetTextLook(&look); // makes the twins
    for (auto _ : state) {
        pane.Reformat();
        benchmark::DoNotOptimize(pane.Root().Height());
    }
    state.counters["paragraphs"] = pane.Root().ChildCount();
    state.counters["height"] = pane.Root().Height();
}
BENCHMARK(RelayoutAtTextSize)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
