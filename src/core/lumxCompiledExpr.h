#pragma once
// An expression parsed once and evaluated many times. Its names are looked
// up at every evaluation, in the order the parser meets them, so each
// evaluation gives what a fresh parse and evaluation of the text would.

#include "core/lumxContext.h"
#include "core/lumxEvalNodes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TLUMXContext;

class TlumxCompiledExpr {
public:
    // None when the text does not parse: the caller then evaluates it afresh,
    // which raises the error after the same lookups.
    static std::unique_ptr<TlumxCompiledExpr> Compile(TLUMXContext& context, std::string_view text);

    // Looks the names up in `context` and evaluates.
    TLUMXValue Evaluate(TLUMXContext& context);
    // Evaluate(context).AsNumber().
    double EvaluateNumber(TLUMXContext& context);
    // An evaluation is under way (a lookup reached back into the same
    // expression); a second one must use a fresh evaluator.
    bool Busy() const { return busy_; }

private:
    struct TLookup {
        TLUMXVarRef Name; // a variable, or the item of a count
        double Number;    // the count of "2 key"
        bool IsCount;
        bool IsRandom; // "rnd" or "rnd<n>": a new number each time
    };
    class TDeferringEvaluator;

    // Fills the slots.
    void LookUp(TLUMXContext& context);

    TlumxEvalNodePtr root_;
    std::vector<TLookup> lookups_;
    // The slots the leaves read; filled before each evaluation.
    std::vector<TLUMXValue> values_;
    bool busy_ = false;
};

} // namespace lumbrix
