/*
 * Asks the desktop for a quest file by running a helper program and reading the path it prints.
 * ChooseQuestFile tries zenity, then kdialog: it finds the tool on the PATH, starts it with its
 * own arguments and waits for it to end. A tool that is missing or cannot be started gives way to
 * the next, while one that ran settles the answer, even with a cancel.
 */
#include "app/lxFileDialog.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed on to the child, which finds the
// display's variables in it.
extern char** environ;

namespace lumbrix {
namespace {

// Case does not matter in quest names, as on the system quests come from.
constexpr const char* kZenityPatterns = "*.[Qq][Ss][Tt] *.[Qq][Ss]1 *.[Qq][Ss]2 *.[Qq][Ss][Zz]";
constexpr const char* kKdialogPatterns = "*.qst *.qs1 *.qs2 *.qsz";

// A variable that is set but empty counts as not set.
bool HaveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

// Closes its descriptors when it goes.
struct TPipe {
    int Fd[2] = {-1, -1};
    ~TPipe() {
        for (const int fd : Fd)
            if (fd >= 0)
                ::close(fd);
    }
    void Close(int i) {
        if (Fd[i] >= 0)
            ::close(Fd[i]);
        // Marks the end as closed, so the destructor does not close a number the system may have
        // given out again.
        Fd[i] = -1;
    }
};

} // namespace

std::vector<std::string> ZenityArguments() {
    return {"--file-selection", std::string("--title=") + kQuestDialogTitle,
            std::string("--file-filter=") + kQuestDialogFilterName + " | " + kZenityPatterns};
}

// The filter is the other way round from zenity's: patterns first, then the name. The "." is the
// folder the dialog starts in.
std::vector<std::string> KdialogArguments() {
    return {"--title", kQuestDialogTitle, "--getopenfilename", ".",
            std::string(kKdialogPatterns) + "|" + kQuestDialogFilterName};
}

std::filesystem::path FindProgramOnPath(const std::string& name, const std::string& path_list) {
    std::size_t start = 0;
    // The last folder has no colon after it and leaves start one past the size. In
    // "/usr/bin:/bin", 13 characters long, the second turn starts at 9, takes 13 as its end and
    // leaves start at 14.
    while (start <= path_list.size()) {
        std::size_t end = path_list.find(':', start);
        if (end == std::string::npos)
            end = path_list.size();
        const std::string folder = path_list.substr(start, end - start);
        // Shells read an empty entry as the current folder; here it is skipped.
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            std::error_code ec;
            // A folder can pass the X_OK test too, so the candidate must also be a regular file.
            if (std::filesystem::is_regular_file(candidate, ec) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

TlxProgramRun RunProgramCaptured(const std::filesystem::path& program,
                                 const std::vector<std::string>& args) {
    TlxProgramRun run;
    TPipe pipe;
    if (::pipe(pipe.Fd) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they are added: the write end has to become its
    // standard output before the pipe's own descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipe.Fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe.Fd[0]);
    posix_spawn_file_actions_addclose(&actions, pipe.Fd[1]);

    const std::string name = program.filename().string();
    // Holds pointers into name and args, so both must outlive the posix_spawn call; the null added
    // last ends the array.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read loop: while it is open, read would not
    // report the end of the output.
    pipe.Close(1);
    if (failed != 0)
        return run;
    run.Started = true;
    char buffer[4096];
    // The output is read to its end before waitpid, since a child that filled the pipe would block
    // and never exit. A read broken off by a signal is tried again.
    for (;;) {
        const ssize_t got = ::read(pipe.Fd[0], buffer, sizeof(buffer));
        if (got > 0)
            run.Output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and gets -1, which ChooseQuestFile takes as a
    // cancel.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TlxDialogAnswer ChooseQuestFile() {
    TlxDialogAnswer answer;
    if (!HaveDisplay())
        return answer;
    const char* path = std::getenv("PATH");
    const std::string path_list = path != nullptr ? path : "/usr/bin:/bin";
    for (const bool zenity : {true, false}) {
        const std::filesystem::path program =
            FindProgramOnPath(zenity ? "zenity" : "kdialog", path_list);
        if (program.empty())
            continue;
        const TlxProgramRun run =
            RunProgramCaptured(program, zenity ? ZenityArguments() : KdialogArguments());
        if (!run.Started)
            continue;
        std::string file = run.Output;
        // Takes off line ends but not blanks, which may belong to the file's name.
        while (!file.empty() && (file.back() == '\n' || file.back() == '\r'))
            file.pop_back();
        // Both tools end with 0 for a choice and 1 for a cancel.
        if (run.Status != 0 || file.empty()) {
            answer.Result = TlxDialogAnswer::Cancelled;
            return answer;
        }
        answer.Result = TlxDialogAnswer::Chosen;
        answer.File = std::move(file);
        return answer;
    }
    // Neither tool could be started, so Result is still Unavailable.
    return answer;
}

} // namespace lumbrix
