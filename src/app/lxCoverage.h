#pragma once
// "lumbrix --text --walk STEPS --seeds A-B --coverage QUEST": walks the quest
// once with each seed and measures what the walks reached together: the
// share of its locations entered and of its choice buttons (BTN statements)
// chosen, and the locations never entered, those the linter finds no path
// to listed apart.

#include "core/lumxDialect.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

struct TlxCoverageOptions {
    std::uint64_t Steps = 0;
    std::uint32_t FirstSeed = 1;
    std::uint32_t LastSeed = 1;
    std::uint64_t StatementLimit = 0; // 0: the player's default
    bool Debug = false;
    std::optional<TLUMXDialect> Dialect;
};

struct TlxCoverage {
    int Walks = 0;
    int Locations = 0;
    int LocationsReached = 0;
    int Buttons = 0;
    int ButtonsChosen = 0;
    // Locations never entered, as "name (file строка N)" in UTF-8, in code
    // order: those a path leads to, and those the linter finds none to.
    std::vector<std::string> NeverReached;
    std::vector<std::string> Unreachable;
};

// Walks the quest once per seed; each walk's summary line goes to `out`,
// quest errors of debug mode to `err`. Save slots lie in a scratch folder
// for the run. The quest must load (ElxQuestFileError otherwise).
TlxCoverage MeasureCoverage(const std::filesystem::path& quest, const TlxCoverageOptions& options,
                            std::ostream& out, std::ostream& err);

// The figures and the lists, as lines of the front end's own.
void WriteCoverage(const TlxCoverage& coverage, const TlxCoverageOptions& options,
                   std::ostream& out);

} // namespace lumbrix
