// Loading a large real quest into the code store through the host's reader.

#include "core/lumxCode.h"
#include "core/lumxFormats.h"
#include "engine/moxPlatform.h"
#include "game/lxQuestReader.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A new code store is built inside the loop, so an iteration pays for constructing, loading and
// destroying it; the reader is made once and shared by them all.
void BM_LoadLargestQuest(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::path(LUMBRIX_SHARED_DIR) / "quests" / "keperleys";
    if (!std::filesystem::exists(folder / "keperleys.qst")) {
        state.SkipWithError("keperleys/keperleys.qst is not there");
        return;
    }
    lumbrix::TlxQuestReader reader(folder);
    for (auto _ : state) {
        lumbrix::TLUMXCode code;
        code.Load("keperleys.qst", reader.CodeReader());
        benchmark::DoNotOptimize(code.LineCount());
    }
}
BENCHMARK(BM_LoadLargestQuest)->Unit(benchmark::kMillisecond);

// Deciphering the same quest as a ".qs2" file held in memory.
void BM_DecodeQs2(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::path(LUMBRIX_SHARED_DIR) / "quests" / "keperleys" / "keperleys.qst";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        state.SkipWithError("keperleys/keperleys.qst is not there");
        return;
    }
    // The key is looked up from the program's own folder, and the quest is encoded once with the
    // same key the loop decodes with, so reading the file and encoding it stay out of the time.
    const lumbrix::TLUMXQs2Key key =
        lumbrix::LoadDefaultQs2Key(lumbrix::ProgramPath().parent_path());
    const std::string encoded = lumbrix::EncodeQs2(lumbrix::DecodePlain(in), key);
    for (auto _ : state) {
        // Decoding uses up the stream, so each round needs a new one; the copy of the encoded
        // bytes it makes is part of the time.
        std::istringstream stream(encoded);
        benchmark::DoNotOptimize(lumbrix::DecodeQs2(stream, key));
    }
}
BENCHMARK(BM_DecodeQs2)->Unit(benchmark::kMillisecond);

} // namespace
