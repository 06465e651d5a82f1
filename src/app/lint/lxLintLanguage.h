#pragma once
// What the linter knows of the language beyond the core's own code: the
// operators the player adds, the system variables that the player reads or
// writes by itself, and the procedures it adds to the core's built-in ones.
// A dialect of the language will bring a record of its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

struct TlxLintProcedure {
    std::string Name;          // compared without regard to letter case
    std::size_t MinParams = 1; // fewer parameters leave the call to the labels
};

class TlxLintLanguage {
public:
    // Keywords, in upper case, of the operators beside the core's.
    std::vector<std::string> Operators;
    // System variables: names, or patterns with "*" for any run of
    // characters (any letter case). The linter never hints about them.
    std::vector<std::string> SystemVariables;
    // Procedures beside the core's built-in ones.
    std::vector<TlxLintProcedure> Procedures;

    // `keyword` in upper case.
    bool IsOperator(std::string_view keyword) const;
    bool IsSystemVariable(std::string_view name) const;
    // True when PROC `name` with that many parameters reaches a built-in
    // procedure (the core's or one of `Procedures`) rather than a label.
    bool IsProcedure(std::string_view name, std::size_t params) const;
};

// The language of this player: the core with the player's operators,
// system variables and procedures.
const TlxLintLanguage& PlayerLintLanguage();

} // namespace lumbrix
