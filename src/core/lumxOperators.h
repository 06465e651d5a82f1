#pragma once
// Parsed statements of one line and the frames of the interpreter's call
// stack. A chain of operators owns its rest; a frame owns its chain and the
// frames that called it.

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class TmoxFiler;
struct TLUMXPreparedOp;

// IFs nested deeper than this on one line are refused, so that no line can
// exhaust the stack while it is split, saved, loaded or freed.
constexpr int kMaxConditionNesting = 200;

enum TLUMXOperatorKind : std::uint8_t {
    okStatement = 1,
    okCondition = 2,
};

class TLUMXOperator {
public:
    explicit TLUMXOperator(std::string text) : TLUMXOperator(std::move(text), okStatement) {}
    // Frees the rest of the chain without recursing along it.
    virtual ~TLUMXOperator();

    TLUMXOperator(const TLUMXOperator&) = delete;
    TLUMXOperator& operator=(const TLUMXOperator&) = delete;

    std::uint8_t Kind() const { return kind_; }

    // Reads what SaveTo wrote after the kind byte; `nesting` counts the
    // conditions around this operator.
    virtual void LoadFrom(TmoxFiler& filer, int nesting);
    // The kind byte and the text; a condition adds its branches.
    virtual void SaveTo(TmoxFiler& filer) const;

    // Set when the operator is made or loaded, and fixed from then on.
    std::string Text;
    std::unique_ptr<TLUMXOperator> Next;
    // The interpreter's decoding of Text, made when the operator first runs
    // and made again when the dialect has changed; never saved.
    mutable std::shared_ptr<TLUMXPreparedOp> Prepared;

protected:
    TLUMXOperator(std::string text, std::uint8_t kind) : Text(std::move(text)), kind_(kind) {}

private:
    std::uint8_t kind_;
};

// IF: `Text` is the condition; the else chain may be absent.
class TLUMXCondition : public TLUMXOperator {
public:
    TLUMXCondition(std::string condition, std::unique_ptr<TLUMXOperator> then_chain,
                   std::unique_ptr<TLUMXOperator> else_chain)
        : TLUMXOperator(std::move(condition), okCondition), ThenChain(std::move(then_chain)),
          ElseChain(std::move(else_chain)) {}

    void LoadFrom(TmoxFiler& filer, int nesting) override;
    void SaveTo(TmoxFiler& filer) const override;

    std::unique_ptr<TLUMXOperator> ThenChain;
    std::unique_ptr<TLUMXOperator> ElseChain;
};

// An operator chain in a save file: a presence flag, then each operator
// followed by a flag telling whether another one follows.
void WriteOperatorChain(TmoxFiler& filer, const TLUMXOperator* first);
// Unknown kinds and conditions nested beyond kMaxConditionNesting raise
// ELUMXRunTimeError "Файл сохранения испорчен".
std::unique_ptr<TLUMXOperator> ReadOperatorChain(TmoxFiler& filer, int nesting);

// One frame of the call stack.
class TLUMXExecutionPoint {
public:
    TLUMXExecutionPoint() = default;
    // Frees the callers without recursing along them.
    ~TLUMXExecutionPoint();

    TLUMXExecutionPoint(const TLUMXExecutionPoint&) = delete;
    TLUMXExecutionPoint& operator=(const TLUMXExecutionPoint&) = delete;

    // Makes `chain` the line being executed, starting at its first operator.
    void SetChain(const std::shared_ptr<TLUMXOperator>& chain);
    void SetChain(std::shared_ptr<TLUMXOperator>&& chain);
    // Drops the line being executed.
    void ClearChain();

    // The next operator to execute: inside `Chain` or inside a branch of a
    // condition in it; none when the line is finished. Not owned.
    TLUMXOperator* CurrentOp = nullptr;
    // The INPUT, ANYKEY or PAUSE this frame stopped at while the context
    // waits there (CurrentOp is already past it); in `Chain`, not owned.
    const TLUMXOperator* WaitOp = nullptr;
    // Index of the next line to read.
    std::int32_t Line = 0;
    // Shared with the interpreter's store of split lines: operators are
    // never changed once a line is split.
    std::shared_ptr<TLUMXOperator> Chain;
    // The calling frame; none at the outermost level.
    std::unique_ptr<TLUMXExecutionPoint> Caller;
    // Number of frames below this one; kept by the context's calls.
    std::int32_t CallDepth = 0;
};

} // namespace lumbrix
