// Statements per second of the interpreter on two small loops: a counter
// and a procedure call.

#include "benchQuest.h"
#include "core/lumxContext.h"
#include "core/lumxInterp.h"

#include <benchmark/benchmark.h>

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

void BM_CountingLoop(benchmark::State& state) {
    RunLoop(state, ":start\n"
                   "i = 0\n"
                   ":loop\n"
                   "i = i + 1\n"
                   "if i < 10000 then goto loop\n"
                   "end\n");
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);

void BM_ProcedureLoop(benchmark::State& state) {
    RunLoop(state, ":start\n"
                   "i = 0\n"
                   ":loop\n"
                   "proc step\n"
                   "if i < 10000 then goto loop\n"
                   "end\n"
                   ":step\n"
                   "i = i + 1\n"
                   "end\n");
}
BENCHMARK(BM_ProcedureLoop)->Unit(benchmark::kMillisecond);

} // namespace
