#pragma once
// The nodes of a parsed expression. Names are resolved while parsing, so a
// tree holds only constants and operations and never refers to variables.

#include "core/lumxErrors.h"
#include "core/lumxValue.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace lumbrix {

// Raised by a division by zero inside an expression. An arithmetic fault,
// not a quest error: it leaves the interpreter, and the host shows it in
// every mode.
class ELUMXDivisionByZero : public std::runtime_error {
public:
    ELUMXDivisionByZero();
};

// The longest string a quest may build (64 KiB, some thirty pages of text):
// a joining or a substitution that would make a longer one is a quest error,
// so that a quest doubling a string in a loop stops with a message instead
// of exhausting memory, and a loop over strings at the bound stays cheap.
inline constexpr std::size_t kMaxStringLength = std::size_t{1} << 16;

// Raises ELUMXRunTimeError "Слишком длинная строка" when a string of
// `length` characters would be longer than kMaxStringLength.
void CheckStringLength(std::size_t length);

class IlumxEvalNode {
public:
    virtual ~IlumxEvalNode() = default;
    virtual TLUMXValue Evaluate() const = 0;
    // Evaluate().AsNumber(), which nodes of numbers give without making the
    // value.
    virtual double EvaluateNumber() const { return Evaluate().AsNumber(); }
    // The value without copying it, for a node that holds its value (a
    // constant, a name looked up); null for any other.
    virtual const TLUMXValue* Peek() const { return nullptr; }
};

using TlumxEvalNodePtr = std::shared_ptr<const IlumxEvalNode>;

class TlumxEvalNode : public IlumxEvalNode {};

class TlumxConstEvalNode : public TlumxEvalNode {
public:
    explicit TlumxConstEvalNode(TLUMXValue value)
        : value_(std::move(value)), number_(value_.AsNumber()) {}
    TLUMXValue Evaluate() const override { return value_; }
    double EvaluateNumber() const override { return number_; }
    const TLUMXValue* Peek() const override { return &value_; }

private:
    TLUMXValue value_;
    double number_;
};

class TlumxUnaryEvalNode : public TlumxEvalNode {
public:
    explicit TlumxUnaryEvalNode(TlumxEvalNodePtr operand) : operand_(std::move(operand)) {}

protected:
    TlumxEvalNodePtr operand_;
};

class TlumxBinaryEvalNode : public TlumxEvalNode {
public:
    TlumxBinaryEvalNode(TlumxEvalNodePtr left, TlumxEvalNodePtr right)
        : left_(std::move(left)), right_(std::move(right)) {}

protected:
    TlumxEvalNodePtr left_;
    TlumxEvalNodePtr right_;
};

class TlumxNegateEvalNode : public TlumxUnaryEvalNode {
public:
    using TlumxUnaryEvalNode::TlumxUnaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxNotEvalNode : public TlumxUnaryEvalNode {
public:
    using TlumxUnaryEvalNode::TlumxUnaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

// Concatenates two strings; adds numbers otherwise.
class TlumxSummaEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxSubtractEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxMultiplyEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxDivideEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

// Both operands are always evaluated.
class TlumxAndEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxOrEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

// The left operand decides: a string compares texts, anything else numbers.
class TlumxEqualEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxNotEqualEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxLesserEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxLesserOrEqualEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxGreaterEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

class TlumxGreaterOrEqualEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
    double EvaluateNumber() const override;
};

// Wildcard match of the left text against the right pattern, any letter case.
class TlumxSimularEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
};

// Dialects where "==" between two numbers compares them as numbers; any
// other pair is matched as by the wildcard node.
class TlumxNumericSimularEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
};

// Dialects where a string plus a number joins them as text (the number in
// its shortest exact decimal form); other pairs add as the sum node does.
class TlumxJoinEvalNode : public TlumxBinaryEvalNode {
public:
    using TlumxBinaryEvalNode::TlumxBinaryEvalNode;
    TLUMXValue Evaluate() const override;
};

// A number in its shortest decimal form that reads back exactly ("1",
// "2.5", "-0.1").
std::string ShortestNumberText(double x);

// "*" is any run of characters, "?" one character; both sides are
// compared in upper case.
bool WildcardMatch(std::string_view text, std::string_view pattern);

} // namespace lumbrix
