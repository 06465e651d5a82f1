// Parse plus evaluation of a typical condition against a context that holds
// its variables, as the interpreter does for every IF.

#include "benchQuest.h"
#include "core/lumxContext.h"
#include "core/lumxExpr.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumbrix;

using bench::BenchContext;

struct Quest {
    Quest() {
        bench::LoadSource(code, ":start\nend\n");
        context.SetVariable("a", TLUMXValue(3));
        context.SetVariable("b", TLUMXValue(4));
        context.SetVariable("c", TLUMXValue(10));
        context.SetVariable("d", TLUMXValue(0));
        // A quest's usual load of other variables around them.
        for (int i = 0; i < 200; ++i)
            context.SetVariable("var" + std::to_string(i), TLUMXValue(i));
    }
    TLUMXCode code;
    BenchContext context{code};
};

void BM_ParseAndEvaluateCondition(benchmark::State& state) {
    Quest quest;
    for (auto _ : state) {
        TlumxExprEvaluator evaluator(quest.context);
        evaluator.SetExpression("a+b*2>c and not d");
        benchmark::DoNotOptimize(evaluator.Evaluate());
    }
}
BENCHMARK(BM_ParseAndEvaluateCondition);

void BM_EvaluateParsedCondition(benchmark::State& state) {
    Quest quest;
    TlumxExprEvaluator evaluator(quest.context);
    evaluator.SetExpression("a+b*2>c and not d");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluator.Evaluate());
}
BENCHMARK(BM_EvaluateParsedCondition);

} // namespace
