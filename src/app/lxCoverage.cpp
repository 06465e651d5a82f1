/*
 * Walks the quest once per seed in one host, while one TReach gathers the lines read and the
 * buttons chosen over the whole run, then compares them with the regions and button edges of the
 * linter's analysis. Buttons are matched in two steps: ButtonAdded remembers the BTN line of a
 * key, and Chosen later turns that key into a pair of line and label. Measure comes after the last
 * walk and needs the code the host still holds.
 */
#include "app/lxCoverage.h"

#include "app/lint/lxLint.h"
#include "app/lint/lxLintQuest.h"
#include "app/lxScratchFolder.h"
#include "app/lxTextFrontEnd.h"
#include "app/lxWalk.h"
#include "base/cp1251.h"
#include "core/lumxInterp.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <utility>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// What the walks reached: the lines read, and the buttons chosen by the line
// of their BTN statement and the label they led to.
class TReach : public ILUMXRunObserver {
public:
    void LineRead(int line_index) override { lines_.insert(line_index); }
    void ButtonAdded(const std::string& key, int line_index) override {
        // A key added again takes the line of the newest BTN, so a choice is credited to the
        // statement that added the button last.
        button_lines_[key] = line_index;
    }

    // Looks the action up in the current context, so it counts on the action still being there
    // when the walk reports the choice. A key whose action is not found is recorded with label -1.
    void Chosen(TlxQuestHost& host, const std::string& key) {
        const auto it = button_lines_.find(key);
        if (it == button_lines_.end() || !host.Context())
            return;
        const TLUMXActionPtr action = host.Context()->FindAction(key);
        chosen_.emplace(it->second, action ? action->LabelIdx() : -1);
    }

    const std::set<int>& Lines() const { return lines_; }
    bool WasChosen(int line, int label, bool computed) const {
        if (!computed)
            return chosen_.contains({line, label});
        // For a computed target the label is not compared: a choice made at that line is enough.
        // As -1 sorts before label indexes from 0 up, the search lands on the line's first pair;
        // with {12, 3} chosen, {12, -1} finds it.
        const auto it = chosen_.lower_bound({line, -1});
        return it != chosen_.end() && it->first == line;
    }

private:
    std::set<int> lines_;
    std::map<std::string, int> button_lines_;
    std::set<std::pair<int, int>> chosen_;
};

// A whole of 0 gives 100.0% instead of a division by zero; 3 of 8 gives 37.5%.
std::string Percent(int part, int whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", whole > 0 ? 100.0 * part / whole : 100.0);
    return text;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Each Button edge counts as one button, including edges in regions the linter cannot reach, so
// these lower the share of buttons chosen.
void Measure(const TLUMXCode& code, const TReach& reach, TlxCoverage& coverage) {
    const TlxLintAnalysis analysis = AnalyseCode(code);
    const std::vector<TlxLintRegion>& regions = analysis.Facts.Regions;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const TlxLintEdge& edge : regions[r].Edges) {
            if (edge.Kind != TlxLintEdgeKind::Button)
                continue;
            ++coverage.Buttons;
            if (reach.WasChosen(edge.Line, edge.Label, edge.Computed))
                ++coverage.ButtonsChosen;
        }
        const int label = RegionLabel(code, regions[r]);
        // The first region and regions without a label are not locations, but their buttons have
        // been counted above.
        if (r == 0 || label < 0)
            continue;
        ++coverage.Locations;
        // A region runs from its label's line up to the next region's, which relies on the regions
        // being in line order. With labels at 10 and 25, a first line read of 24 counts as
        // reached, and 25 does not.
        const int first = regions[r].LabelLine;
        const int end = r + 1 < regions.size() ? regions[r + 1].LabelLine : code.LineCount();
        const auto read = reach.Lines().lower_bound(first);
        if (read != reach.Lines().end() && *read < end) {
            ++coverage.LocationsReached;
            continue;
        }
        const std::string shown =
            cp1251::ToUtf8(code.LabelName(label) + " (" + code.LineLocation(first) + ")");
        (analysis.Reached[r] ? coverage.NeverReached : coverage.Unreachable).push_back(shown);
    }
}

} // namespace

TlxCoverage MeasureCoverage(const fs::path& quest, const TlxCoverageOptions& options,
                            std::ostream& out, std::ostream& err) {
    TlxCoverage coverage;
    TReach reach;
    // Declared before the host, so it is destroyed after it.
    const TlxScratchFolder saves("coverage");
    // Has no buffer, so whatever the view writes to it is dropped.
    std::ostream discard(nullptr);
    TlxQuestHost host;
    host.SetDebugMode(options.Debug);
    host.SetDialect(options.Dialect);
    if (!saves.Path().empty())
        host.SetSaveFolder(saves.Path());
    host.Interpreter().SetRunObserver(&reach);
    TlxTextView view(host, discard, err);
    host.SetListener(&view);
    // The counter is 64 bits wide so that it can step past a LastSeed of 4294967295; a 32-bit one
    // would wrap to 0 and the loop would not end.
    for (std::uint64_t seed = options.FirstSeed; seed <= options.LastSeed; ++seed) {
        TlxWalkOptions walk;
        walk.Steps = options.Steps;
        walk.Seed = static_cast<std::uint32_t>(seed);
        if (options.StatementLimit > 0)
            walk.StatementLimit = options.StatementLimit;
        walk.OnButton = [&](const std::string& key) { reach.Chosen(host, key); };
        const TlxWalkResult result = TlxWalk(host, view, walk).Run(quest);
        out << kFrontEndMark << "Зерно " << seed << ". " << TlxWalk::Summary(result) << "\n";
        ++coverage.Walks;
    }
    host.Interpreter().SetRunObserver(nullptr);
    // Measured once for the walks together; without code the figures for locations and buttons
    // stay 0.
    if (host.Code())
        Measure(*host.Code(), reach, coverage);
    return coverage;
}

void WriteCoverage(const TlxCoverage& coverage, const TlxCoverageOptions& options,
                   std::ostream& out) {
    out << kFrontEndMark << "Покрытие: прогулок " << coverage.Walks << " (зёрна "
        << options.FirstSeed << "-" << options.LastSeed << "), локаций "
        << coverage.LocationsReached << " из " << coverage.Locations << " ("
        << Percent(coverage.LocationsReached, coverage.Locations) << "), кнопок "
        << coverage.ButtonsChosen << " из " << coverage.Buttons << " ("
        << Percent(coverage.ButtonsChosen, coverage.Buttons) << ")\n";
    if (!coverage.NeverReached.empty())
        out << kFrontEndMark << "Не достигнуты: " << Joined(coverage.NeverReached) << "\n";
    if (!coverage.Unreachable.empty())
        out << kFrontEndMark << "Недостижимы (к ним нет пути): " << Joined(coverage.Unreachable)
            << "\n";
}

} // namespace lumbrix
