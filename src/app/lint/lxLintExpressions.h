#pragma once
// Checks the texts that the interpreter substitutes and evaluates: each
// "#...$" must be closed and hold an expression that parses, and so must
// every expression written out. The names the expressions read are noted,
// and so are literals that name a label, since a quest may jump to a
// location by a name kept in a variable.

#include "app/lint/lxLintScope.h"
#include "core/lumxContext.h"

#include <string>
#include <string_view>

namespace lumbrix {

class TlxLintExpressions {
public:
    explicit TlxLintExpressions(TlxLintScope& scope);

    // Checks every substitution of a statement or condition text. False
    // when the text cannot be substituted: the interpreter then skips the
    // whole statement.
    bool CheckSubstitutions(std::string_view text, int line);

    // Parses `text` as the interpreter will and reports a parse error, unless
    // `quiet` (where the interpreter swallows the error). A text holding a
    // substitution is only known when the quest runs and is not parsed.
    void CheckExpression(std::string_view text, int line, bool quiet = false);

    // The words of an argument the linter does not parse (an operator of the
    // player's): loose reads, and literals that name labels.
    void NoteLooseWords(std::string_view text, int line);
    // The names in a text that another player evaluates and this one passes
    // over: loose reads only.
    void NoteLooseReads(std::string_view text, int line);

    // A text value that may be a target (INSTR's): when it names a label,
    // the location leads there, and the player arrives there by `arrivals`
    // when given.
    void NoteReference(std::string_view text, TlxLintArrivals* arrivals = nullptr);

    // `text` with each substitution written as "*", for matching the names
    // it may stand for. The text must be one whose substitutions close.
    static std::string Pattern(std::string_view text);
    // The same with "#" for a number substitution ("#expr$", digits, a
    // point or a minus) and "*" for any other.
    static std::string TypedPattern(std::string_view text);

private:
    // The context expressions are parsed against; nothing is evaluated.
    class TContext : public TLUMXContext {
    public:
        using TLUMXContext::TLUMXContext;
        void OutText(const std::string&) override {}
    };

    void CheckSubstitutionsIn(std::string_view text, int line, int nesting);
    // String and number literals that name labels.
    void NoteReferences(std::string_view text, TlxLintArrivals* arrivals = nullptr);

    TlxLintScope& scope_;
    TContext context_;
};

} // namespace lumbrix
