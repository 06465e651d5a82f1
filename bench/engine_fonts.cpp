// Generating the default TrueType fonts, and measuring a long paragraph.

#include "engine/lxFontGen.h"
#include "engine/moxBitmapFont.h"
#include "engine/moxFontSpec.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace lumbrix;

std::vector<std::uint8_t> ReadFont(const char* file) {
    std::ifstream in(std::string("/usr/share/fonts/truetype/paratype/") + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Generate(benchmark::State& state, const char* file, const char* spec) {
    const auto bytes = ReadFont(file);
    if (bytes.empty()) {
        state.SkipWithError("fonts-paratype is not installed");
        return;
    }
    const TmoxFontParams params = ParseFontSpec(spec).Params;
    for (auto _ : state) {
        auto doc = GenerateFontDocument(bytes, params);
        TmoxBMFont font(ReadBMFontDocument(*doc), nullptr);
        benchmark::DoNotOptimize(font.GetHeight());
    }
}
BENCHMARK_CAPTURE(Generate, sans_16_08_02, "PTS55F.ttf", "sans[16,0.8,0.2]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Generate, serif, "PTF55F.ttf", "serif")->Unit(benchmark::kMillisecond);

} // namespace
