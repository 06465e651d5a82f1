/*
 * Computes the values of expression trees by evaluating operands recursively. Nodes that give only
 * numbers do their work in EvaluateNumber and let Evaluate wrap the result, so nested arithmetic
 * passes plain doubles. The sum, equality, wildcard and join nodes depend on operand types and
 * therefore ask for full values. Logical results are 1 or 0, and failures leave as exceptions.
 */
#include "core/lumxEvalNodes.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"

#include <charconv>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

TLUMXValue Truth(bool value) {
    return TLUMXValue(value ? 1.0 : 0.0);
}

// The length is checked before concatenating, so an oversized string is never built.
TLUMXValue Joined(const std::string& left, const std::string& right) {
    CheckStringLength(left.size() + right.size());
    return TLUMXValue(left + right);
}

// Texts are compared exactly, so letter case counts here, unlike in WildcardMatch.
bool ValuesEqual(const TLUMXValue& left, const TLUMXValue& right) {
    if (left.IsString())
        return left.AsText() == right.AsText();
    return left.AsNumber() == right.AsNumber();
}

} // namespace

ELUMXDivisionByZero::ELUMXDivisionByZero()
    : std::runtime_error(std::string("Деление на ноль"_cp)) {}

// A length equal to the limit passes: 65536 is accepted, 65537 throws.
void CheckStringLength(std::size_t length) {
    if (length > kMaxStringLength)
        throw ELUMXRunTimeError(std::string("Слишком длинная строка"_cp));
}

TLUMXValue TlumxNegateEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxNegateEvalNode::EvaluateNumber() const {
    return -operand_->EvaluateNumber();
}

TLUMXValue TlumxNotEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxNotEvalNode::EvaluateNumber() const {
    return operand_->EvaluateNumber() == 0 ? 1.0 : 0.0;
}

TLUMXValue TlumxSummaEvalNode::Evaluate() const {
    // A number held by the left node is read in place, without copying the value. The right
    // operand is then taken as a number even if it is a string.
    if (const TLUMXValue* held = left_->Peek(); held && !held->IsString())
        return TLUMXValue(held->AsNumber() + right_->EvaluateNumber());
    TLUMXValue left = left_->Evaluate();
    if (!left.IsString())
        return TLUMXValue(left.AsNumber() + right_->EvaluateNumber());
    // Only a string on the left gets here, and the right operand's type now decides: two strings
    // join, while a string and a number add the string's numeric reading to the number.
    TLUMXValue right = right_->Evaluate();
    if (right.IsString())
        return Joined(left.AsText(), right.AsText());
    return TLUMXValue(left.AsNumber() + right.AsNumber());
}

// Must agree with Evaluate().AsNumber(). Two strings are therefore joined first, with the same
// length check, and the joined text is read as one number instead of adding their separate
// numbers.
double TlumxSummaEvalNode::EvaluateNumber() const {
    TLUMXValue left = left_->Evaluate();
    if (!left.IsString())
        return left.AsNumber() + right_->EvaluateNumber();
    TLUMXValue right = right_->Evaluate();
    if (right.IsString())
        return Joined(left.AsText(), right.AsText()).AsNumber();
    return left.AsNumber() + right.AsNumber();
}

TLUMXValue TlumxSubtractEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxSubtractEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() - right_->EvaluateNumber();
}

TLUMXValue TlumxMultiplyEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxMultiplyEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() * right_->EvaluateNumber();
}

TLUMXValue TlumxDivideEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxDivideEvalNode::EvaluateNumber() const {
    const double left = left_->EvaluateNumber();
    const double right = right_->EvaluateNumber();
    // Both operands are evaluated by now, so an error inside either one comes before this one. The
    // test also catches -0, which equals 0.
    if (right == 0)
        throw ELUMXDivisionByZero();
    return left / right;
}

TLUMXValue TlumxAndEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxAndEvalNode::EvaluateNumber() const {
    // Each operand gets its own local because && on the calls themselves would skip the right one
    // when the left is 0, and with it any error it raises, such as a division by zero.
    // TlumxOrEvalNode does the same.
    const bool left = left_->EvaluateNumber() != 0;
    const bool right = right_->EvaluateNumber() != 0;
    return left && right ? 1.0 : 0.0;
}

TLUMXValue TlumxOrEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxOrEvalNode::EvaluateNumber() const {
    const bool left = left_->EvaluateNumber() != 0;
    const bool right = right_->EvaluateNumber() != 0;
    return left || right ? 1.0 : 0.0;
}

TLUMXValue TlumxEqualEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

// The left operand's type picks the comparison, so a string and a number may compare differently
// when swapped.
double TlumxEqualEvalNode::EvaluateNumber() const {
    const TLUMXValue left = left_->Evaluate();
    // A number on the left compares numbers: the right one's need not be made.
    const bool equal = left.IsString() ? ValuesEqual(left, right_->Evaluate())
                                       : left.AsNumber() == right_->EvaluateNumber();
    return equal ? 1.0 : 0.0;
}

