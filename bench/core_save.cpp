// Saving and loading a quest state of 1000 variables, to memory and through
// a file as the slots do.

#include "benchQuest.h"
#include "core/lumxContext.h"
#include "core/lumxInterp.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

using namespace lumbrix;

using bench::BenchContext;

// The context is constructed from the code store, so code must stay declared before context:
// members are built in this order and destroyed in reverse.
struct Quest {
    Quest() {
        // The loader gives this text whatever name it is asked for. The run makes two buttons and
        // prints before it calls sub, so the saved state holds a call in progress.
        code.Load("main.qst", [](const std::string&) {
            return std::string(":start\nbtn a, A & btn b(1, 2), B\np x & proc sub\nend\n"
                               ":sub\ninput t & p y\nend\n:a\nend\n:b\nend\n");
        });
        // Every third variable is a text and the rest are numbers: indices 0, 3 and so on to 999
        // give 334 texts, the other 666 hold i * 1.5, so variable_4 is 6.
        for (int i = 0; i < 1000; ++i) {
            const std::string name = "variable_" + std::to_string(i);
            if (i % 3 == 0)
                context.SetVariable(name, TLUMXValue("text of " + name));
            else
                context.SetVariable(name, TLUMXValue(i * 1.5));
        }
        for (int i = 0; i < 20; ++i)
            context.ChangeInventory("item " + std::to_string(i), i + 1);
        interp.Execute(context); // waits inside the procedure
    }
    // The process id keeps benchmark processes running at once apart. Within one process the file
    // benchmarks share the name, so each removes the file when it ends.
    std::string File() const {
        return (std::filesystem::temp_directory_path() /
                ("lumbrix_bench_" + std::to_string(getpid()) + ".sav"))
            .string();
    }
    TLUMXCode code;
    BenchContext context{code};
    TLUMXInterpreter interp;
};

void BM_SaveToStream(benchmark::State& state) {
    Quest quest;
    for (auto _ : state) {
        std::ostringstream out;
        quest.context.SaveToStream(out, "", "caption");
        // Taking str() copies the whole output, and that copy is timed along with the save.
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMicrosecond);

void BM_LoadFromStream(benchmark::State& state) {
    Quest quest;
    std::ostringstream out;
    quest.context.SaveToStream(out, "", "caption");
    const std::string bytes = out.str();
    // One target takes every load, so from the second round on it is loaded over the state the
    // round before left.
    BenchContext target(quest.code);
    for (auto _ : state) {
        std::istringstream in(bytes);
        target.LoadFromStream(in, false);
    }
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMicrosecond);

void BM_SaveToFile(benchmark::State& state) {
    Quest quest;
    const std::string file = quest.File();
    for (auto _ : state)
        benchmark::DoNotOptimize(quest.context.SaveToFile(file, "", "caption"));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

void BM_LoadFromFile(benchmark::State& state) {
    Quest quest;
    const std::string file = quest.File();
    // The file is written once before the loop, so only loading is timed.
    quest.context.SaveToFile(file, "", "caption");
    BenchContext target(quest.code);
    for (auto _ : state)
        target.LoadFromFile(file, false);
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

} // namespace
