#pragma once
// "lumbrix --lint QUEST": finds authors' mistakes from the source alone,
// before a reader stumbles on them: targets that name no label, expressions
// that do not parse, lines that are no statement, unclosed substitutions,
// IF without THEN, locations nothing leads to, variables only read or only
// written, "use_" labels for items never added. The quest is read in its
// dialect, as the player reads it: what is a comment, which statements and
// operators exist, what buttons and links may carry.

#include "app/lint/lxLintFacts.h"
#include "app/lint/lxLintReport.h"
#include "core/lumxDialect.h"
#include "game/lxQuestDialect.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

namespace lumbrix {

class TLUMXCode;

// What the linter learns of loaded code: its findings, what its statements
// name and lead to, and which of its regions a path reaches.
struct TlxLintAnalysis {
    TlxLintReport Report;
    TlxLintFacts Facts;
    std::vector<bool> Reached; // by region of Facts
};

// Reads loaded code in its dialect with the player's operators, system
// variables and procedures.
TlxLintAnalysis AnalyseCode(const TLUMXCode& code);

// The findings for loaded code.
TlxLintReport LintCode(const TLUMXCode& code);

// Loads the quest whose main file is `quest` as the player does, in the
// dialect `forced` or else the one its manifest names. A quest that cannot be
// loaded gets its message and the failing file's name on `err` and gives
// false. `missing` receives an error for each included file that is missing.
bool LoadQuestForLint(const std::filesystem::path& quest, std::optional<TLUMXDialect> forced,
                      TLUMXCode& code, TlxDialectChoice& dialect, TlxLintReport& missing,
                      std::ostream& err);

// Loads the quest whose main file is `quest` (a path on disk) as the player
// does, in the dialect `forced` or else the one the quest's manifest names,
// and writes its findings to `out` in UTF-8, one line each
// ("FILE:LINE: level: message", sorted by file and line), then a summary
// line that names the dialect and why it was chosen. An included file that
// is missing is one of the findings; a quest that cannot be loaded gets its
// message and the failing file's name on `err`. Returns the exit status: 0
// without errors, 1 with errors, 2 when the quest cannot be loaded.
int RunLint(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
            std::optional<TLUMXDialect> forced = std::nullopt);

} // namespace lumbrix
