#pragma once
// Splits one logical quest line into its statements: simple statements
// joined by "&", followed by at most one IF, which takes the rest of the
// line ("&" after THEN belongs to the branch; ELSE pairs with the innermost
// open IF).

#include "core/lumxDialect.h"
#include "core/lumxLexer.h"
#include "core/lumxOperators.h"

#include <memory>
#include <string_view>

namespace lumbrix {

// The chain of the line's statements; none for a line without statements.
// A condition without THEN raises ELUMXRunTimeError "IF без THEN". The
// lexer is scratch space (quoted strings are switched off in it). In a
// dialect with code targets, an "&" inside link markup, or in the target of
// a BTN statement before its caption's comma, does not split.
std::unique_ptr<TLUMXOperator> SplitStatements(std::string_view line, TlumxLexer& lexer,
                                               const TLUMXDialect& dialect = {});

} // namespace lumbrix
