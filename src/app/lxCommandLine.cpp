/*
 * Sorts the arguments in one pass into flags and a quest name.
 */
#include "app/lxCommandLine.h"

namespace lumbrix {

TlxWindowArgs ParseWindowArgs(const std::vector<std::string_view>& args) {
    TlxWindowArgs result;
    bool have_quest = false;
    for (const std::string_view arg : args) {
        // Tested before the option letters, which would swallow it without effect.
        if (arg == "--new") {
            result.Fresh = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // "-dL" sets both flags. A lone "-" never gets here and counts as the quest file.
            for (const char letter : arg.substr(1)) {
                if (letter == 'd' || letter == 'D')
                    result.Debug = true;
                else if (letter == 'l' || letter == 'L')
                    result.Log = true;
            }
        } else if (!have_quest) {
            result.QuestFile = arg;
            have_quest = true;
        }
    }
    return result;
}

} // namespace lumbrix
