#pragma once
// The open-file dialog in which the player picks a quest when none was
// named. The desktop's own dialog is shown through zenity or kdialog,
// whichever is found first on the PATH, started directly (no shell) with an
// argument vector.

#include <filesystem>
#include <string>
#include <vector>

namespace lumbrix {

struct TlxDialogAnswer {
    enum TResult { Chosen, Cancelled, Unavailable };
    TResult Result = Unavailable;
    std::string File; // when Chosen: the path as the system spells it (UTF-8)
};

// The dialog's texts.
inline constexpr const char* kQuestDialogTitle = "Выберите файл квеста";
inline constexpr const char* kQuestDialogFilterName = "Файлы квестов";

// Unavailable when there is no display (neither DISPLAY nor WAYLAND_DISPLAY
// is set) or neither tool is installed.
TlxDialogAnswer ChooseQuestFile();

// The arguments (after the program's name) each tool is started with.
std::vector<std::string> ZenityArguments();
std::vector<std::string> KdialogArguments();

// The first file `name` in the folders of `path_list` (":"-separated) that
// may be run; empty when none.
std::filesystem::path FindProgramOnPath(const std::string& name, const std::string& path_list);

// Runs `program` with `args` (no shell), its output caught. Nothing when it
// cannot be started; otherwise its exit status.
struct TlxProgramRun {
    bool Started = false;
    int Status = -1;
    std::string Output;
};
TlxProgramRun RunProgramCaptured(const std::filesystem::path& program,
                                 const std::vector<std::string>& args);

} // namespace lumbrix
