/*
 * Cuts a line into a linked chain of statements in one pass over the lexer's tokens. Split
 * collects plain statements until an IF opens; from then on it only tracks nesting to find the
 * THEN and ELSE of that outermost IF, and MakeCondition calls Split again on the branch texts. All
 * levels share one lexer, so a level must copy what it needs from the lexer's text before it
 * recurses, and must return straight afterwards.
 */
#include "core/lumxSplitter.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"

#include <string>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Owns the chain through head_, while tail_ only points at its last operator so that appending
// needs no walk. Take is the last call on a builder, since tail_ still points into the chain given
// away.
class TChainBuilder {
public:
    void Append(std::unique_ptr<TLUMXOperator> op) {
        TLUMXOperator* raw = op.get();
        if (tail_)
            tail_->Next = std::move(op);
        else
            head_ = std::move(op);
        tail_ = raw;
    }
    // A piece of text becomes a statement unless it is blank.
    void AddStatement(std::string_view piece) {
        piece = TrimLeftBlanks(piece);
        if (!piece.empty())
            Append(std::make_unique<TLUMXOperator>(std::string(piece)));
    }
    std::unique_ptr<TLUMXOperator> Take() { return std::move(head_); }

private:
    std::unique_ptr<TLUMXOperator> head_;
    TLUMXOperator* tail_ = nullptr;
};

std::unique_ptr<TLUMXOperator> Split(std::string_view line, TlumxLexer& lexer,
                                     const TLUMXDialect& dialect, int nesting);

// Whether `pos` lies inside link markup "[[...]]" of the text.
bool InsideLink(std::string_view text, std::size_t pos) {
    // The nearest "[[" at or before `pos` counts, and its "]]" must lie behind `pos`. In "[[a&b]]"
    // the "&" at 3 lies between 0 and 5, so it is inside; in "[[a]]&b" the link closes at 3,
    // before the "&" at 5.
    const std::size_t open = text.rfind("[[", pos);
    if (open == std::string_view::npos)
        return false;
    const std::size_t close = text.find("]]", open + 2);
    return close != std::string_view::npos && close > pos;
}

// Whether the piece is a BTN statement.
bool IsButtonStatement(std::string_view piece) {
    piece = TrimLeftBlanks(piece);
    // The blank after the word is required, so a longer name that begins with "btn" does not
    // count.
    return piece.size() > 3 && cp1251::StartsWithNoCase(piece, "btn") && cp1251::IsBlank(piece[3]);
}

// Whether a comma outside parentheses follows `pos`.
bool CommaFollows(std::string_view text, std::size_t pos) {
    // In "f(a,b),c" the first comma is at depth 1 and is skipped, and the second one counts. A
    // stray ")" is ignored so that the depth cannot go negative.
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && depth > 0)
            --depth;
        else if (text[i] == ',' && depth == 0)
            return true;
    }
    return false;
}

// In dialects with code targets, an "&" inside link markup, or in the target
// part of a BTN statement that has a caption after it, belongs to that code.
bool AmpersandIsCode(std::string_view text, std::size_t piece, std::size_t pos,
                     bool piece_has_comma) {
    if (InsideLink(text, pos))
        return true;
    // In "btn a=1&b=2,Go" the comma comes after the "&", so the "&" belongs to the target. In "btn
    // go,Text&x" the comma is already past and the "&" splits.
    return !piece_has_comma && IsButtonStatement(text.substr(piece, pos - piece)) &&
           CommaFollows(text, pos + 1);
}

[[noreturn]] void IfWithoutThen() {
    throw ELUMXRunTimeError(std::string("IF без THEN"_cp));
}

// The texts come in as strings of their own because each Split call below replaces the lexer's
// text. A null else_text means there was no ELSE.
std::unique_ptr<TLUMXCondition> MakeCondition(std::string condition, std::string then_text,
                                              const std::string* else_text, TlumxLexer& lexer,
                                              const TLUMXDialect& dialect, int nesting) {
    // Split fills the condition only at the outermost IF's THEN, so an empty one means that no
    // THEN was found.
    if (condition.empty())
        IfWithoutThen();
    // Each level of nested IFs is one more level of recursion, and this bounds it.
    if (nesting >= kMaxConditionNesting)
        throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность условий"_cp));
    auto then_chain = Split(then_text, lexer, dialect, nesting + 1);
    std::unique_ptr<TLUMXOperator> else_chain;
    if (else_text)
        else_chain = Split(*else_text, lexer, dialect, nesting + 1);
    return std::make_unique<TLUMXCondition>(std::move(condition), std::move(then_chain),
                                            std::move(else_chain));
}

