/*
 * Evaluates a parsed expression again and again without reparsing it. Compile builds a tree whose
 * leaves for names and counts point to numbered slots in values_, and notes in lookups_ how to
 * fill each slot. An evaluation first refills the slots in parse order, then runs the tree over
 * them. The leaves refer to the owner's vector, so the tree must not be used after its owner is
 * gone.
 */
#include "core/lumxCompiledExpr.h"

#include "core/lumxErrors.h"
#include "core/lumxExpr.h"

namespace lumbrix {
namespace {

// Refers to the vector and an index, not to an element: while parsing, the vector is still empty,
// and Compile resizes it later.
class TSlotEvalNode : public TlumxEvalNode {
public:
    TSlotEvalNode(const std::vector<TLUMXValue>& values, std::size_t index)
        : values_(values), index_(index) {}
    TLUMXValue Evaluate() const override { return values_[index_]; }
    double EvaluateNumber() const override { return values_[index_].AsNumber(); }
    const TLUMXValue* Peek() const override { return &values_[index_]; }

private:
    const std::vector<TLUMXValue>& values_;
    std::size_t index_;
};

} // namespace

// Parses with leaves that read the slots instead of looking names up.
class TlumxCompiledExpr::TDeferringEvaluator : public TlumxExprEvaluator {
public:
    TDeferringEvaluator(TLUMXContext& context, TlumxCompiledExpr& owner)
        : TlumxExprEvaluator(context), owner_(owner) {}

protected:
    TlumxEvalNodePtr NameNode(std::string_view name) override {
        return Slot({TLUMXVarRef(std::string(name)), 0, false, IsRandomName(name)});
    }
    TlumxEvalNodePtr CountNode(double number, std::string_view item) override {
        return Slot({TLUMXVarRef(std::string(item)), number, true, false});
    }

private:
    // Each occurrence gets its own slot, even for a repeated name, so "rnd + rnd" draws two
    // numbers.
    TlumxEvalNodePtr Slot(TLookup lookup) {
        owner_.lookups_.push_back(std::move(lookup));
        return std::make_shared<TSlotEvalNode>(owner_.values_, owner_.lookups_.size() - 1);
    }

    TlumxCompiledExpr& owner_;
};

std::unique_ptr<TlumxCompiledExpr> TlumxCompiledExpr::Compile(TLUMXContext& context,
                                                              std::string_view text) {
    auto compiled = std::make_unique<TlumxCompiledExpr>();
    TDeferringEvaluator parser(context, *compiled);
    try {
        parser.SetExpression(text);
    } catch (const ELUMXExpressionError&) {
        return nullptr;
    }
    // Gives each lookup its slot; LookUp assigns by index and never grows the vector.
    compiled->values_.resize(compiled->lookups_.size());
    compiled->root_ = parser.Root();
    return compiled;
}

void TlumxCompiledExpr::LookUp(TLUMXContext& context) {
    // Fills the slots whether or not the tree comes to read them.
    for (std::size_t i = 0; i < lookups_.size(); ++i) {
        TLookup& lookup = lookups_[i];
        const std::string& name = lookup.Name.Name();
        // The order decides what a name means: a variable wins over an item of the same name, and
        // a name that is no variable counts as 1 if such an item is found, else 0.
        if (lookup.IsCount)
            values_[i] = TlumxExprEvaluator::CountTest(context, lookup.Number, name);
        else if (lookup.IsRandom)
            values_[i] = TlumxExprEvaluator::LookupName(context, name);
        else if (const TLUMXValue* plain = context.PlainVariable(lookup.Name))
            values_[i] = *plain;
        else if (auto value = context.KnownVariable(lookup.Name))
            values_[i] = std::move(*value);
        else
            values_[i] = TLUMXValue(context.FindItem(name) ? 1.0 : 0.0);
    }
}

namespace {

// Marks an evaluation under way for as long as it lasts, also when it fails.
class TBusy {
public:
    // The flag is no counter: a nested evaluation would clear it on leaving and overwrite the
    // outer one's slots, hence the check of Busy() beforehand.
    explicit TBusy(bool& busy) : busy_(busy) { busy_ = true; }
    ~TBusy() { busy_ = false; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    bool& busy_;
};

} // namespace

TLUMXValue TlumxCompiledExpr::Evaluate(TLUMXContext& context) {
    // Set before LookUp, since it is a lookup that can reach back into this expression.
    const TBusy busy(busy_);
    LookUp(context);
    return root_ ? root_->Evaluate() : TLUMXValue();
}

double TlumxCompiledExpr::EvaluateNumber(TLUMXContext& context) {
    const TBusy busy(busy_);
    LookUp(context);
    return root_ ? root_->EvaluateNumber() : 0.0;
}

} // namespace lumbrix
