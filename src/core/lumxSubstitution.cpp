/*
 * Replaces the marked parts of a text with the values of the expressions inside them.
 * FindSubstitution locates the next outermost mark, TSubstitution::Run copies the plain text
 * before it, expands marks nested in its inner text by calling itself, and Write evaluates the
 * result and appends it in the requested form. Inserted values are not searched for marks again.
 */
#include "core/lumxSubstitution.h"

#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxEvalNodes.h"
#include "core/lumxExpr.h"
#include "core/lumxTargets.h"

#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

using TForm = TlumxSubstitutionForm;

// Whether the character at `pos` stands between double quotes of the text.
bool InsideQuotes(std::string_view text, std::size_t pos) {
    bool quoted = false;
    for (std::size_t i = 0; i < pos; ++i)
        if (text[i] == '"')
            quoted = !quoted;
    return quoted;
}

// One evaluator serves all nesting levels. That works because a nested Run finishes before the
// outer level sets its own expression.
class TSubstitution {
public:
    explicit TSubstitution(TLUMXContext& context) : context_(context), evaluator_(context) {}

    void Run(std::string_view text, std::string& out, int nesting) {
        if (nesting > kMaxSubstitutionNesting)
            throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность подстановок"_cp));
        std::size_t pos = 0;
        while (const std::optional<TlumxSubstitutionSpan> span = FindSubstitution(text, pos)) {
            // The length is checked with the size the text would reach, before the copy is made.
            CheckStringLength(out.size() + (span->Start - pos));
            out.append(text.substr(pos, span->Start - pos));
            std::string_view inner = span->Inner;
            // `inner` may come to point into this string, so it has to live until Write returns.
            std::string expanded;
            if (inner.find('#') != std::string_view::npos) {
                // With i equal to 3, "#a#i$$" has the inner text "a#i$", which expands to "a3",
                // and then a3 is evaluated.
                Run(inner, expanded, nesting + 1);
                inner = expanded;
            }
            Write(span->Form, inner, out);
            pos = span->End;
        }
        CheckStringLength(out.size() + (text.size() - pos));
        out.append(text.substr(pos));
    }

private:
    void Write(TForm form, std::string_view inner, std::string& out) {
        // "#$" gives a space and "#/$" a line break, without evaluation. The other forms have no
        // such shorthand.
        if (form == TForm::Number && inner.empty()) {
            out += ' ';
            return;
        }
        if (form == TForm::Number && inner == "/") {
            out += "\r\n";
            return;
        }
        evaluator_.SetExpression(inner);
        const TLUMXValue value = evaluator_.Evaluate();
        switch (form) {
        case TForm::Number:
            // Without this dialect option a string value is converted to a number and formatted as
            // one.
            if (value.IsString() && context_.Code().Dialect().StringSubstitution()) {
                CheckStringLength(out.size() + value.AsText().size());
                out += value.AsText();
            } else
                out += context_.FormatNumber(value.AsNumber());
            break;
        case TForm::String:
            CheckStringLength(out.size() + value.AsText().size());
            out += value.AsText();
            break;
        case TForm::Character: {
            const double code = std::nearbyint(value.AsNumber());
            // The code wraps into 0..255: 321 gives 65 and -1 gives 255. Infinity and NaN become
            // 0, since converting them to int is undefined.
            const double low = std::isfinite(code) ? std::fmod(code, 256.0) : 0.0;
            out += static_cast<char>(
                static_cast<unsigned char>(static_cast<int>(low < 0 ? low + 256.0 : low)));
            break;
        }
        }
    }

    TLUMXContext& context_;
    TlumxExprEvaluator evaluator_;
};

// The substitution that starts at the "#" at `hash`; none when no "$" closes it.
std::optional<TlumxSubstitutionSpan> SubstitutionAt(std::string_view text, std::size_t hash) {
    TlumxSubstitutionSpan span;
    span.Start = hash;
    std::size_t i = hash + 1;
    if (i < text.size() && text[i] == '#') {
        span.Form = TForm::Character;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        span.Form = TForm::String;
        ++i;
    }
    const std::size_t inner_start = i;
    // Every further "#" opens a level and every "$" closes one; the "$" at
    // level 0 ends the substitution.
    int level = 0;
    // In "#a#i$$" the second "#" raises the level to 1, the first "$" lowers it to 0 and the
    // second "$" ends the span.
    for (;; ++i) {
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == '#') {
            ++level;
        } else if (text[i] == '$') {
            if (level == 0)
                break;
            --level;
        }
    }
    span.Inner = text.substr(inner_start, i - inner_start);
    span.End = i + 1;
    return span;
}

} // namespace

std::optional<TlumxSubstitutionSpan> FindSubstitution(std::string_view text, std::size_t from) {
    for (;;) {
        const std::size_t hash = text.find('#', from);
        if (hash == std::string_view::npos)
            return std::nullopt;
        if (std::optional<TlumxSubstitutionSpan> span = SubstitutionAt(text, hash))
            return span;
        // A "#" inside a string literal that no "$" closes is text, as in a
        // colour written "#000".
        if (!InsideQuotes(text, hash))
            throw ELUMXRunTimeError(std::string("Подстановка не закрыта"_cp));
        // In a text such as "#000" + "#x$", quotes included, the first "#" finds no "$" of its
        // own, and the search goes on to the second.
        from = hash + 1;
    }
}

bool SubstituteText(TLUMXContext& context, std::string_view text, std::string& out) {
    // False means there was no "#" and `out` is untouched, so the caller goes on with its own
    // text.
    if (text.find('#') == std::string_view::npos)
        return false;
    // The separate result keeps `out` unchanged when an expression throws, and lets `text` be a
    // view into `out`.
    std::string result;
    TSubstitution(context).Run(text, result, 0);
    out = std::move(result);
    return true;
}

} // namespace lumbrix
