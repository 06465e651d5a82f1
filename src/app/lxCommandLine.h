#pragma once
// The command line of the window player: option letters and the quest file.

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

struct TlxWindowArgs {
    std::string QuestFile; // as given (the system's bytes); empty when none
    bool Debug = false;    // "d"
    bool Log = false;      // "l"
    bool Fresh = false;    // "--new": start afresh, not where the last session stopped
};

// "--new" starts the quest afresh. Every other argument that starts with "-"
// and is longer than that is a set of option letters: "d" or "D" the debug mode, "l" or "L" the
// log, any other letter nothing. The first other argument is the quest file; later ones are not
// looked at.
TlxWindowArgs ParseWindowArgs(const std::vector<std::string_view>& args);

} // namespace lumbrix
