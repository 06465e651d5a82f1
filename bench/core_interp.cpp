// Statements per second of the interpreter on two small loops: a counter
// and a procedure call; first on the core's own context, then through the
// player's quest host, as `lumbrix --text` runs a quest.

#include "benchQuest.h"
#include "core/lumxContext.h"
#include "core/lumxInterp.h"
#include "game/lxQuestHost.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace lumbrix;

using bench::BenchContext;

void RunLoop(benchmark::State& state, const std::string& source) {
    TLUMXCode code;
    bench::LoadSource(code, source);
    BenchContext context(code);
    // A quest's usual load of other variables around the loop's own.
    for (int i = 0; i < 200; ++i)
        context.SetVariable("var" + std::to_string(i), TLUMXValue(i));
    TLUMXInterpreter interp;
    std::uint64_t statements = 0;
    for (auto _ : state) {
        context.Reset();
        const std::uint64_t before = interp.StatementsExecuted();
        interp.Execute(context);
        statements += interp.StatementsExecuted() - before;
    }
    state.counters["statements/s"] =
        benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

constexpr const char* kCountingLoop = ":start\n"
                                      "i = 0\n"
                                      ":loop\n"
                                      "i = i + 1\n"
                                      "if i < 10000 then goto loop\n"
                                      "end\n";

constexpr const char* kProcedureLoop = ":start\n"
                                       "i = 0\n"
                                       ":loop\n"
                                       "proc step\n"
                                       "if i < 10000 then goto loop\n"
                                       "end\n"
                                       ":step\n"
                                       "i = i + 1\n"
                                       "end\n";

void BM_CountingLoop(benchmark::State& state) {
    RunLoop(state, kCountingLoop);
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);

void BM_ProcedureLoop(benchmark::State& state) {
    RunLoop(state, kProcedureLoop);
}
BENCHMARK(BM_ProcedureLoop)->Unit(benchmark::kMillisecond);

// The loop as a quest file played by the host the text front end uses: the
// player's context and interpreter with its own operators and variables.
// Each round is the Restart menu item: a fresh context, then the run.
void RunHostLoop(benchmark::State& state, const std::string& source) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("lumbrix_bench_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path quest = folder / "loop.qst";
    std::ofstream(quest, std::ios::binary) << source;
    {
        lumbrix::TlxQuestHost host;
        host.LoadQuest(quest);
        std::uint64_t statements = 0;
        for (auto _ : state) {
            const std::uint64_t before = host.Interpreter().StatementsExecuted();
            host.Restart();
            statements += host.Interpreter().StatementsExecuted() - before;
        }
        state.counters["statements/s"] =
            benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void BM_CountingLoopInHost(benchmark::State& state) {
    RunHostLoop(state, kCountingLoop);
}
BENCHMARK(BM_CountingLoopInHost)->Unit(benchmark::kMillisecond);

void BM_ProcedureLoopInHost(benchmark::State& state) {
    RunHostLoop(state, kProcedureLoop);
}
BENCHMARK(BM_ProcedureLoopInHost)->Unit(benchmark::kMillisecond);

} // namespace
