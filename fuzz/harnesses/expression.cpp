// Quest expressions: parsed and evaluated against a context that knows a few
// variables and inventory items, as the interpreter does for a condition or
// an assignment.

#include "core/lumxCode.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxEvalNodes.h"
#include "core/lumxExpr.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace lumbrix;

class TFuzzContext : public TLUMXContext {
public:
    using TLUMXContext::TLUMXContext;
    void OutText(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TLUMXCode code = [] {
        TLUMXCode c;
        c.Load("main.qst", [](const std::string&) { return std::string(":start\nend\n"); });
        return c;
    }();
    TFuzzContext context(code);
    context.SetVariable("a", TLUMXValue(2.5));
    context.SetVariable("s", TLUMXValue("text"));
    context.SetVariable("big", TLUMXValue(1e300));
    context.ChangeInventory("key", 3);
    const std::string text(reinterpret_cast<const char*>(data), size);
    TlumxExprEvaluator evaluator(context);
    try {
        evaluator.SetExpression(text);
        evaluator.Evaluate();
        evaluator.Evaluate();
    } catch (const ELUMXRunTimeError&) {
    } catch (const ELUMXDivisionByZero&) {
    } catch (const ELUMXConversionError&) {
    }
    return 0;
}
