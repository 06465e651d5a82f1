/*
 * Frees, saves and loads chains of parsed statements and keeps the pointers of a call frame in
 * step with its chain. Loading takes items back in the order saving wrote them, with
 * ReadOperatorChain consuming the kind byte before LoadFrom runs. Chains are walked in loops;
 * recursion goes into the branches of conditions, and loading bounds it by kMaxConditionNesting.
 */
#include "core/lumxOperators.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

} // namespace

TLUMXOperator::~TLUMXOperator() {
    std::unique_ptr<TLUMXOperator> rest = std::move(Next);
    // Next is detached before its owner is destroyed, so that owner's destructor finds no chain to
    // follow and the depth does not grow with length.
    while (rest)
        rest = std::move(rest->Next);
}

void TLUMXOperator::LoadFrom(TmoxFiler& filer, int /*nesting*/) {
    Text = filer.ReadString();
}

void TLUMXOperator::SaveTo(TmoxFiler& filer) const {
    filer.WriteByte(kind_);
    filer.WriteString(Text);
}

void TLUMXCondition::LoadFrom(TmoxFiler& filer, int nesting) {
    // Checked before anything is read: levels 0 to 199 pass, 200 is refused.
    if (nesting >= kMaxConditionNesting)
        Damaged();
    TLUMXOperator::LoadFrom(filer, nesting);
    ThenChain = ReadOperatorChain(filer, nesting + 1);
    ElseChain.reset();
    if (filer.ReadBool())
        ElseChain = ReadOperatorChain(filer, nesting + 1);
}

void TLUMXCondition::SaveTo(TmoxFiler& filer) const {
    TLUMXOperator::SaveTo(filer);
    WriteOperatorChain(filer, ThenChain.get());
    // A present else chain has two flags in the file, this one and the one WriteOperatorChain puts
    // first.
    filer.WriteBool(ElseChain != nullptr);
    if (ElseChain)
        WriteOperatorChain(filer, ElseChain.get());
}

void WriteOperatorChain(TmoxFiler& filer, const TLUMXOperator* first) {
    filer.WriteBool(first != nullptr);
    for (const TLUMXOperator* op = first; op; op = op->Next.get()) {
        op->SaveTo(filer);
        filer.WriteBool(op->Next != nullptr);
    }
}

std::unique_ptr<TLUMXOperator> ReadOperatorChain(TmoxFiler& filer, int nesting) {
    if (!filer.ReadBool())
        return nullptr;
    std::unique_ptr<TLUMXOperator> head;
    TLUMXOperator* tail = nullptr;
    do {
        std::unique_ptr<TLUMXOperator> op;
        switch (filer.ReadByte()) {
        case okStatement:
            op = std::make_unique<TLUMXOperator>(std::string());
            break;
        case okCondition:
            op = std::make_unique<TLUMXCondition>(std::string(), nullptr, nullptr);
            break;
        default:
            Damaged();
        }
        op->LoadFrom(filer, nesting);
        // op is empty after the move below, so the address is kept for tail.
        TLUMXOperator* raw = op.get();
        if (tail)
            tail->Next = std::move(op);
        else
            head = std::move(op);
        tail = raw;
    } while (filer.ReadBool());
    return head;
}

TLUMXExecutionPoint::~TLUMXExecutionPoint() {
    std::unique_ptr<TLUMXExecutionPoint> caller = std::move(Caller);
    while (caller)
        caller = std::move(caller->Caller);
}

void TLUMXExecutionPoint::SetChain(const std::shared_ptr<TLUMXOperator>& chain) {
    Chain = chain;
    // Both raw pointers are set anew, as the old ones may point into a chain that the assignment
    // has freed.
    CurrentOp = Chain.get();
    WaitOp = nullptr;
}

void TLUMXExecutionPoint::SetChain(std::shared_ptr<TLUMXOperator>&& chain) {
    Chain = std::move(chain);
    // Taken from the member, because the argument is empty after the move.
    CurrentOp = Chain.get();
    WaitOp = nullptr;
}

void TLUMXExecutionPoint::ClearChain() {
    CurrentOp = nullptr;
    WaitOp = nullptr;
    Chain.reset();
}

} // namespace lumbrix
