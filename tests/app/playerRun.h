#pragma once
// Runs the player of the build folder as a process, with its per-user
// folders (XDG_DATA_HOME, XDG_CONFIG_HOME) in the scratch folder and its
// output caught there.

#include "programRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumbrix::test {

inline TProgramOutcome RunPlayer(const std::vector<std::string>& args,
                                 const std::filesystem::path& scratch,
                                 const std::string& input = "",
                                 const std::vector<std::string>& environment = {}) {
    std::vector<std::string> command = {"XDG_DATA_HOME=" + (scratch / "data").string(),
                                        "XDG_CONFIG_HOME=" + (scratch / "config").string()};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back((std::filesystem::path(LUMBRIX_BINARY_DIR) / "lumbrix").string());
    command.insert(command.end(), args.begin(), args.end());
    return RunProgramAt("env", command, scratch, input);
}

} // namespace lumbrix::test
