#pragma once
// Parses one quest expression into a tree and evaluates it against a quest
// context. Names are looked up while parsing: "rnd" values, variables, and
// inventory tests become constants of the tree.

#include "core/lumxEvalNodes.h"
#include "core/lumxLexer.h"

#include <string_view>

namespace lumbrix {

class TLUMXContext;

class TlumxExprEvaluator {
public:
    explicit TlumxExprEvaluator(TLUMXContext& context) : context_(context) {}
    virtual ~TlumxExprEvaluator() = default;

    TlumxExprEvaluator(const TlumxExprEvaluator&) = delete;
    TlumxExprEvaluator& operator=(const TlumxExprEvaluator&) = delete;

    // Parses `text` unless it equals the text parsed last, in which case the
    // tree and its looked-up values stay. A parse error raises
    // ELUMXExpressionError and leaves no tree. A fresh evaluator has parsed
    // the empty text, which evaluates to the empty value.
    void SetExpression(std::string_view text);
    // The value of the current tree; empty without a tree. A division by
    // zero raises ELUMXDivisionByZero.
    TLUMXValue Evaluate() const;
    // The current tree; none after a failed parse.
    const TlumxEvalNodePtr& Root() const { return root_; }

    // Deeper nesting of parentheses, prefixes or operators is refused as a
    // parse error, so that no text can exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    // The value a name stands for: "rnd" forms, then a known variable, then
    // 1 or 0 for an inventory item of that name.
    static TLUMXValue LookupName(TLUMXContext& context, std::string_view name);
    // "rnd" alone or followed by a whole number above 0: a name that gives a
    // random number rather than a variable's value.
    static bool IsRandomName(std::string_view name);
    // "2 key": 1 when the inventory holds at least that many, else 0.
    static TLUMXValue CountTest(TLUMXContext& context, double number, std::string_view item);

protected:
    // The leaves of the tree, in the order the parser meets them; by default
    // constants holding the looked-up values.
    virtual TlumxEvalNodePtr NameNode(std::string_view name);
    virtual TlumxEvalNodePtr CountNode(double number, std::string_view item);

private:
    struct Parsed {
        TlumxEvalNodePtr Node;
        int Depth;
    };

    Parsed ParseOr(int nesting);
    Parsed ParseAnd(int nesting);
    Parsed ParseComparison(int nesting);
    Parsed ParseAdditive(int nesting);
    Parsed ParseMultiplicative(int nesting);
    Parsed ParseUnary(int nesting);
    Parsed ParsePrimary(int nesting);
    template <typename Node> Parsed Join(Parsed left, Parsed right);
    static void CheckDepth(int depth);
    [[noreturn]] static void Fail(std::string_view what);

    TLUMXContext& context_;
    TlumxLexer lexer_;
    TlumxEvalNodePtr root_;
};

} // namespace lumbrix
