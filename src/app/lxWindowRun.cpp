/*
 * Settles which quest to play, builds the application around it, runs it and turns the outcome
 * into an exit status. RunWindow and RunScript both go through FindQuestToPlay, return its status
 * when it finds no quest, and judge a finished run with StatusAfterRun. RunScript parses the whole
 * script before that, then gives the commands to a driver that is attached to the application
 * before Run.
 */
#include "app/lxWindowRun.h"

#include "app/lxAppendedQuest.h"
#include "app/lxScript.h"
#include "app/lxScriptDriver.h"
#include "app/lxScriptPlatform.h"
#include "engine/moxCore.h"
#include "engine/moxPlatform.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

constexpr const char* kQuestMissingCaption = "Файл не найден";
constexpr const char* kQuestMissingText = "Файл квеста не найден";

void ShowSystemMessage(const std::string& caption, const std::string& text) {
    CreateSdlPlatform()->ShowMessageBox(caption, text, TmoxMessageIcon::Error, nullptr);
}

// After a run of the application: its exit status.
int StatusAfterRun(const TlxApplication& application, std::ostream& errors) {
    // Checked first because this case prints nothing here, while an engine that did not start is
    // reported below, with the log's path if there is one.
    if (application.StartFailed())
        return kExitStartFailed;
    if (!application.EngineStarted()) {
        const fs::path log = gCore ? gCore->LogPath() : fs::path();
        errors << "lumbrix: the window could not be opened";
        if (!log.empty())
            errors << " (see " << log.string() << ")";
        errors << "\n";
        return kExitStartFailed;
    }
    return 0;
}

} // namespace

TlxQuestToPlay FindQuestToPlay(const TlxWindowArgs& args, const TlxWindowEnv& env,
                               std::ostream& errors) {
    // Tells of a failure twice: on the error stream with the detail, in the box without it.
    const auto show = [&](const std::string& caption, const std::string& text,
                          const std::string& detail) {
        errors << "lumbrix: " << text << detail << "\n";
        if (env.ShowMessage)
            env.ShowMessage(caption, text);
        else
            ShowSystemMessage(caption, text);
    };
    TlxQuestToPlay result;
    fs::path quest = args.QuestFile;
    if (quest.empty()) {
        const fs::path program = env.ProgramPath.empty() ? ProgramPath() : env.ProgramPath;
        const std::optional<TlxQuestTrailer> trailer = ReadQuestTrailer(program);
        // A trailer alone is not enough: without the tag the dialog is still asked.
        if (trailer && trailer->Tagged) {
            quest = program;
        } else {
            const TlxDialogAnswer answer = env.ChooseFile ? env.ChooseFile() : ChooseQuestFile();
            // Cancelling is no error, so the status stays 0 and nothing is printed.
            if (answer.Result == TlxDialogAnswer::Cancelled)
                return result;
            if (answer.Result == TlxDialogAnswer::Unavailable) {
                show(kQuestMissingCaption, kQuestMissingText,
                     " (none named, and no zenity or kdialog for choosing one; "
                     "see lumbrix --help)");
                result.Status = kExitNoQuestOrScript;
                return result;
            }
            quest = answer.File;
        }
    }
    // With the error code, a path that cannot be examined counts as missing instead of throwing. A
    // folder is refused too.
    std::error_code ec;
    if (!fs::is_regular_file(quest, ec)) {
        show(kQuestMissingCaption, kQuestMissingText, ": " + quest.string());
        result.Status = kExitNoQuestOrScript;
        return result;
    }
    result.Quest = quest;
    return result;
}

int RunWindow(const TlxWindowArgs& args, const TlxStartOptions& options, std::ostream& errors) {
    TlxWindowEnv env;
    env.ProgramPath = options.ProgramPath;
    const TlxQuestToPlay found = FindQuestToPlay(args, env, errors);
    if (!found.Quest)
        return found.Status;
    TlxStartOptions start = options;
    start.Fresh = start.Fresh || args.Fresh;
    TlxApplication application(*found.Quest, args.Debug, args.Log, nullptr, start);
    application.Run();
    return StatusAfterRun(application, errors);
}

int RunScript(const fs::path& script_file, const TlxWindowArgs& args, std::ostream& errors) {
    std::ifstream in(script_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened stops here. An empty one marks `text` as failed, not `in`,
    // and goes on to the parser.
    if (!in) {
        errors << "lumbrix: cannot read the script " << script_file.string() << "\n";
        return kExitNoQuestOrScript;
    }
    TlxScript script = ParseScript(text.str());
    const std::string name = script_file.string();
    if (script.Error) {
        errors << "lumbrix: " << name << ":" << script.Error->Line << ": " << script.Error->Message
               << "\n";
        return kExitNoQuestOrScript;
    }
    // Without this check FindQuestToPlay would try the program file and then a dialog, which would
    // wait for a person.
    if (args.QuestFile.empty()) {
        errors << "lumbrix: --script needs a quest to play\n";
        return kExitNoQuestOrScript;
    }
    // A scripted run shows no boxes: nobody would close them.
    TlxWindowEnv env;
    // An empty function would bring up the system's box, so one that does nothing is set.
    env.ShowMessage = [](const std::string&, const std::string&) {};
    const TlxQuestToPlay found = FindQuestToPlay(args, env, errors);
    if (!found.Quest)
        return found.Status;

    TlxScriptDriver driver(std::move(script.Commands), name, errors);
    auto platform = std::make_unique<TlxScriptPlatform>(CreateSdlPlatform(), driver);
    // Taken before the platform is moved into the application; the move hands over the pointer, so
    // the reference stays good as long as the platform object lives.
    ImoxClock& clock = platform->Clock();
    TlxStartOptions options;
    options.ForceWindowed = true;
    options.Fresh = args.Fresh;
    TlxApplication application(*found.Quest, args.Debug, args.Log, std::move(platform), options);
    driver.Attach(application, clock);
    application.Run();
    if (const int status = StatusAfterRun(application, errors); status != 0)
        return status;
    // Failure is tested before completion, so a failed script gets no message about a line it did
    // not reach.
    if (driver.Failed())
        return kExitNoQuestOrScript;
    if (!driver.Completed()) {
        errors << "lumbrix: " << name << ":" << driver.PendingLine()
               << ": the player ended before this line\n";
        return kExitNoQuestOrScript;
    }
    return 0;
}

} // namespace lumbrix
