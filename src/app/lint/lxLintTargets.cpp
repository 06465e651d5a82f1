/*
 * Works out where jumps, calls, buttons and links lead. A resolved target is noted in the current
 * region's target list, as an edge with its caption, and in the quest-wide arrivals for its kind
 * of use; names built by substitution are noted as patterns instead. Where the dialect allows code
 * as a target, a button or link is first tried as a label, then as code or a menu, and only then
 * handled as an ordinary target. Code goes back to the statement checker through check_code_, so
 * edges and facts from it land in the same region.
 */
#include "app/lint/lxLintTargets.h"

#include "app/lint/lxLintText.h"
#include "core/lumxDialect.h"
#include "core/lumxErrors.h"
#include "core/lumxTargets.h"
#include "gui/lxLinkParser.h"

#include <algorithm>
#include <optional>
#include <utility>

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

// Why a button's or link's target that names no label may still be right:
// it is written as another player's dialect means it.
std::string DialectNote(const TLUMXDialect& dialect, TlxLintTargetUse use, std::string_view text) {
    // Only buttons and links get a note, and only when the quest's own dialect would not run code
    // in them.
    if (dialect.CodeTargets() || (use != TlxLintTargetUse::Button && use != TlxLintTargetUse::Link))
        return {};
    // CheckLinks cuts a link at its first bar, so a bar still present here is the second one. This
    // is tested before the general look for code to give the more exact note.
    if (use == TlxLintTargetUse::Link && text.find('|') != std::string_view::npos)
        return " (меню действий в ссылке с двумя чертами есть только в диалекте urqw)";
    if (LooksLikeCode(text))
        return " (код вместо метки в кнопках и ссылках выполняет только диалект urqw)";
    return {};
}

const std::string kBadTarget = "Ошибка в описании целевой локации";

} // namespace

