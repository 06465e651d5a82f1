#include "app/lxMain.h"

#include "app/lint/lxLint.h"
#include "app/lxCheck.h"
#include "app/lxTextFrontEnd.h"
#include "app/lxWalk.h"
#include "app/lxWindowRun.h"
#include "base/cp1251.h"
#include "base/dataFolder.h"
#include "base/numbers.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "lumbrix_build.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lumbrix {
namespace {

constexpr const char* kUsage =
    "usage: lumbrix [--new] [-d] [-l] [QUEST]\n"
    "       lumbrix --script SCRIPT [--new] [-d] [-l] QUEST\n"
    "       lumbrix --text [--new] [-d] [--seed N] [--limit STATEMENTS] [--dialect NAME] QUEST\n"
    "       lumbrix --text [-d] [--seed N] [--limit STATEMENTS] [--dialect NAME] --walk STEPS "
    "QUEST\n"
    "       lumbrix --check [--dialect NAME] QUEST\n"
    "       lumbrix --lint [--dialect NAME] QUEST\n"
    "       lumbrix --help\n"
    "       lumbrix --version\n"
    "\n"
    "  QUEST         play the quest in the window (.qst, .qs1, .qs2 or .qsz); without\n"
    "                one, the quest carried in the program file or one chosen in a\n"
    "                file dialog (zenity or kdialog)\n"
    "  -l            start the quest's text log at once\n"
    "  --new         start the quest afresh instead of where it was left; saves\n"
    "                and the place to go on from are kept in\n"
    "                $XDG_DATA_HOME/lumbrix/saves (~/.local/share/lumbrix/saves)\n"
    "  --script SCRIPT  play the quest in the window driven by SCRIPT, one command a\n"
    "                line: click X Y, rclick X Y, key NAME (Return, F5, Ctrl+C),\n"
    "                type TEXT, button N, wait MS, shot FILE.png, text FILE;\n"
    "                \"#\" starts a comment line\n"
    "  --text        play the quest in the terminal\n"
    "  --walk STEPS  let the player play by itself for up to STEPS waits\n"
    "  -d            debug mode: quest errors are shown (by --text on standard\n"
    "                error) and saves of another version of the quest load\n"
    "  --seed N      fix the random numbers\n"
    "  --limit N     stop a quest that runs more than N statements without a wait\n"
    "  --dialect NAME  play the quest as written for another player: lumbrix, urqw,\n"
    "                dosurq, ripurq or akurq (without it the quest's manifest.json decides)\n"
    "  --check       load the quest with its includes and report on it\n"
    "  --lint        report the mistakes found in the quest's source\n"
    "  --help        show this help\n"
    "  --version     show the version\n";

// A mistake on the command line: one line naming it, then the usage.
int UsageError(std::string_view message) {
    std::cerr << "lumbrix: " << message << "\n" << kUsage;
    return 2;
}

struct TTextOptions {
    bool Debug = false;
    std::optional<std::uint32_t> Seed;
    std::optional<std::uint64_t> Walk;
    std::optional<std::uint64_t> Limit;
    std::optional<TLUMXDialect> Dialect;
    bool Fresh = false;
    std::string Quest;
};

// The options of the text front end, or the message of a mistake in them.
std::optional<TTextOptions> ParseTextOptions(const std::vector<std::string_view>& args,
                                             std::string& error) {
    TTextOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The number after an option; on failure `error` says what is wrong.
        const auto number = [&]<typename T>(std::optional<T>& into) {
            if (i + 1 >= args.size()) {
                error = std::string(arg) + " needs a number";
                return false;
            }
            const std::string_view text = args[++i];
            into = ParseInteger<T>(text);
            if (!into)
                error = std::string(arg) + " needs a whole number, not '" + std::string(text) + "'";
            return into.has_value();
        };
        // The dialect named after --dialect; on failure `error` says what is wrong.
        const auto dialect = [&](std::optional<TLUMXDialect>& into) {
            if (i + 1 >= args.size()) {
                error = "--dialect needs a name";
                return false;
            }
            const std::string_view name = args[++i];
            into = TLUMXDialect::FromName(name);
            if (!into)
                error = "unknown dialect '" + std::string(name) + "'";
            return into.has_value();
        };
        if (arg == "-d" || arg == "-D") {
            options.Debug = true;
        } else if (arg == "--new") {
            options.Fresh = true;
        } else if (arg == "--seed") {
            if (!number(options.Seed))
                return std::nullopt;
        } else if (arg == "--walk") {
            if (!number(options.Walk))
                return std::nullopt;
        } else if (arg == "--limit") {
            if (!number(options.Limit))
                return std::nullopt;
        } else if (arg == "--dialect") {
            if (!dialect(options.Dialect))
                return std::nullopt;
        } else if (!arg.empty() && arg.front() == '-') {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        } else if (options.Quest.empty()) {
            options.Quest = arg;
        } else {
            error = "more than one quest: '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    if (options.Quest.empty()) {
        error = "no quest given";
        return std::nullopt;
    }
    return options;
}

int RunText(const TTextOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options.Quest, ec)) {
        std::cerr << "Файл не найден: " << options.Quest << "\n";
        return 2;
    }
    TlxQuestHost host;
    host.SetDebugMode(options.Debug);
    host.SetDialect(options.Dialect);
    TlxTextView view(host, std::cout, std::cerr);
    host.SetListener(&view);
    try {
        if (options.Walk) {
            TlxWalkOptions walk;
            walk.Steps = *options.Walk;
            walk.Seed = options.Seed.value_or(1);
            if (options.Limit)
                walk.StatementLimit = *options.Limit;
            TlxWalk(host, view, walk).Run(options.Quest);
            return 0;
        }
        host.SetSeed(options.Seed);
        host.SetStatementLimit(options.Limit.value_or(0));
        host.UseSaveStore(UserDataFolder());
        TlxTextFrontEnd front_end(host, view);
        front_end.SetRealTime(::isatty(STDIN_FILENO) != 0);
        front_end.SetKeepContinue(true);
        try {
            host.LoadQuest(options.Quest);
            if (options.Fresh || !host.ResumeFromContinue())
                host.RunQuest();
            return front_end.Play(std::cin);
        } catch (const ELUMXStatementLimit&) {
            view.Say("Квест выполнил больше " + std::to_string(*options.Limit) +
                     " операторов без остановки.");
            return 0;
        }
    } catch (const ElxQuestFileError& e) {
        std::cout.flush();
        std::cerr << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
                  << "Файл: " << cp1251::ToUtf8(e.File()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "Ошибка плеера: " << cp1251::ToUtf8(e.what()) << "\n";
        return 3;
    }
}