std::unique_ptr<TLUMXOperator> Split(std::string_view line, TlumxLexer& lexer,
                                     const TLUMXDialect& dialect, int nesting) {
    lexer.QuotedStrings = false;
    lexer.SpacedNames = true;
    lexer.SetText(line);
    // Offsets below are 0-based into the lexer's copy of the line.
    const std::string& text = lexer.Text();
    // Token positions are 1-based, hence the subtraction; end_of gives the offset just past the
    // token.
    auto begin_of = [&] { return static_cast<std::size_t>(lexer.TokenStart() - 1); };
    auto end_of = [&] { return static_cast<std::size_t>(lexer.TokenEnd() - 1); };

    // `piece` is where the text being collected starts, and `depth` counts open IFs, including the
    // outermost. `parentheses` and `piece_has_comma` describe the current plain statement only.
    TChainBuilder chain;
    int depth = 0;
    bool inside_if = false;
    bool statement_start = true;
    std::size_t piece = 0;
    std::string condition;
    int parentheses = 0;
    bool piece_has_comma = false;

    // In the switch, `continue` keeps statement_start as the case left it, while `break` falls to
    // the end of the loop and clears it.
    for (;; lexer.Next()) {
        switch (lexer.TokenType()) {
        case tkIf:
            // IF opens a condition only at the start of a statement; elsewhere it is ordinary
            // text.
            if (!statement_start)
                break;
            if (depth == 0) {
                condition.clear();
                piece = end_of();
                inside_if = true;
            }
            ++depth;
            continue;
        case tkThen:
            // Outside an IF the word is text that leaves the statement start alone.
            if (!inside_if)
                continue;
            // A THEN at a deeper level stays in the branch text and is handled when that text is
            // split.
            if (depth == 1) {
                condition = text.substr(piece, begin_of() - piece);
                piece = end_of();
            }
            statement_start = true;
            continue;
        case tkElse:
            if (!inside_if)
                continue;
            // In "IF a THEN IF b THEN x ELSE y" the depth is 2 at ELSE, so it goes down to 1 and
            // the ELSE stays in the branch. Only an ELSE met at depth 1 belongs to the outermost
            // IF and takes the rest of the line.
            if (depth == 1) {
                std::string then_text = text.substr(piece, begin_of() - piece);
                const std::string else_text = text.substr(end_of());
                chain.Append(MakeCondition(std::move(condition), std::move(then_text), &else_text,
                                           lexer, dialect, nesting));
                return chain.Take();
            }
            --depth;
            statement_start = true;
            continue;
        case tkAmpersand:
            if (!inside_if && dialect.CodeTargets() &&
                AmpersandIsCode(text, piece, begin_of(), piece_has_comma))
                break;
            if (!inside_if) {
                // A new statement starts, so an unclosed parenthesis in the old one must not hide
                // its commas.
                piece_has_comma = false;
                parentheses = 0;
                chain.AddStatement(std::string_view(text).substr(piece, begin_of() - piece));
                piece = end_of();
            }
            // Inside an IF the "&" stays in the branch text, but an IF right after it must still
            // be recognised for the depth count.
            statement_start = true;
            continue;
        case tkEnd:
            if (inside_if) {
                chain.Append(MakeCondition(std::move(condition), text.substr(piece), nullptr, lexer,
                                           dialect, nesting));
            } else {
                chain.AddStatement(std::string_view(text).substr(piece));
            }
            return chain.Take();
        case tkOpen:
            ++parentheses;
            break;
        case tkClose:
            if (parentheses > 0)
                --parentheses;
            break;
        case tkComma:
            if (parentheses == 0)
                piece_has_comma = true;
            break;
        default:
            break;
        }
        statement_start = false;
    }
}

} // namespace

std::unique_ptr<TLUMXOperator> SplitStatements(std::string_view line, TlumxLexer& lexer,
                                               const TLUMXDialect& dialect) {
    return Split(line, lexer, dialect, 0);
}

} // namespace lumbrix
