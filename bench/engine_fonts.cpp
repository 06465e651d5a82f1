// Generating the default TrueType fonts, and measuring and drawing a long
// paragraph with one of them (on the headless OpenGL stack).

#include "base/cp1251_literal.h"
#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/moxCore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

// A file that cannot be opened gives an empty vector, because the iterator over a failed stream
// equals the end one at once. Callers test for that to skip the benchmark.
std::vector<std::uint8_t> ReadFont(const char* file) {
    std::ifstream in(std::string("/usr/share/fonts/truetype/paratype/") + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The engine the fonts draw through; false when there is no OpenGL here.
bool StartCore() {
    // The core is global and outlives a benchmark, so the first successful start serves those that
    // follow. A core without a device does not count and is built again.
    if (gCore && gCore->Device())
        return true;
    // The last argument 0 keeps a driver already set in the environment, so a run can be pointed
    // at a real display or sound device from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The old core is destroyed before its replacement is created, so the two never exist
    // together.
    gCore.reset();
    CreateCore(800, 600, true, "lumbrix font benchmark");
    gCore->SetLogPath(std::filesystem::temp_directory_path() / "lumbrix_bench_fonts.log");
    gCore->UseSound = false;
    return gCore->InitEngine();
}

std::shared_ptr<TmoxBMFont> MakeFont(const std::vector<std::uint8_t>& bytes,
                                     const TmoxFontParams& params) {
    // This function's hold on the document ends at the return, after Create has built the font
    // from it.
    const auto doc = GenerateFontDocument(bytes, params);
    return TmoxBMFont::Create(doc.get());
}

// From the file's bytes to a font with its texture on the device.
void Generate(benchmark::State& state, const char* file, const char* spec) {
    const auto bytes = ReadFont(file);
    // The font is tested first, so that without it the engine is not started at all.
    if (bytes.empty() || !StartCore()) {
        state.SkipWithError("no fonts-paratype or no OpenGL here");
        return;
    }
    const TmoxFontParams params = ParseFontDescriptor(spec).Params;
    // Reading the file and parsing the descriptor are done already; the time covers generating the
    // document, creating the font and destroying it.
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeFont(bytes, params));
}
BENCHMARK_CAPTURE(Generate, sans_16_08_02, "PTS55F.ttf", "sans[16,0.8,0.2]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, serif, "PTF55F.ttf", "serif")->Unit(benchmark::kMillisecond);

std::string Paragraph() {
    const std::string words = std::string("Lumbrix plays text quests: locations, buttons, links "
                                          "and pictures. ") +
                              std::string("Съешь же ещё этих мягких булок. "_cp);
    std::string text;
    // One round of words is 99 bytes in CP1251, so 21 rounds make 2079 and the cut leaves exactly
    // 2000. With one byte to a character the cut cannot split a letter, as it could in UTF-8.
    while (text.size() < 2000)
        text += words;
    text.resize(2000);
    return text;
}

void MeasureParagraph(benchmark::State& state) {
    const auto bytes = ReadFont("PTS55F.ttf");
    if (bytes.empty() || !StartCore()) {
        state.SkipWithError("no fonts-paratype or no OpenGL here");
        return;
    }
    const auto font = MakeFont(bytes, ParseFontDescriptor("sans[16]").Params);
    const std::string text = Paragraph();
    for (auto _ : state)
        benchmark::DoNotOptimize(font->Measure(text));
}
BENCHMARK(MeasureParagraph)->Unit(benchmark::kMicrosecond);

// One frame: the paragraph queued as 2000 quads, drawn and presented.
void DrawParagraph(benchmark::State& state) {
    const auto bytes = ReadFont("PTS55F.ttf");
    if (bytes.empty() || !StartCore()) {
        state.SkipWithError("no fonts-paratype or no OpenGL here");
        return;
    }
    const auto font = MakeFont(bytes, ParseFontDescriptor("sans[16]").Params);
    font->SetColor(0xFFFFFFFF);
    const std::string text = Paragraph();
    for (auto _ : state) {
        // The scene is opened and closed in every round, so the time includes submitting the quads
        // and not just queuing them.
        gCore->Gfx_BeginScene();
        font->Render(text, 0, 0);
        gCore->EndScene();
    }
}
BENCHMARK(DrawParagraph)->Unit(benchmark::kMicrosecond);

// Queuing alone, many paragraphs in one scene.
void QueueParagraph(benchmark::State& state) {
    const auto bytes = ReadFont("PTS55F.ttf");
    if (bytes.empty() || !StartCore()) {
        state.SkipWithError("no fonts-paratype or no OpenGL here");
        return;
    }
    const auto font = MakeFont(bytes, ParseFontDescriptor("sans[16]").Params);
    const std::string text = Paragraph();
    // One scene spans all the rounds, which keeps opening and closing it out of the time.
    gCore->Gfx_BeginScene();
    for (auto _ : state)
        font->Render(text, 0, 0);
    gCore->EndScene();
}
BENCHMARK(QueueParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
