#pragma once
// What the linter knows of the language beyond the core's statements: the
// operators the player adds, the system variables that the player reads or
// writes by itself, and the procedures it adds to the core's built-in ones,
// in the dialect the quest is read in. The operators come from the player's
// interpreter; the variables from a context of the player's own (what it sets
// up and computes), from the host's named variables and from the names the
// core's interpreter uses; the procedures from that context, which is asked
// whether it has them. So the linter knows what the player knows. Variables
// that other players read are known in their dialects.

#include <cstddef>
#include <memory>
#include <string_view>

namespace lumbrix {

class TLUMXCode;
class TLUMXDialect;

class TlxLintLanguage {
public:
    // The language of `code`, read in the code's dialect; the code must
    // outlive the record.
    explicit TlxLintLanguage(const TLUMXCode& code);
    ~TlxLintLanguage();

    TlxLintLanguage(const TlxLintLanguage&) = delete;
    TlxLintLanguage& operator=(const TlxLintLanguage&) = delete;

    const TLUMXDialect& Dialect() const;

    // `keyword` in upper case: an operator of the player beside the core's.
    bool IsOperator(std::string_view keyword) const;
    // A variable that the interpreter, the player or the dialect's own
    // player reads or writes by itself: the linter never hints about it.
    bool IsSystemVariable(std::string_view name) const;
    // True when PROC `name` with that many parameters reaches a built-in
    // procedure (the core's or the player's) rather than a label.
    bool IsProcedure(std::string_view name, std::size_t params) const;

private:
    class TProbe;

    const TLUMXCode& code_;
    std::unique_ptr<TProbe> probe_;
};

} // namespace lumbrix
