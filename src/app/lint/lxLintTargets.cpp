#include "app/lint/lxLintTargets.h"

#include "app/lint/lxLintText.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"
#include "gui/lxLinkParser.h"

#include <algorithm>

namespace lumbrix {
namespace {

std::string MissingLabelMessage(TlxLintTargetUse use, std::string_view name) {
    switch (use) {
    case TlxLintTargetUse::Goto:
    case TlxLintTargetUse::Proc:
        return "Переход на несуществующую метку " + Quoted(name);
    case TlxLintTargetUse::Button:
        return "Кнопка ведёт на несуществующую метку " + Quoted(name);
    case TlxLintTargetUse::Link:
        return "Ссылка ведёт на несуществующую метку " + Quoted(name);
    }
    return {};
}

const std::string kBadTarget = "Ошибка в описании целевой локации";

} // namespace

void TlxLintTargets::Check(std::string_view text, TlxLintTargetUse use, int line) {
    const bool dynamic = text.find('#') != std::string_view::npos;
    TlumxTarget target;
    try {
        target = ParseTarget(text);
    } catch (const ELUMXRunTimeError&) {
        // Substitutions may hold the commas and brackets that upset the
        // reading of the raw text.
        if (dynamic)
            Unchecked(TrimBlanks(text), true, line);
        else
            scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    // A named location counts as led to even when the target is ill-formed:
    // the one mistake is reported, not a second one that follows from it.
    const bool named = target.Name.find('#') == std::string::npos;
    const int label = named ? scope_.Code.LabelIndex(target.Name) : -1;
    if (label >= 0 && scope_.Region)
        scope_.Region->Targets.push_back(label);
    if ((use == TlxLintTargetUse::Goto || use == TlxLintTargetUse::Proc) &&
        (target.HasCaption || target.Kind != akPlain)) {
        scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    if (use == TlxLintTargetUse::Button && target.Name.empty() && !dynamic) {
        scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    for (const std::string& param : target.Params)
        expressions_.CheckExpression(param, line);
    if (!named) {
        Unchecked(target.Name, !target.Params.empty(), line);
        return;
    }
    if (label < 0) {
        if (use == TlxLintTargetUse::Proc &&
            scope_.Language.IsProcedure(target.Name, target.Params.size()))
            return;
        scope_.Report.Error(line, MissingLabelMessage(use, target.Name));
        return;
    }
    if (target.Params.empty())
        return;
    const std::string& label_name = scope_.Code.LabelName(label);
    if (!IsValidVariableName(label_name)) {
        scope_.Report.Error(line, "Локация с именем " + Quoted(label_name) +
                                      " не может быть использована для передачи параметров");
        return;
    }
    std::size_t& most = scope_.Facts.ParameterCounts[label];
    most = std::max(most, target.Params.size());
}

void TlxLintTargets::CheckLinks(std::string_view text, int line) {
    for (TmoxLinkMatch match = FindLinkMarkup(text); match.Length != 0;
         match = FindLinkMarkup(text, match.Start + match.Length)) {
        const std::size_t bar = match.Inner.find('|');
        Check(bar == std::string_view::npos ? TrimBlanks(match.Inner) : match.Inner.substr(bar + 1),
              TlxLintTargetUse::Link, line);
    }
}

void TlxLintTargets::Unchecked(std::string_view name, bool has_params, int line) {
    scope_.Report.Hint(line, "Цель не проверена: она строится подстановкой " + Quoted(name));
    if (std::string pattern = TlxLintExpressions::Pattern(name); scope_.Region && pattern != "*")
        scope_.Region->TargetPatterns.push_back(std::move(pattern));
    if (has_params)
        scope_.Facts.DynamicParameters = true;
}

} // namespace lumbrix
