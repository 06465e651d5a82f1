#pragma once
// "#...$" substitutions in statement and condition texts: "#expr$" writes a
// number, "#%expr$" a string, "##expr$" one character by its code; "#$" is a
// space and "#/$" a line break. Substitutions nest, the inner ones first.

#include <string>
#include <string_view>

namespace lumbrix {

class TLUMXContext;

// Deeper nesting of substitutions is refused, so that no text can exhaust
// the stack.
constexpr int kMaxSubstitutionNesting = 200;

// Writes `text` with its substitutions made into `out` and returns true;
// returns false, leaving `out` alone, when the text has no "#". One
// evaluator serves the whole pass, so an expression written twice yields
// the value of its first reading. Raises ELUMXRunTimeError
// "Подстановка не закрыта" for a "#" without its "$", unless that "#" stands
// between double quotes (then it is text), and expression errors.
bool SubstituteText(TLUMXContext& context, std::string_view text, std::string& out);

} // namespace lumbrix
