#include "core/lumxSplitter.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"

#include <string>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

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

std::unique_ptr<TLUMXOperator> Split(std::string_view line, TlumxLexer& lexer, int nesting);

[[noreturn]] void IfWithoutThen() {
    throw ELUMXRunTimeError(std::string("IF без THEN"_cp));
}

std::unique_ptr<TLUMXCondition> MakeCondition(std::string condition, std::string then_text,
                                              const std::string* else_text, TlumxLexer& lexer,
                                              int nesting) {
    if (condition.empty())
        IfWithoutThen();
    if (nesting >= kMaxConditionNesting)
        throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность условий"_cp));
    auto then_chain = Split(then_text, lexer, nesting + 1);
    std::unique_ptr<TLUMXOperator> else_chain;
    if (else_text)
        else_chain = Split(*else_text, lexer, nesting + 1);
    return std::make_unique<TLUMXCondition>(std::move(condition), std::move(then_chain),
                                            std::move(else_chain));
}

std::unique_ptr<TLUMXOperator> Split(std::string_view line, TlumxLexer& lexer, int nesting) {
    lexer.QuotedStrings = false;
    lexer.SpacedNames = true;
    lexer.SetText(line);
    // Offsets below are 0-based into the lexer's copy of the line.
    const std::string& text = lexer.Text();
    auto begin_of = [&] { return static_cast<std::size_t>(lexer.TokenStart() - 1); };
    auto end_of = [&] { return static_cast<std::size_t>(lexer.TokenEnd() - 1); };

    TChainBuilder chain;
    int depth = 0;
    bool inside_if = false;
    bool statement_start = true;
    std::size_t piece = 0;
    std::string condition;

    for (;; lexer.Next()) {
        switch (lexer.TokenType()) {
        case tkIf:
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
            if (depth == 1) {
                condition = text.substr(piece, begin_of() - piece);
                piece = end_of();
            }
            statement_start = true;
            continue;
        case tkElse:
            if (!inside_if)
                continue;
            if (depth == 1) {
                std::string then_text = text.substr(piece, begin_of() - piece);
                const std::string else_text = text.substr(end_of());
                chain.Append(MakeCondition(std::move(condition), std::move(then_text), &else_text,
                                           lexer, nesting));
                return chain.Take();
            }
            --depth;
            statement_start = true;
            continue;
        case tkAmpersand:
            if (!inside_if) {
                chain.AddStatement(std::string_view(text).substr(piece, begin_of() - piece));
                piece = end_of();
            }
            statement_start = true;
            continue;
        case tkEnd:
            if (inside_if) {
                chain.Append(MakeCondition(std::move(condition), text.substr(piece), nullptr, lexer,
                                           nesting));
            } else {
                chain.AddStatement(std::string_view(text).substr(piece));
            }
            return chain.Take();
        default:
            break;
        }
        statement_start = false;
    }
}

} // namespace

std::unique_ptr<TLUMXOperator> SplitStatements(std::string_view line, TlumxLexer& lexer) {
    return Split(line, lexer, 0);
}

} // namespace lumbrix
