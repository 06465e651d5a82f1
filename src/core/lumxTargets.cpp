/*
 * Cuts statement arguments into targets, captions, list pieces and integers. ParseTarget and
 * SplitArgList walk lexer tokens but use only their positions, slicing the pieces out of the
 * original text. SplitButtonCaption scans characters and tracks quotes and parentheses itself,
 * while SplitAtCommas splits at each comma regardless of either. The functions share no state;
 * malformed targets raise an error, whereas the other readers fall back to a default or a plain
 * result.
 */
#include "core/lumxTargets.h"

#include "base/cp1251_literal.h"
#include "base/numbers.h"
#include "core/lumxErrors.h"
#include "core/lumxLexer.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

using cp1251::IsBlank;

[[noreturn]] void BadTarget() {
    throw ELUMXRunTimeError(std::string("Ошибка в описании целевой локации"_cp));
}

// 0-based offset of the lexer's current token and of the character after it.
std::size_t TokenBegin(const TlumxLexer& lexer) {
    // The lexer counts positions from 1, string_view from 0.
    return static_cast<std::size_t>(lexer.TokenStart() - 1);
}
std::size_t TokenFinish(const TlumxLexer& lexer) {
    return static_cast<std::size_t>(lexer.TokenEnd() - 1);
}

} // namespace

namespace {

// The trimmed name; a leading "!" or "%" gives the kind.
void SetName(TlumxTarget& target, std::string_view text) {
    // Blanks are trimmed again after the mark, so "! name" and "!name" give the same local target.
    // Without a mark, Kind keeps its default.
    std::string_view name = TrimBlanks(text);
    if (!name.empty() && (name.front() == '!' || name.front() == '%')) {
        target.Kind = name.front() == '!' ? akLocal : akMenu;
        name = TrimBlanks(name.substr(1));
    }
    target.Name = std::string(name);
}

} // namespace

TlumxTarget ParseTarget(std::string_view text) {
    TlumxTarget target;
    if (text.find_first_of("(),") == std::string_view::npos) {
        // Without these characters there is no list and no caption to find.
        SetName(target, text);
        return target;
    }
    TlumxLexer lexer;
    lexer.SetText(text);
    int depth = 0;
    bool group_done = false;
    std::size_t name_end = text.size();
    bool name_ended = false;
    std::size_t param_start = 0;
    // The loop stops once a caption is found, so parentheses and commas inside the caption are not
    // interpreted. Traced on "p(a, f(b)), Go": the name ends at offset 1, the comma at depth 1
    // yields "a", the inner parentheses only move depth to 2 and back, the last ")" yields "
    // f(b)", and the comma at depth 0 leaves " Go" as the caption.
    for (; lexer.TokenType() != tkEnd && !target.HasCaption; lexer.Next()) {
        switch (lexer.TokenType()) {
        case tkOpen:
            if (depth == 0) {
                if (group_done)
                    BadTarget();
                if (!name_ended) {
                    name_end = TokenBegin(lexer);
                    name_ended = true;
                }
                param_start = TokenFinish(lexer);
            }
            ++depth;
            break;
        case tkClose:
            // Only the outer parenthesis closes the list. "p()" therefore yields one empty
            // parameter, not none.
            if (depth == 1) {
                target.Params.emplace_back(
                    text.substr(param_start, TokenBegin(lexer) - param_start));
                group_done = true;
            }
            // A stray ")" outside a list is passed over; depth must not go below zero, or a later
            // "(" would not be seen as the outer one.
            if (depth > 0)
                --depth;
            break;
        case tkComma:
            if (depth == 0) {
                // After a parameter list name_end already stands at its "(" and must stay there.
                if (!name_ended)
                    name_end = TokenBegin(lexer);
                target.HasCaption = true;
                target.Caption = std::string(text.substr(TokenFinish(lexer)));
                break;
            }
            if (depth > 1)
                BadTarget();
            target.Params.emplace_back(text.substr(param_start, TokenBegin(lexer) - param_start));
            param_start = TokenFinish(lexer);
            break;
        default:
            break;
        }
    }
    if (depth > 0)
        BadTarget();
    SetName(target, text.substr(0, name_end));
    return target;
}

std::pair<std::string_view, std::optional<std::string_view>>
SplitButtonCaption(std::string_view argument) {
    // An unclosed quote hides all later commas, so the whole argument is then the target. The
    // returned views point into the caller's text, which must outlive them.
    bool quoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const char ch = argument[i];
        if (ch == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == '(')
            ++depth;
        else if (ch == ')' && depth > 0)
            --depth;
        else if (ch == ',' && depth == 0)
            return {argument.substr(0, i), argument.substr(i + 1)};
    }
    return {argument, std::nullopt};
}

// Parentheses do not protect commas here, unlike in ParseTarget: "f(a,b)" gives "f(a" and "b)".
std::vector<std::string> SplitArgList(std::string_view text) {
    std::vector<std::string> pieces;
    TlumxLexer lexer;
    lexer.SetText(text);
    std::size_t start = 0;
    for (; lexer.TokenType() != tkEnd; lexer.Next()) {
        if (lexer.TokenType() != tkComma)
            continue;
        pieces.emplace_back(TrimBlanks(text.substr(start, TokenBegin(lexer) - start)));
        start = TokenFinish(lexer);
    }
    // The last piece has no comma after it, so it is added outside the loop; "a," thus ends with
    // an empty piece.
    pieces.emplace_back(TrimBlanks(text.substr(start)));
    return pieces;
}

std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> parts;
    if (TrimBlanks(text).empty())
        return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // With no comma left, npos - start still exceeds the remaining length and substr takes
        // everything to the end. "a,,b" gives three parts, the middle one empty.
        parts.emplace_back(TrimBlanks(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

int ReadIntDef(std::string_view text, int fallback) {
    return ParseInteger<int>(TrimBlanks(text)).value_or(fallback);
}

int RoundToInt(double x) {
    if (std::isnan(x))
        return 0;
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range tests follow so
    // that the cast gets a value that fits.
    x = std::nearbyint(x);
    if (x <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (x >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}

bool IsValidVariableName(std::string_view name) {
    // A caller that needs an actual name must test for the empty one itself.
    if (name.empty())
        return true;
    if (!IsNameStart(name.front()))
        return false;
    for (char c : name.substr(1))
        if (!IsNameChar(c) && c != ' ')
            return false;
    return true;
}

} // namespace lumbrix
