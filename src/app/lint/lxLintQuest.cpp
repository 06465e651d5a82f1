#include "app/lint/lxLintQuest.h"

#include "app/lint/lxLintExpressions.h"
#include "app/lint/lxLintText.h"
#include "core/lumxErrors.h"
#include "core/lumxEvalNodes.h"
#include "core/lumxTargets.h"

#include <algorithm>
#include <charconv>
#include <deque>

namespace lumbrix {
namespace {

std::string_view LabelText(const TLUMXCode& code, int line) {
    return TrimBlanks(TrimLeftBlanks(code.Line(line)).substr(1));
}

// A target that is all substitution leads where the quest's literals naming
// labels say, as long as it reads a variable that only literals are written
// to; one made from a computed value, or from an expression, may lead to any
// location.
bool LeadsAnywhere(const TlxLintFacts& facts, std::string_view target) {
    // Inner substitutions go first, so the outer one spans the whole target:
    // "#" and a form mark, the variable's name, "$".
    if (target.size() < 3 || target.front() != '#' || target.back() != '$')
        return true;
    std::string_view name = target.substr(1, target.size() - 2);
    if (name.front() == '%' || name.front() == '#')
        name.remove_prefix(1);
    name = TrimBlanks(name);
    // A name built by substitution is computed when any name it may come
    // out as is.
    const std::string pattern = TlxLintExpressions::TypedPattern(name);
    std::string plain = pattern;
    std::replace(plain.begin(), plain.end(), '*', 'x');
    std::replace(plain.begin(), plain.end(), '#', 'x');
    return !IsValidVariableName(plain) || facts.ComputedWrites.MayCover(pattern);
}

} // namespace

bool IsEntryLabel(std::string_view name) {
    return cp1251::StartsWithNoCase(name, "use_") || cp1251::StartsWithNoCase(name, "inv_") ||
           cp1251::EqualNoCase(name, "common") || cp1251::StartsWithNoCase(name, "common_");
}

int RegionLabel(const TLUMXCode& code, const TlxLintRegion& region) {
    if (region.LabelLine < 0)
        return -1;
    const int label = code.LabelIndex(LabelText(code, region.LabelLine));
    return label >= 0 && code.LabelLine(label) == region.LabelLine ? label : -1;
}

std::vector<bool> ReachedRegions(const TlxLintScope& scope) {
    const TLUMXCode& code = scope.Code;
    const std::vector<TlxLintRegion>& regions = scope.Facts.Regions;
    std::vector<std::size_t> region_of_label(static_cast<std::size_t>(code.LabelCount()));
    for (std::size_t r = 1; r < regions.size(); ++r)
        if (const int label = RegionLabel(code, regions[r]); label >= 0)
            region_of_label[static_cast<std::size_t>(label)] = r;

    std::vector<bool> reached(regions.size(), false);
    std::deque<std::size_t> queue;
    auto reach = [&](std::size_t r) {
        if (r < regions.size() && !reached[r]) {
            reached[r] = true;
            queue.push_back(r);
        }
    };
    reach(0);
    reach(1); // the first location
    for (std::size_t r = 1; r < regions.size(); ++r)
        if (IsEntryLabel(LabelText(code, regions[r].LabelLine)))
            reach(r);
    while (!queue.empty()) {
        const std::size_t r = queue.front();
        queue.pop_front();
        const TlxLintRegion& region = regions[r];
        if (std::any_of(
                region.WholeSubstitutions.begin(), region.WholeSubstitutions.end(),
                [&](const std::string& target) { return LeadsAnywhere(scope.Facts, target); }))
            for (std::size_t other = 1; other < regions.size(); ++other)
                reach(other);
        for (int label : region.Targets)
            reach(region_of_label[static_cast<std::size_t>(label)]);
        for (const std::string& pattern : region.TargetPatterns)
            for (int label = 0; label < code.LabelCount(); ++label)
                if (WildcardMatch(code.LabelName(label), pattern))
                    reach(region_of_label[static_cast<std::size_t>(label)]);
        if (region.FallsThrough)
            reach(r + 1);
    }
    return reached;
}

void CheckReach(TlxLintScope& scope) {
    const TLUMXCode& code = scope.Code;
    const std::vector<TlxLintRegion>& regions = scope.Facts.Regions;
    const std::vector<bool> reached = ReachedRegions(scope);
    for (std::size_t r = 1; r < regions.size(); ++r) {
        const int line = regions[r].LabelLine;
        const std::string_view name = LabelText(code, line);
        const int label = code.LabelIndex(name);
        const int first = label >= 0 ? code.LabelLine(label) : line;
        if (first != line)
            scope.Report.Warning(line, "Метка " + Quoted(name) + " уже есть (" +
                                           Utf8(code.LineLocation(first)) +
                                           "): переходы ведут туда, а не сюда");
        else if (!reached[r])
            scope.Report.Warning(line, "Локация " + Quoted(name) +
                                           " недостижима: к ней не ведут ни переходы, ни "
                                           "кнопки, ни ссылки");
    }
}

void CheckUseLabels(TlxLintScope& scope) {
    const TLUMXCode& code = scope.Code;
    const TlxLintNameSet& items = scope.Facts.Items;
    // A "use_" label that statements lead to serves as a location too.
    std::vector<bool> targeted(static_cast<std::size_t>(code.LabelCount()), false);
    for (const TlxLintRegion& region : scope.Facts.Regions) {
        for (int label : region.Targets)
            targeted[static_cast<std::size_t>(label)] = true;
        for (const std::string& pattern : region.TargetPatterns)
            for (const TLUMXCode::UseLabel& use : code.UseLabels())
                if (WildcardMatch(code.LabelName(use.LabelIndex), pattern))
                    targeted[static_cast<std::size_t>(use.LabelIndex)] = true;
    }
    for (const TLUMXCode::UseLabel& use : code.UseLabels()) {
        const std::string_view name = use.Name;
        // "use_inv" entries stand in the inventory menu whatever it holds.
        if (cp1251::EqualNoCase(name, "inv") || cp1251::StartsWithNoCase(name, "inv_") ||
            targeted[static_cast<std::size_t>(use.LabelIndex)])
            continue;
        // The entry belongs to the item its name begins with, up to any "_".
        bool added = items.Covers(name);
        for (std::size_t i = name.find('_'); !added && i != std::string_view::npos;
             i = name.find('_', i + 1))
            added = items.Covers(name.substr(0, i));
        if (!added)
            scope.Report.Warning(code.LabelLine(use.LabelIndex),
                                 "Предмет для метки " + Quoted(code.LabelName(use.LabelIndex)) +
                                     " квест нигде не кладёт в инвентарь");
    }
}

namespace {

// "label_N": the N-th parameter of a location, written when a target passes
// at least N parameters to it.
bool IsPassedParameter(const TlxLintScope& scope, std::string_view name) {
    const std::size_t bar = name.rfind('_');
    if (bar == std::string_view::npos || bar + 1 == name.size())
        return false;
    std::size_t n = 0;
    const std::string_view digits = name.substr(bar + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n == 0)
        return false;
    const int label = scope.Code.LabelIndex(name.substr(0, bar));
    if (label < 0)
        return false;
    if (scope.Facts.DynamicParameters)
        return true;
    const auto it = scope.Facts.ParameterCounts.find(label);
    return it != scope.Facts.ParameterCounts.end() && it->second >= n;
}

bool Arrives(const TLUMXCode& code, const TlxLintArrivals& arrivals, int label) {
    return arrivals.Anywhere ||
           std::find(arrivals.Labels.begin(), arrivals.Labels.end(), label) !=
               arrivals.Labels.end() ||
           std::any_of(
               arrivals.Patterns.begin(), arrivals.Patterns.end(),
               [&](const std::string& p) { return WildcardMatch(code.LabelName(label), p); });
}

// A read of "count_<label>" that nothing ever raises: the player counts a
// visit when a button, a link or a menu entry leads there, and when a GOTO
// does in the dialects that count those (or once the quest sets
// "dosurq_count", when PROC does too). True when the read was judged here.
bool CheckVisitCounter(TlxLintScope& scope, const TlxLintNameSet::TSighting& read) {
    const std::string_view name = read.Name;
    constexpr std::string_view kPrefix = "count_";
    if (!cp1251::StartsWithNoCase(name, kPrefix))
        return false;
    const TlxLintFacts& facts = scope.Facts;
    const int label = scope.Code.LabelIndex(name.substr(kPrefix.size()));
    if (label < 0 || facts.Writes.Covers(name))
        return true;
    const bool every_jump = facts.Writes.Covers("dosurq_count");
    const bool jumps = every_jump || scope.Code.Dialect().GotoCountsVisit();
    if (Arrives(scope.Code, facts.Choices, label) ||
        (jumps && Arrives(scope.Code, facts.Jumps, label)) ||
        (every_jump && Arrives(scope.Code, facts.Calls, label)))
        return true;
    const char* counting = every_jump ? "кнопки, ссылки, пункты меню, GOTO и PROC"
                           : jumps ? "кнопки, ссылки, пункты меню и GOTO"
                                   : "кнопки, ссылки и пункты меню";
    scope.Report.Warning(read.LineIndex,
                         "Переменная " + Quoted(name) + " всегда 0: посещения локации " +
                             Quoted(scope.Code.LabelName(label)) + " считают только " + counting +
                             ", а они к ней не ведут");
    return true;
}

} // namespace

void CheckVariables(TlxLintScope& scope) {
    const TlxLintFacts& facts = scope.Facts;
    for (const auto& [key, read] : facts.Reads.Names()) {
        const std::string& name = read.Name;
        if (CheckVisitCounter(scope, read))
            continue;
        if (scope.Language.IsSystemVariable(name) || facts.Writes.Covers(name) ||
            facts.Items.Covers(name) || IsPassedParameter(scope, name))
            continue;
        std::string message =
            "Переменная " + Quoted(name) + " читается, но нигде не получает значения";
        // Other players count visits in a variable named as the location.
        if (const int label = scope.Code.LabelIndex(name); label >= 0)
            message +=
                " (посещения локации считает " + Quoted(scope.Code.CountVarName(label)) + ")";
        scope.Report.Hint(read.LineIndex, std::move(message));
    }
    for (const auto& [key, write] : facts.Writes.Names()) {
        const std::string& name = write.Name;
        if (scope.Language.IsSystemVariable(name) || facts.Reads.Covers(name) ||
            facts.LooseReads.Covers(name))
            continue;
        scope.Report.Hint(write.LineIndex, "Переменная " + Quoted(name) +
                                               " получает значение, но нигде не читается");
    }
}

} // namespace lumbrix
