#pragma once
// "lumbrix --lint QUEST": finds authors' mistakes from the source alone,
// before a reader stumbles on them: targets that name no label, expressions
// that do not parse, lines that are no statement, unclosed substitutions,
// IF without THEN, locations nothing leads to, variables only read or only
// written, "use_" labels for items never added.

#include "app/lint/lxLintLanguage.h"
#include "app/lint/lxLintReport.h"

#include <filesystem>
#include <iosfwd>

namespace lumbrix {

class TLUMXCode;

// The findings for loaded code, read in `language` (the dialect's record,
// by default the player's own).
TlxLintReport LintCode(const TLUMXCode& code,
                       const TlxLintLanguage& language = PlayerLintLanguage());

// Loads the quest whose main file is `quest` (a path on disk) as the player
// does and writes its findings to `out` in UTF-8, one line each
// ("FILE:LINE: level: message", sorted by file and line), then a summary
// line. An included file that is missing is one of the findings; a quest
// that cannot be loaded gets its message and the failing file's name on
// `err`. Returns the exit status: 0 without errors, 1 with
// errors, 2 when the quest cannot be loaded.
int RunLint(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
            const TlxLintLanguage& language = PlayerLintLanguage());

} // namespace lumbrix