// Records come before judgments: the region's target and the edge are stored first, and a mistake
// found afterwards ends the check without taking them back. Arrivals and parameter counts are
// stored only for targets that pass.
void TlxLintTargets::Check(std::string_view text, TlxLintTargetUse use, int line,
                           std::string_view caption) {
    const TLUMXCode& code = scope_.Code;
    // "proc name()" going to a label written "name()".
    if ((use == TlxLintTargetUse::Goto || use == TlxLintTargetUse::Proc) &&
        code.Dialect().ParenthesisedLabels() &&
        TrimBlanks(text).find('(') != std::string_view::npos)
        if (const int exact = code.LabelIndex(TrimBlanks(text)); exact >= 0) {
            // The whole text matched a label, so its brackets are part of the name and no
            // parameters are counted. ParseTarget is not asked.
            Arrive(exact, use, akPlain);
            AddEdge(use, akPlain, exact, TrimBlanks(text), false, caption, line);
            return;
        }

    // This looks at the whole text, while `named` below looks at the name alone: "shop(#n$)" is
    // dynamic, yet its label can still be looked up.
    const bool dynamic = text.find('#') != std::string_view::npos;
    TlumxTarget target;
    try {
        target = ParseTarget(text);
    } catch (const ELUMXRunTimeError&) {
        // Substitutions may hold the commas and brackets that upset the
        // reading of the raw text.
        if (dynamic) {
            // Parameters are assumed, since the text could not be read well enough to rule them
            // out.
            Unchecked(TrimBlanks(text), true, use, akPlain, line);
            AddEdge(use, akPlain, -1, TrimBlanks(text), true, caption, line);
        } else
            scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    // A named location counts as led to even when the target is ill-formed:
    // the one mistake is reported, not a second one that follows from it.
    const bool named = target.Name.find('#') == std::string::npos;
    const int label = named ? code.LabelIndex(target.Name) : -1;
    // The label goes into the region's targets here, which is why the end of the method adds only
    // the arrival and does not call Arrive.
    if (label >= 0 && scope_.Region)
        scope_.Region->Targets.push_back(label);
    // A button without a caption is shown under its target's name; for other uses the caller
    // supplies the caption.
    const std::string shown =
        use == TlxLintTargetUse::Button
            ? std::string(TrimBlanks(target.Caption.empty() ? target.Name : target.Caption))
            : std::string(caption);
    // No edge is made for a target with neither a label nor a name, or for a proc that names one
    // of the language's procedures. A missing label still gets an edge, with -1 as its label. A
    // label wins over a procedure of the same name.
    if (label >= 0 || !named ||
        !(target.Name.empty() || (use == TlxLintTargetUse::Proc &&
                                  scope_.Language.IsProcedure(target.Name, target.Params.size()))))
        AddEdge(use, target.Kind, label, target.Name, !named, shown, line);
    // Jumps and calls take no caption and no special kind, so "goto shop, Buy" is an error even if
    // "shop" exists.
    if ((use == TlxLintTargetUse::Goto || use == TlxLintTargetUse::Proc) &&
        (target.HasCaption || target.Kind != akPlain)) {
        scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    if (use == TlxLintTargetUse::Button && target.Name.empty() && !dynamic) {
        scope_.Report.Error(line, kBadTarget + " " + Quoted(TrimBlanks(text)));
        return;
    }
    // Parameters are checked before the label is judged, so mistakes in them are reported even
    // when the label is missing.
    for (const std::string& param : target.Params)
        expressions_.CheckExpression(param, line);
    if (!named) {
        Unchecked(target.Name, !target.Params.empty(), use, target.Kind, line);
        return;
    }
    if (label < 0) {
        // The number of parameters is part of the question, so a procedure's name with a count it
        // does not accept is reported as a missing label.
        if (use == TlxLintTargetUse::Proc &&
            scope_.Language.IsProcedure(target.Name, target.Params.size()))
            return;
        scope_.Report.Error(line, MissingLabelMessage(use, target.Name) +
                                      DialectNote(code.Dialect(), use, target.Name));
        return;
    }
    if (TlxLintArrivals* arrivals = ArrivalsOf(use, target.Kind))
        arrivals->Labels.push_back(label);
    if (target.Params.empty())
        return;
    const std::string& label_name = code.LabelName(label);
    // The name as the label has it is tested, not the target's spelling. The same location may
    // still be entered without parameters.
    if (!IsValidVariableName(label_name)) {
        scope_.Report.Error(line, "Локация с именем " + Quoted(label_name) +
                                      " не может быть использована для передачи параметров");
        return;
    }
    // Keeps the largest number of parameters passed to the label: after uses with 1, 3 and 2 the
    // value is 3.
    std::size_t& most = scope_.Facts.ParameterCounts[label];
    most = std::max(most, target.Params.size());
}

void TlxLintTargets::CheckButton(std::string_view argument, int line) {
    if (scope_.Code.Dialect().CodeTargets()) {
        // A target that names a location is an ordinary button; any other
        // may be code, up to the caption's comma.
        bool names_label = false;
        // A failure to parse is ignored here because the text may be code. If it is not, Check
        // parses it again and reports the mistake.
        try {
            names_label = scope_.Code.LabelIndex(ParseTarget(argument).Name) >= 0;
        } catch (const ELUMXRunTimeError&) {
        }
        if (!names_label && CheckCodeTarget(SplitButtonCaption(argument).first, false, line))
            return;
    }
    Check(argument, TlxLintTargetUse::Button, line);
}

void TlxLintTargets::CheckLinks(std::string_view text, int line) {
    // Each search starts right behind the previous match; a match of length zero ends the loop.
    for (TmoxLinkMatch match = FindLinkMarkup(text); match.Length != 0;
         match = FindLinkMarkup(text, match.Start + match.Length)) {
        const std::size_t bar = match.Inner.find('|');
        // "Go|shop" gives the caption "Go" and the target "shop"; without a bar the text serves as
        // both. Further bars stay in the target, where a menu may be found.
        const std::string_view target =
            bar == std::string_view::npos ? TrimBlanks(match.Inner) : match.Inner.substr(bar + 1);
        const std::string_view link_text =
            bar == std::string_view::npos ? target : TrimBlanks(match.Inner.substr(0, bar));
        if (scope_.Code.Dialect().CodeTargets()) {
            bool names_label = false;
            try {
                names_label = scope_.Code.LabelIndex(ParseTarget(target).Name) >= 0;
            } catch (const ELUMXRunTimeError&) {
            }
            if (!names_label && CheckCodeTarget(target, true, line))
                continue;
        }
        Check(target, TlxLintTargetUse::Link, line, link_text);
    }
}

// Returns true when the target was handled as code or a menu, and false when the caller should
// treat it as an ordinary target. The test for empty parameters also guarantees CheckMenuEntries
// its first entry.
bool TlxLintTargets::CheckCodeTarget(std::string_view target, bool allow_menu, int line) {
    const TLUMXActionPtr action = CodeTargetAction(target, allow_menu);
    if (!action || action->Params().empty())
        return false;
    if (action->Kind() == akActionList) {
        std::vector<std::string> entries;
        for (const TLUMXActionParam& param : action->Params())
            entries.push_back(param.Text);
        CheckMenuEntries(entries, line);
        return true;
    }
    check_code_(action->Params().front().Text, line);
    return true;
}

// With the prefix "door_" and the entries "open" and "close", the labels looked up are "door_open"
// and "door_close". The edge's caption is the entry without the prefix.
void TlxLintTargets::CheckMenuEntries(const std::vector<std::string>& entries, int line) {
    // The first entry is the prefix of every action's label.
    const std::string& prefix = entries.front();
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string name = prefix + entries[i];
        const bool computed = name.find('#') != std::string::npos;
        const int label = computed ? -1 : scope_.Code.LabelIndex(name);
        AddEdge(TlxLintTargetUse::Link, akPlain, label, name, computed, entries[i], line);
        if (computed) {
            Unchecked(name, false, TlxLintTargetUse::Link, akPlain, line);
            continue;
        }
        if (label < 0) {
            scope_.Report.Error(line,
                                "Пункт меню ссылки ведёт на несуществующую метку " + Quoted(name));
            continue;
        }
        Arrive(label, TlxLintTargetUse::Link, akPlain);
    }
}

void TlxLintTargets::Arrive(int label, TlxLintTargetUse use, std::uint8_t kind) {
    if (scope_.Region)
        scope_.Region->Targets.push_back(label);
    if (TlxLintArrivals* arrivals = ArrivalsOf(use, kind))
        arrivals->Labels.push_back(label);
}

void TlxLintTargets::AddEdge(TlxLintTargetUse use, std::uint8_t kind, int label,
                             std::string_view target, bool computed, std::string_view caption,
                             int line) {
    if (!scope_.Region)
        return;
    // The value of `use` is the index, so this order must match the order of the TlxLintTargetUse
    // enumerators.
    static constexpr TlxLintEdgeKind kKinds[] = {TlxLintEdgeKind::Goto, TlxLintEdgeKind::Proc,
                                                 TlxLintEdgeKind::Button, TlxLintEdgeKind::Link};
    TlxLintEdge edge;
    edge.Kind = kKinds[static_cast<std::size_t>(use)];
    // Both a missing label and a computed name come with -1; Computed tells them apart.
    edge.Label = label;
    edge.Computed = computed;
    edge.Menu = kind == akMenu;
    edge.Local = kind == akLocal;
    edge.Target = TrimBlanks(target);
    edge.Caption = TrimBlanks(caption);
    edge.Line = line;
    scope_.Region->Edges.push_back(std::move(edge));
}

void TlxLintTargets::Unchecked(std::string_view name, bool has_params, TlxLintTargetUse use,
                               std::uint8_t kind, int line) {
    scope_.Report.Hint(line, "Цель не проверена: она строится подстановкой " + Quoted(name));
    std::string pattern = TlxLintExpressions::Pattern(name);
    if (TlxLintArrivals* arrivals = ArrivalsOf(use, kind)) {
        // A pattern of "*" alone fits any label, so it is kept as a flag for the arrivals and as
        // the raw text for the region. Something like "room_*" joins the pattern lists. The
        // arrivals take a copy because the region moves the string out afterwards.
        if (pattern == "*")
            arrivals->Anywhere = true;
        else
            arrivals->Patterns.push_back(pattern);
    }
    if (scope_.Region) {
        if (pattern == "*")
            scope_.Region->WholeSubstitutions.emplace_back(TrimBlanks(name));
        else
            scope_.Region->TargetPatterns.push_back(std::move(pattern));
    }
    if (has_params)
        scope_.Facts.DynamicParameters = true;
}

// Buttons and links of any kind but akPlain have no arrivals list, so callers must test for null.
TlxLintArrivals* TlxLintTargets::ArrivalsOf(TlxLintTargetUse use, std::uint8_t kind) const {
    switch (use) {
    case TlxLintTargetUse::Goto:
        return &scope_.Facts.Jumps;
    case TlxLintTargetUse::Proc:
        return &scope_.Facts.Calls;
    case TlxLintTargetUse::Button:
    case TlxLintTargetUse::Link:
        return kind == akPlain ? &scope_.Facts.Choices : nullptr;
    }
    return nullptr;
}

} // namespace lumbrix
