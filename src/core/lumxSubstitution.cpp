#include "core/lumxSubstitution.h"

#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxExpr.h"
#include "core/lumxTargets.h"

#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

enum class TForm { Number, String, Character };

// Whether the character at `pos` stands between double quotes of the text.
bool InsideQuotes(std::string_view text, std::size_t pos) {
    bool quoted = false;
    for (std::size_t i = 0; i < pos; ++i)
        if (text[i] == '"')
            quoted = !quoted;
    return quoted;
}

class TSubstitution {
public:
    explicit TSubstitution(TLUMXContext& context) : context_(context), evaluator_(context) {}

    void Run(std::string_view text, std::string& out, int nesting) {
        if (nesting > kMaxSubstitutionNesting)
            throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность подстановок"_cp));
        std::size_t pos = 0;
        for (;;) {
            const std::size_t hash = text.find('#', pos);
            if (hash == std::string_view::npos) {
                out.append(text.substr(pos));
                return;
            }
            out.append(text.substr(pos, hash - pos));
            std::size_t i = hash + 1;
            TForm form = TForm::Number;
            if (i < text.size() && text[i] == '#') {
                form = TForm::Character;
                ++i;
            } else if (i < text.size() && text[i] == '%') {
                form = TForm::String;
                ++i;
            }
            const std::size_t inner_start = i;
            int level = 0;
            bool closed = true;
            for (;; ++i) {
                if (i >= text.size()) {
                    closed = false;
                    break;
                }
                if (text[i] == '#') {
                    ++level;
                } else if (text[i] == '$') {
                    if (level == 0)
                        break;
                    --level;
                }
            }
            if (!closed) {
                // A "#" inside a string literal that no "$" closes is text,
                // as in a colour written "#000".
                if (!InsideQuotes(text, hash))
                    throw ELUMXRunTimeError(std::string("Подстановка не закрыта"_cp));
                out += '#';
                pos = hash + 1;
                continue;
            }
            std::string_view inner = text.substr(inner_start, i - inner_start);
            std::string expanded;
            if (inner.find('#') != std::string_view::npos) {
                Run(inner, expanded, nesting + 1);
                inner = expanded;
            }
            Write(form, inner, out);
            pos = i + 1;
        }
    }

private:
    void Write(TForm form, std::string_view inner, std::string& out) {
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
            if (value.IsString() && context_.Code().Dialect().StringSubstitution())
                out += value.AsText();
            else
                out += context_.FormatNumber(value.AsNumber());
            break;
        case TForm::String:
            out += value.AsText();
            break;
        case TForm::Character: {
            const double code = std::nearbyint(value.AsNumber());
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

} // namespace

bool SubstituteText(TLUMXContext& context, std::string_view text, std::string& out) {
    if (text.find('#') == std::string_view::npos)
        return false;
    std::string result;
    TSubstitution(context).Run(text, result, 0);
    out = std::move(result);
    return true;
}

} // namespace lumbrix
