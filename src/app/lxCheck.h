#pragma once
// "lumbrix --check QUEST": loads a quest with its includes the way the player
// does and reports what it found, for authors and for tests.

#include "core/lumxDialect.h"

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace lumbrix {

// Loads the quest whose main file is `quest` (a path on disk) and writes, in
// UTF-8, the files loaded, the numbers of lines, labels and "use_" labels and
// the code digest to `out`. A quest that cannot be read or decoded gets its
// message and the failing file's name on `err`. Returns the exit status:
// 0 loaded, 2 failed. The quest is read in the dialect `forced` or, without
// it, the one its manifest names; a quest with a manifest, or a forced
// dialect, gets a line telling the dialect chosen and why.
int RunCheck(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
             std::optional<TLUMXDialect> forced = std::nullopt);

} // namespace lumbrix
