#pragma once
// "lumbrix --check QUEST": loads a quest with its includes the way the player
// does and reports what it found, for authors and for tests.

#include <filesystem>
#include <iosfwd>

namespace lumbrix {

// Loads the quest whose main file is `quest` (a path on disk) and writes, in
// UTF-8, the files loaded, the numbers of lines, labels and "use_" labels and
// the code digest to `out`. A quest that cannot be read or decoded gets its
// message and the failing file's name on `err`. Returns the exit status:
// 0 loaded, 2 failed.
int RunCheck(const std::filesystem::path& quest, std::ostream& out, std::ostream& err);

} // namespace lumbrix
