#include "core/lumxOperators.h"

namespace lumbrix {

TLUMXOperator::~TLUMXOperator() {
    std::unique_ptr<TLUMXOperator> rest = std::move(Next);
    while (rest)
        rest = std::move(rest->Next);
}

TLUMXExecutionPoint::~TLUMXExecutionPoint() {
    std::unique_ptr<TLUMXExecutionPoint> caller = std::move(Caller);
    while (caller)
        caller = std::move(caller->Caller);
}

void TLUMXExecutionPoint::SetChain(std::unique_ptr<TLUMXOperator> chain) {
    Chain = std::move(chain);
    CurrentOp = Chain.get();
}

void TLUMXExecutionPoint::ClearChain() {
    CurrentOp = nullptr;
    Chain.reset();
}

} // namespace lumbrix
