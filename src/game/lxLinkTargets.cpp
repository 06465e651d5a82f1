#include "game/lxLinkTargets.h"

#include "core/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxLexer.h"

#include <memory>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void BadTarget() {
    throw ELUMXRunTimeError(std::string("Ошибка в описании целевой локации"_cp));
}

std::string Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

TlxActionTarget ParseActionTarget(std::string_view text) {
    TlxActionTarget target;
    TlumxLexer lexer;
    lexer.QuotedStrings = true;
    lexer.SpacedNames = true;
    lexer.SetText(text);
    const std::string& source = lexer.Text();

    std::size_t name_end = source.size();
    std::size_t piece_start = 0;
    int depth = 0;
    bool had_group = false;
    for (; lexer.TokenType() != tkEnd; lexer.Next()) {
        const auto start = static_cast<std::size_t>(lexer.TokenStart() - 1);
        const auto end = static_cast<std::size_t>(lexer.TokenEnd() - 1);
        if (lexer.TokenType() == tkOpen) {
            if (depth == 0) {
                if (had_group)
                    BadTarget();
                had_group = true;
                name_end = start;
                piece_start = end;
            }
            ++depth;
        } else if (lexer.TokenType() == tkClose && depth > 0) {
            if (--depth == 0)
                target.Params.push_back(source.substr(piece_start, start - piece_start));
        } else if (lexer.TokenType() == tkComma) {
            if (depth == 0) {
                if (!had_group)
                    name_end = start;
                target.HasCaption = true;
                target.Caption = Trim(std::string_view(source).substr(end));
                break;
            }
            if (depth > 1)
                BadTarget();
            target.Params.push_back(source.substr(piece_start, start - piece_start));
            piece_start = end;
        }
    }
    if (depth > 0)
        BadTarget();

    target.Name = Trim(std::string_view(source).substr(0, name_end));
    if (!target.Name.empty() && (target.Name.front() == '!' || target.Name.front() == '%')) {
        target.Kind = target.Name.front() == '!' ? akLocal : akMenu;
        target.Name = Trim(std::string_view(target.Name).substr(1));
    }
    return target;
}

std::string RegisterLinkAction(TLUMXContext& context, const std::string& target,
                               TLUMXActionTable* table) {
    TlxActionTarget parsed;
    try {
        parsed = ParseActionTarget(target);
    } catch (const ELUMXRunTimeError&) {
        return {};
    }
    const int label = context.Code().LabelIndex(parsed.Name);
    if (label < 0)
        return {};
    return context.AddAction(
        std::make_shared<TLUMXActionData>(label, parsed.Kind, parsed.Params), table);
}

} // namespace lumbrix
