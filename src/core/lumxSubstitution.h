#pragma once
// "#...$" substitutions in statement and condition texts: "#expr$" writes a
// number, "#%expr$" a string, "##expr$" one character by its code; "#$" is a
// space and "#/$" a line break. Substitutions nest, the inner ones first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

class TLUMXContext;

// Deeper nesting of substitutions is refused, so that no text can exhaust
// the stack.
constexpr int kMaxSubstitutionNesting = 200;

enum class TlumxSubstitutionForm : std::uint8_t {
    Number,    // "#expr$"
    String,    // "#%expr$"
    Character, // "##expr$"
};

// One "#...$" of a text, found without evaluating anything.
struct TlumxSubstitutionSpan {
    std::size_t Start = 0; // offset of the "#"
    std::size_t End = 0;   // offset just after the closing "$"
    TlumxSubstitutionForm Form = TlumxSubstitutionForm::Number;
    std::string_view Inner; // between the form mark and the "$"; may hold substitutions
};

// The first substitution that starts at or after `from`, or none. Raises
// ELUMXRunTimeError "Подстановка не закрыта" for a "#" without its "$",
// unless that "#" stands inside double quotes: then it is text ("#000").
std::optional<TlumxSubstitutionSpan> FindSubstitution(std::string_view text, std::size_t from = 0);

// Writes `text` with its substitutions made into `out` and returns true;
// returns false, leaving `out` alone, when the text has no "#". One
// evaluator serves the whole pass, so an expression written twice yields
// the value of its first reading. Raises ELUMXRunTimeError
// "Подстановка не закрыта" for a "#" without its "$", unless that "#" stands
// between double quotes (then it is text), and expression errors.
bool SubstituteText(TLUMXContext& context, std::string_view text, std::string& out);

} // namespace lumbrix
