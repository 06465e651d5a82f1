#pragma once
// The window player's runs from the command line: finding the quest (named,
// carried in the program file, or chosen in a dialog), then playing it in
// the window, by a person or driven by a script.

#include "app/lxApplication.h"
#include "app/lxCommandLine.h"
#include "app/lxFileDialog.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace lumbrix {

// Exit statuses of the window player.
inline constexpr int kExitStartFailed = 1;     // the start-up's message was shown
inline constexpr int kExitNoQuestOrScript = 2; // no quest, or a mistake in the script

// What finding the quest needs from outside; empty members take the system's.
struct TlxWindowEnv {
    std::filesystem::path ProgramPath;
    std::function<TlxDialogAnswer()> ChooseFile;
    // A message box (UTF-8) shown before the application exists.
    std::function<void(const std::string& caption, const std::string& text)> ShowMessage;
};

// The quest the window plays: the one named; without a name the program
// file itself when it carries a quest, else the one chosen in the dialog.
// Nothing when there is none: `status` is then the program's exit status
// (0 for a cancelled dialog) and the user has been told why.
struct TlxQuestToPlay {
    std::optional<std::filesystem::path> Quest;
    int Status = 0;
};
TlxQuestToPlay FindQuestToPlay(const TlxWindowArgs& args, const TlxWindowEnv& env,
                               std::ostream& errors);

// Plays in the window; returns the exit status.
int RunWindow(const TlxWindowArgs& args, const TlxStartOptions& options, std::ostream& errors);

// Plays QUEST driven by the script in `script_file`: a mistake in the script
// (status 2) is named with its line before anything opens.
int RunScript(const std::filesystem::path& script_file, const TlxWindowArgs& args,
              std::ostream& errors);

} // namespace lumbrix