// The window player's command line: no argument may be a long option.
int RunWindowMode(const std::vector<std::string_view>& args) {
    for (const std::string_view arg : args)
        if (arg.starts_with("--") && arg != "--new")
            return UsageError("unknown option '" + std::string(arg) + "'");
    TlxStartOptions options;
    // Start-up timing: the program ends once its first frame is on the screen.
    const char* exit_early = std::getenv("LUMBRIX_EXIT_AFTER_FIRST_FRAME");
    options.ExitAfterFirstFrame =
        exit_early != nullptr && *exit_early != '\0' && std::string_view(exit_early) != "0";
    return RunWindow(ParseWindowArgs(args), options, std::cerr);
}

int RunScriptMode(std::vector<std::string_view> args) {
    if (args.empty())
        return UsageError("--script needs a script file");
    const std::filesystem::path script(args.front());
    args.erase(args.begin());
    for (const std::string_view arg : args)
        if (arg.starts_with("--") && arg != "--new")
            return UsageError("unknown option '" + std::string(arg) + "'");
    const TlxWindowArgs window = ParseWindowArgs(args);
    if (window.QuestFile.empty())
        return UsageError("no quest given");
    return RunScript(script, window, std::cerr);
}

} // namespace

int RunPlayer(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view arg : args) {
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    if (args.empty() || !args[0].starts_with("--") || args[0] == "--new")
        return RunWindowMode(args);
    const std::string_view mode = args[0];
    args.erase(args.begin());
    if (mode == "--version") {
        if (!args.empty())
            return UsageError("--version takes nothing after it");
        std::cout << "Lumbrix " << kLumbrixVersion << "\n";
        return 0;
    }
    if (mode == "--script")
        return RunScriptMode(args);
    if (mode == "--check" || mode == "--lint") {
        std::optional<TLUMXDialect> dialect;
        if (args.size() >= 2 && args[0] == "--dialect") {
            dialect = TLUMXDialect::FromName(args[1]);
            if (!dialect)
                return UsageError("unknown dialect '" + std::string(args[1]) + "'");
            args.erase(args.begin(), args.begin() + 2);
        }
        if (args.empty())
            return UsageError("no quest given");
        if (!args[0].empty() && args[0].front() == '-')
            return UsageError("unknown option '" + std::string(args[0]) + "'");
        if (args.size() > 1)
            return UsageError("more than one quest: '" + std::string(args[1]) + "'");
        const std::filesystem::path quest(args[0]);
        return mode == "--check" ? RunCheck(quest, std::cout, std::cerr, dialect)
                                 : RunLint(quest, std::cout, std::cerr, dialect);
    }
    if (mode == "--text") {
        std::string error;
        const auto options = ParseTextOptions(args, error);
        return options ? RunText(*options) : UsageError(error);
    }
    return UsageError("unknown option '" + std::string(mode) + "'");
}

} // namespace lumbrix
