/*
 * Recursive descent turns the text into a tree of evaluation nodes: a looser precedence level
 * calls the next tighter one, from ParseOr down to ParsePrimary, and folds operands from left to
 * right with Join. The lexer is the cursor the levels share; a level stops at the first token it
 * cannot use and leaves it to its caller. Leaves come from the virtual NameNode and CountNode.
 * Depth is bounded on the way down by the nesting argument and on the way up by the height kept in
 * Parsed.
 */
#include "core/lumxExpr.h"

#include "base/cp1251_literal.h"
#include "core/lumxContext.h"

#include <algorithm>
#include <charconv>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// ASCII capitals are folded by adding 32 ('R' is 82, 'r' is 114), so "RND6" and "Rnd" pass like
// "rnd".
bool StartsWithRnd(std::string_view name) {
    if (name.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != "rnd"[i])
            return false;
    }
    return true;
}

// The upper bound of "rnd<n>": a positive decimal integer, or 0.
std::uint32_t RndBound(std::string_view digits) {
    // The empty text needs its own test, since all_of holds for an empty range. The digit test
    // also keeps out a minus sign, which from_chars would accept.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // A signed 32-bit target makes "2147483648" an out-of-range error, so an oversized bound gives
    // 0 and LookupName goes on to treat the name as a variable.
    std::int32_t n = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || n <= 0)
        return 0;
    return static_cast<std::uint32_t>(n);
}

} // namespace

void TlumxExprEvaluator::SetExpression(std::string_view text) {
    if (text == lexer_.Text())
        return;
    root_.reset();
    try {
        lexer_.SetText(text);
        root_ = ParseOr(0).Node;
    } catch (...) {
        // The lexer's text is what the equality test above compares with. Were the bad text left
        // there, a second call with it would return early without raising the error.
        root_.reset();
        lexer_.SetText({});
        throw;
    }
}

TLUMXValue TlumxExprEvaluator::Evaluate() const {
    return root_ ? root_->Evaluate() : TLUMXValue();
}

void TlumxExprEvaluator::Fail(std::string_view what) {
    throw ELUMXExpressionError(std::string("Ошибка в выражении: "_cp) + std::string(what));
}

void TlumxExprEvaluator::CheckDepth(int depth) {
    if (depth > kMaxDepth)
        Fail("слишком глубокая вложенность"_cp);
}

