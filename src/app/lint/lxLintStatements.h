#pragma once
// Walks a quest's code the way the interpreter reads it, logical line by
// logical line, splits each line into its statements with the interpreter's
// own splitter, and checks every statement by its keyword. Local mistakes go
// straight to the report; what the whole quest must be judged on goes into
// the facts.

#include "app/lint/lxLintExpressions.h"
#include "app/lint/lxLintScope.h"
#include "app/lint/lxLintTargets.h"
#include "core/lumxLexer.h"

#include <string_view>
#include <vector>

namespace lumbrix {

class TLUMXOperator;

class TlxLintStatements {
public:
    explicit TlxLintStatements(TlxLintScope& scope);

    // Fills the facts' regions, one for the code before the first label and
    // one per label line, and checks every statement.
    void Run();

private:
    // The statements of a button's or link's code.
    void CheckCode(std::string_view code, int line);
    void CheckChain(const TLUMXOperator* op, int line);
    void CheckStatement(std::string_view text, int line);
    void CheckCoreOperator(const std::string& keyword, std::string_view argument,
                           std::string_view text, int line);
    void CheckAssignment(std::string_view text, int line);
    void CheckInventory(std::string_view argument, int line);
    // `assignment`: the name may hold "-" after its first character;
    // `computed`: the value is no literal.
    void NoteWrite(std::string_view name, int line, bool assignment = false, bool computed = false);
    static bool ChainStops(const TLUMXOperator* op);

    TlxLintScope& scope_;
    TlxLintExpressions expressions_;
    TlxLintTargets targets_;
    TlumxLexer split_lexer_;
    std::vector<int> label_lines_;
};

} // namespace lumbrix
