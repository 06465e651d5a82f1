#pragma once
// Runs a program of the build folder as a process, with standard input from
// a text and its output caught in files of a scratch folder.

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

inline TProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& scratch,
                                  const std::string& input = "") {
    std::ofstream(scratch / "stdin", std::ios::binary) << input;
    std::string command = "'" LUMBRIX_BINARY_DIR "/" + program + "'";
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

} // namespace lumbrix::test