// The new node is one higher than its taller operand: in 1 + 2 + 3 the leaves have height 1, the
// first sum 2 and the second 3. A long row of operators without parentheses therefore reaches
// kMaxDepth too.
template <typename Node>
TlumxExprEvaluator::Parsed TlumxExprEvaluator::Join(Parsed left, Parsed right) {
    const int depth = std::max(left.Depth, right.Depth) + 1;
    CheckDepth(depth);
    return {std::make_shared<Node>(std::move(left.Node), std::move(right.Node)), depth};
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseOr(int nesting) {
    Parsed left = ParseAnd(nesting);
    while (lexer_.TokenType() == tkOr) {
        lexer_.Next();
        left = Join<TlumxOrEvalNode>(std::move(left), ParseAnd(nesting));
    }
    return left;
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseAnd(int nesting) {
    Parsed left = ParseComparison(nesting);
    while (lexer_.TokenType() == tkAnd) {
        lexer_.Next();
        left = Join<TlumxAndEvalNode>(std::move(left), ParseComparison(nesting));
    }
    return left;
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseComparison(int nesting) {
    Parsed left = ParseAdditive(nesting);
    for (;;) {
        // The operator is saved because Next replaces the current token, and the right operand
        // must be parsed before the node can be built. Chains group to the left: 1 < 2 < 3
        // compares the first result with 3.
        const TlumxTokenType op = lexer_.TokenType();
        switch (op) {
        case tkEqual:
        case tkNotEqual:
        case tkLess:
        case tkLessOrEqual:
        case tkGreater:
        case tkGreaterOrEqual:
        case tkSimular:
            break;
        default:
            return left;
        }
        lexer_.Next();
        Parsed right = ParseAdditive(nesting);
        switch (op) {
        case tkEqual:
            left = Join<TlumxEqualEvalNode>(std::move(left), std::move(right));
            break;
        case tkNotEqual:
            left = Join<TlumxNotEqualEvalNode>(std::move(left), std::move(right));
            break;
        case tkLess:
            left = Join<TlumxLesserEvalNode>(std::move(left), std::move(right));
            break;
        case tkLessOrEqual:
            left = Join<TlumxLesserOrEqualEvalNode>(std::move(left), std::move(right));
            break;
        case tkGreater:
            left = Join<TlumxGreaterEvalNode>(std::move(left), std::move(right));
            break;
        case tkGreaterOrEqual:
            left = Join<TlumxGreaterOrEqualEvalNode>(std::move(left), std::move(right));
            break;
        // Here op can only be tkSimular, as the first switch returned for tokens that are not
        // comparisons.
        default:
            if (context_.Code().Dialect().NumericSimilar())
                left = Join<TlumxNumericSimularEvalNode>(std::move(left), std::move(right));
            else
                left = Join<TlumxSimularEvalNode>(std::move(left), std::move(right));
            break;
        }
    }
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseAdditive(int nesting) {
    Parsed left = ParseMultiplicative(nesting);
    for (;;) {
        const TlumxTokenType op = lexer_.TokenType();
        if (op != tkPlus && op != tkMinus)
            return left;
        lexer_.Next();
        Parsed right = ParseMultiplicative(nesting);
        // The dialect picks the node while parsing, so a finished tree keeps the meaning of "+" it
        // was built with.
        if (op == tkPlus && context_.Code().Dialect().TextJoin())
            left = Join<TlumxJoinEvalNode>(std::move(left), std::move(right));
        else if (op == tkPlus)
            left = Join<TlumxSummaEvalNode>(std::move(left), std::move(right));
        else
            left = Join<TlumxSubtractEvalNode>(std::move(left), std::move(right));
    }
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseMultiplicative(int nesting) {
    Parsed left = ParseUnary(nesting);
    for (;;) {
        const TlumxTokenType op = lexer_.TokenType();
        if (op != tkMultiply && op != tkDivide)
            return left;
        lexer_.Next();
        Parsed right = ParseUnary(nesting);
        if (op == tkMultiply)
            left = Join<TlumxMultiplyEvalNode>(std::move(left), std::move(right));
        else
            left = Join<TlumxDivideEvalNode>(std::move(left), std::move(right));
    }
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParseUnary(int nesting) {
    // This check must come before the recursion: a long run of prefixes or opening parentheses
    // descends without reaching Join.
    CheckDepth(nesting);
    switch (lexer_.TokenType()) {
    case tkPlus:
        lexer_.Next();
        return ParseUnary(nesting + 1);
    case tkMinus: {
        lexer_.Next();
        Parsed operand = ParseUnary(nesting + 1);
        return {std::make_shared<TlumxNegateEvalNode>(std::move(operand.Node)), operand.Depth + 1};
    }
    case tkNot: {
        lexer_.Next();
        Parsed operand = ParseUnary(nesting + 1);
        return {std::make_shared<TlumxNotEvalNode>(std::move(operand.Node)), operand.Depth + 1};
    }
    default:
        return ParsePrimary(nesting);
    }
}

TlumxExprEvaluator::Parsed TlumxExprEvaluator::ParsePrimary(int nesting) {
    TlumxEvalNodePtr leaf;
    switch (lexer_.TokenType()) {
    case tkName:
        // The name is used before Next, which moves the lexer off the token that holds it.
        leaf = NameNode(lexer_.TokenText());
        lexer_.Next();
        break;
    case tkNumber: {
        const double number = lexer_.TokenNumber();
        lexer_.Next();
        // A number directly followed by a name is one leaf, an inventory test such as "2 key", and
        // not two operands.
        if (lexer_.TokenType() == tkName) {
            leaf = CountNode(number, lexer_.TokenText());
            lexer_.Next();
        } else {
            leaf = std::make_shared<TlumxConstEvalNode>(TLUMXValue(number));
        }
        break;
    }
    case tkString:
        leaf = std::make_shared<TlumxConstEvalNode>(lexer_.TokenValue());
        lexer_.Next();
        break;
    case tkOpen: {
        lexer_.Next();
        // Parentheses start again at the loosest level. They add to the nesting but not to the
        // height, since they make no node.
        Parsed inner = ParseOr(nesting + 1);
        if (lexer_.TokenType() != tkClose)
            Fail("незакрытая скобка"_cp);
        lexer_.Next();
        return inner;
    }
    default:
        Fail("ожидается константа или переменная"_cp);
    }
    return {std::move(leaf), 1};
}

TlumxEvalNodePtr TlumxExprEvaluator::NameNode(std::string_view name) {
    return std::make_shared<TlumxConstEvalNode>(LookupName(context_, name));
}

TlumxEvalNodePtr TlumxExprEvaluator::CountNode(double number, std::string_view item) {
    return std::make_shared<TlumxConstEvalNode>(CountTest(context_, number, item));
}

TLUMXValue TlumxExprEvaluator::CountTest(TLUMXContext& context, double number,
                                         std::string_view item) {
    // An item that is not found gives 0 even when the number asked for is 0.
    const TLUMXInventoryItem* found = context.FindItem(item);
    return TLUMXValue(found && found->Count >= number ? 1.0 : 0.0);
}

bool TlumxExprEvaluator::IsRandomName(std::string_view name) {
    // This must accept the same names that LookupName answers with a random number: "rnd" and
    // "rnd6" do, "rnd0" and "rndx" do not.
    return StartsWithRnd(name) && (name.size() == 3 || RndBound(name.substr(3)) != 0);
}

TLUMXValue TlumxExprEvaluator::LookupName(TLUMXContext& context, std::string_view name) {
    // A name that only begins like a random one, such as "rndx", falls through to the variables
    // and then to the inventory.
    if (StartsWithRnd(name)) {
        const std::string_view rest = name.substr(3);
        if (rest.empty())
            return TLUMXValue(context.Random());
        if (const std::uint32_t bound = RndBound(rest))
            return TLUMXValue(static_cast<double>(context.RandomInt(bound)));
    }
    if (auto value = context.KnownVariable(name))
        return std::move(*value);
    return TLUMXValue(context.FindItem(name) ? 1.0 : 0.0);
}

} // namespace lumbrix