TLUMXValue TlumxNotEqualEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

// Repeats the comparison of TlumxEqualEvalNode and inverts it; change both together, or "equal"
// and "not equal" could agree on the same pair.
double TlumxNotEqualEvalNode::EvaluateNumber() const {
    const TLUMXValue left = left_->Evaluate();
    // A number on the left compares numbers: the right one's need not be made.
    const bool equal = left.IsString() ? ValuesEqual(left, right_->Evaluate())
                                       : left.AsNumber() == right_->EvaluateNumber();
    return !equal ? 1.0 : 0.0;
}

TLUMXValue TlumxLesserEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

// All four ordering nodes compare numeric readings, so strings are not ordered alphabetically. A
// NaN on either side makes each of them give 0.
double TlumxLesserEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() < right_->EvaluateNumber() ? 1.0 : 0.0;
}

TLUMXValue TlumxLesserOrEqualEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxLesserOrEqualEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() <= right_->EvaluateNumber() ? 1.0 : 0.0;
}

TLUMXValue TlumxGreaterEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxGreaterEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() > right_->EvaluateNumber() ? 1.0 : 0.0;
}

TLUMXValue TlumxGreaterOrEqualEvalNode::Evaluate() const {
    return TLUMXValue(EvaluateNumber());
}

double TlumxGreaterOrEqualEvalNode::EvaluateNumber() const {
    return left_->EvaluateNumber() >= right_->EvaluateNumber() ? 1.0 : 0.0;
}

// The right operand is the pattern, so swapping the operands can change the result. EvaluateNumber
// is inherited and reads the 1 or 0 made here.
TLUMXValue TlumxSimularEvalNode::Evaluate() const {
    TLUMXValue left = left_->Evaluate();
    TLUMXValue right = right_->Evaluate();
    return Truth(WildcardMatch(left.AsText(), right.AsText()));
}

TLUMXValue TlumxNumericSimularEvalNode::Evaluate() const {
    TLUMXValue left = left_->Evaluate();
    TLUMXValue right = right_->Evaluate();
    // Two numbers skip the text forms and the wildcard match; a pair with a string in it goes
    // through WildcardMatch.
    if (left.IsNumber() && right.IsNumber())
        return Truth(left.AsNumber() == right.AsNumber());
    return Truth(WildcardMatch(left.AsText(), right.AsText()));
}

TLUMXValue TlumxJoinEvalNode::Evaluate() const {
    TLUMXValue left = left_->Evaluate();
    TLUMXValue right = right_->Evaluate();
    // A mixed pair joins in operand order: "gold" + 2.5 gives "gold2.5" and 2.5 + "kg" gives
    // "2.5kg", where TlumxSummaEvalNode would add numbers.
    if (left.IsString() && right.IsNumber())
        return Joined(left.AsText(), ShortestNumberText(right.AsNumber()));
    if (left.IsNumber() && right.IsString())
        return Joined(ShortestNumberText(left.AsNumber()), right.AsText());
    if (left.IsString() && right.IsString())
        return Joined(left.AsText(), right.AsText());
    return TLUMXValue(left.AsNumber() + right.AsNumber());
}

std::string ShortestNumberText(double x) {
    if (x == 0)
        return "0"; // also for -0
    // Handled apart because std::to_chars would spell these "inf" and "nan".
    if (!std::isfinite(x))
        return std::isnan(x) ? "NaN" : x < 0 ? "-Infinity" : "Infinity";
    char buffer[32];
    // Without a format argument, to_chars picks the shorter of fixed and scientific notation, and
    // fixed on a tie: 10000 stays "10000", 100000 becomes "1e+05". A double needs at most 24
    // characters this way, so the buffer suffices.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

bool WildcardMatch(std::string_view text_in, std::string_view pattern_in) {
    const std::string text = cp1251::Upper(text_in);
    const std::string pattern = cp1251::Upper(pattern_in);
    if (pattern.empty())
        return text.empty();
    // Must come before the empty text test, or "*" would not match an empty text.
    if (pattern == "*")
        return true;
    if (text.empty())
        return false;

    // Backtracks only to the most recent "*", which keeps the scan linear
    // in the pattern for each text position.
    std::size_t t = 0, p = 0;
    // The pattern index of the latest "*", npos until one is met, and the text position where the
    // run it covers currently ends.
    std::size_t star = std::string::npos, star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The "*" first covers nothing; matching goes on with the pattern character after it.
            star = p++;
            star_text = t;
        } else if (star != std::string::npos) {
            // On a mismatch the "*" takes one more character and the rest of the pattern is
            // retried. For "ABAC" against "*AC", the first A matches but B is not C, so the run
            // grows to "A", then "AB", after which "AC" matches.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    // The text is used up, so only trailing "*" may remain: "AB" matches "AB*" but not "AB*C".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace lumbrix
