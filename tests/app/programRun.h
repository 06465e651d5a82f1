#pragma once
// Runs a program as a process, with standard input from a text and its
// output caught in files of a scratch folder.

#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace lumbrix::test {

struct TProgramOutcome {
    int status = -1; // the exit status; -1 when the program did not exit
    std::string out, err;
};

// Runs `program` (a path) in the folder `workdir`, or where the test runs
// when it is empty. The user's data and settings folders are "xdg-data" and
// "xdg-config" in `scratch`, so runs with one scratch folder share them.
inline TProgramOutcome RunProgramAt(const std::filesystem::path& program,
                                    const std::vector<std::string>& args,
                                    const std::filesystem::path& scratch,
                                    const std::string& input = "",
                                    const std::filesystem::path& workdir = {}) {
    std::ofstream(scratch / "stdin", std::ios::binary) << input;
    std::string command = "XDG_DATA_HOME='" + (scratch / "xdg-data").string() +
                          "' XDG_CONFIG_HOME='" + (scratch / "xdg-config").string() + "' '" +
                          program.string() + "'";
    if (!workdir.empty())
        command = "cd '" + workdir.string() + "' && " + command;
    for (const auto& arg : args)
        command += " '" + arg + "'";
    command += " <'" + (scratch / "stdin").string() + "' >'" + (scratch / "stdout").string() +
               "' 2>'" + (scratch / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    TProgramOutcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadFileText(scratch / "stdout");
    o.err = ReadFileText(scratch / "stderr");
    return o;
}

// Runs a program of the build folder.
inline TProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& scratch,
                                  const std::string& input = "") {
    return RunProgramAt(std::filesystem::path(LUMBRIX_BINARY_DIR) / program, args, scratch, input);
}

} // namespace lumbrix::test
