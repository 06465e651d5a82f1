/*
 * Turns the command line into one of the program's modes and returns that mode's result as the
 * exit status. RunPlayer picks the mode from the first argument and passes the rest to the code
 * that reads that mode's options; a mistake found there goes through UsageError and ends with
 * status 2 before a quest is run. The terminal game is put together here, in RunText, from a host,
 * a view and, if asked for, a recorder. The other modes only gather their options here and call a
 * function that does the work. Arguments are passed round as views of argv's text, which lasts for
 * the whole run.
 */
#include "app/lxMain.h"

#include "app/lint/lxLint.h"
#include "app/lxCheck.h"
#include "app/lxCoverage.h"
#include "app/lxQuestGraph.h"
#include "app/lxRecord.h"
#include "app/lxTextFrontEnd.h"
#include "app/lxWalk.h"
#include "app/lxWindowRun.h"
#include "app/lxWindowWalk.h"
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
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lumbrix {
namespace {

// Goes to standard output for --help and to standard error after a mistake. It is plain text with
// no tie to the parsers below, so an option added to a mode has to be written here as well.
constexpr const char* kUsage =
    "usage: lumbrix [--new] [-d] [-l] [--record FILE] [--seed N] [QUEST]\n"
    "       lumbrix --walk STEPS [--seed N] [--record FILE] [-d] QUEST\n"
    "       lumbrix --script SCRIPT [--new] [-d] [-l] QUEST\n"
    "       lumbrix --text [--new] [-d] [--plain] [--seed N] [--limit STATEMENTS] "
    "[--dialect NAME] "
    "[--record FILE] QUEST\n"
    "       lumbrix --text [-d] [--seed N] [--limit STATEMENTS] [--dialect NAME] --walk STEPS "
    "QUEST\n"
    "       lumbrix --text [-d] [--limit STATEMENTS] [--dialect NAME] --walk STEPS --seeds A-B "
    "--coverage QUEST\n"
    "       lumbrix --replay FILE [-d] [--expect TRANSCRIPT] [QUEST]\n"
    "       lumbrix --check [--dialect NAME] QUEST\n"
    "       lumbrix --lint [--dialect NAME] QUEST\n"
    "       lumbrix --graph [--dialect NAME] QUEST [OUT]\n"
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
    "  --text        play the quest in the terminal; the command help lists the\n"
    "                commands\n"
    "  --plain       with --text, for screen readers and programs that read the\n"
    "                output: no colours, no \"»\" marks, links as \"(ссылка N)\"\n"
    "  --walk STEPS  let the player play by itself for up to STEPS waits; without\n"
    "                --text, in the window, by clicks on what the screen offers\n"
    "  --seeds A-B   walk once with each seed from A to B\n"
    "  --coverage    after the walks, the share of locations and choice buttons\n"
    "                they reached, and the locations never reached\n"
    "  --record FILE  write the reader's answers, the seed and the times into FILE\n"
    "  --replay FILE  play a record's answers again in the terminal and print the\n"
    "                transcript\n"
    "  --expect TRANSCRIPT  compare the replay's transcript with TRANSCRIPT: status 1\n"
    "                and the first difference when they differ\n"
    "  -d            debug mode: quest errors are shown (by --text on standard\n"
    "                error) and saves of another version of the quest load\n"
    "  --seed N      fix the random numbers\n"
    "  --limit N     stop a quest that runs more than N statements without a wait\n"
    "                (10000000 unless given; 0: never)\n"
    "  --dialect NAME  play the quest as written for another player: lumbrix, urqw,\n"
    "                dosurq, ripurq or akurq (without it the quest's manifest.json decides)\n"
    "  --check       load the quest with its includes and report on it\n"
    "  --lint        report the mistakes found in the quest's source\n"
    "  --graph       the map of the quest's locations and the ways between them, as\n"
    "                Graphviz DOT on standard output or into OUT, or as SVG when OUT\n"
    "                ends in .svg (drawn by Graphviz's dot)\n"
    "  --help        show this help\n"
    "  --version     show the version\n"
    "\n"
    "  In the window V reads the quest aloud through speech-dispatcher, or stops.\n"
    "  LUMBRIX_SPEECH=file:PATH  write what would be read aloud into PATH instead,\n"
    "                an utterance a line\n";

// A mistake on the command line: one line naming it, then the usage.
int UsageError(std::string_view message) {
    std::cerr << "lumbrix: " << message << "\n" << kUsage;
    // Status 2 is also what a missing quest file and an unwritable record give, so the status
    // alone does not tell these cases apart.
    return 2;
}

// What follows --text on the command line. An empty optional means the option was not given, which
// is not the same as a zero: --limit 0 reaches the host as 0, while no --limit takes the host's
// default. Quest is not empty once ParseTextOptions has succeeded.
struct TTextOptions {
    bool Debug = false;
    bool Plain = false;
    std::optional<std::uint32_t> Seed;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Seeds;
    bool Coverage = false;
    std::optional<std::string> Record;
    std::optional<std::uint64_t> Walk;
    std::optional<std::uint64_t> Limit;
    std::optional<TLUMXDialect> Dialect;
    bool Fresh = false;
    std::string Quest;
};

// "A-B" with A not above B, or a single seed "A".
std::optional<std::pair<std::uint32_t, std::uint32_t>> ParseSeedRange(std::string_view text) {
    // Without a dash find gives npos and substr(0, npos) is the whole text, so "7" becomes 7 and
    // 7. "3-9" is cut at index 1 into 3 and 9.
    const std::size_t dash = text.find('-');
    const auto first = ParseInteger<std::uint32_t>(text.substr(0, dash));
    const auto last =
        dash == std::string_view::npos ? first : ParseInteger<std::uint32_t>(text.substr(dash + 1));
    // One unreadable half spoils the whole range, and so does a falling one such as "9-3"; "5-5"
    // is accepted as a single seed.
    if (!first || !last || *first > *last)
        return std::nullopt;
    return std::pair{*first, *last};
}

// The options of the text front end, or the message of a mistake in them.
std::optional<TTextOptions> ParseTextOptions(const std::vector<std::string_view>& args,
                                             std::string& error) {
    TTextOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The number after an option; on failure `error` says what is wrong.
        const auto number = [&]<typename T>(std::optional<T>& into) {
            // The value of an option is the argument after it, so the last argument has none to
            // take.
            if (i + 1 >= args.size()) {
                error = std::string(arg) + " needs a number";
                return false;
            }
            // Moves the loop's own index, so the loop does not meet the value again as an
            // argument. The next argument is taken whatever it looks like: in "--seed --walk 5" it
            // is "--walk" that fails to be a number.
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
            // Steps the loop's index over the name, as the number reader does.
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
        } else if (arg == "--plain") {
            options.Plain = true;
        } else if (arg == "--seed") {
            if (!number(options.Seed))
                return std::nullopt;
        } else if (arg == "--walk") {
            if (!number(options.Walk))
                return std::nullopt;
        } else if (arg == "--seeds") {
            options.Seeds = ParseSeedRange(i + 1 < args.size() ? args[++i] : "");
            if (!options.Seeds) {
                error = "--seeds needs a range of whole numbers, as 1-20";
                return std::nullopt;
            }
        } else if (arg == "--coverage") {
            options.Coverage = true;
        } else if (arg == "--record") {
            if (i + 1 >= args.size()) {
                error = "--record needs a file";
                return std::nullopt;
            }
            options.Record = std::string(args[++i]);
        } else if (arg == "--limit") {
            if (!number(options.Limit))
                return std::nullopt;
        } else if (arg == "--dialect") {
            if (!dialect(options.Dialect))
                return std::nullopt;
        } else if (!arg.empty() && arg.front() == '-') {
            // Known options have all been compared by now. A quest file whose name begins with a
            // dash can still be given with a path, as ./-name.qst.
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        } else if (options.Quest.empty()) {
            // An empty argument also comes here and leaves Quest empty, so on its own it ends in
            // the "no quest given" message below.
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
    // Combinations are checked after the loop, so the options may stand in any order. Since
    // --seeds needs --coverage and --coverage needs --walk, a range of seeds without a number of
    // steps cannot get through.
    if (options.Coverage && !options.Walk) {
        error = "--coverage needs --walk";
        return std::nullopt;
    }
    if (options.Seeds && !options.Coverage) {
        error = "--seeds needs --coverage";
        return std::nullopt;
    }
    // Both would name the seeds to walk with, so neither is preferred over the other.
    if (options.Seeds && options.Seed) {
        error = "--seed and --seeds together";
        return std::nullopt;
    }
    return options;
}

// Walks with each seed and reports how much of the quest they reached.
int RunCoverage(const TTextOptions& options) {
    TlxCoverageOptions coverage;
    // ParseTextOptions refuses --coverage without --walk, so there is a value to read here.
    coverage.Steps = *options.Walk;
    // Without --seeds both ends are the same number, the --seed value or 1, which makes a single
    // walk. With --seeds 3-7 the first seed is 3 and the last is 7.
    const auto seeds =
        options.Seeds.value_or(std::pair{options.Seed.value_or(1), options.Seed.value_or(1)});
    coverage.FirstSeed = seeds.first;
    coverage.LastSeed = seeds.second;
    // An absent --limit becomes 0 here, unlike the ordinary game in RunText, which falls back on
    // the host's default limit.
    coverage.StatementLimit = options.Limit.value_or(0);
    coverage.Debug = options.Debug;
    coverage.Dialect = options.Dialect;
    WriteCoverage(MeasureCoverage(options.Quest, coverage, std::cout, std::cerr), coverage,
                  std::cout);
    return 0;
}

// Colours on a terminal that shows them, unless the user asked for none
// (the NO_COLOR convention).
bool WantsColours() {
    // Either variable may be unset, and getenv then gives null. The null test of term has to come
    // before the string_view is made from it, and NO_COLOR counts only when it is not empty:
    // NO_COLOR=1 turns colours off, an empty one does not.
    const char* term = std::getenv("TERM");
    const char* no_colour = std::getenv("NO_COLOR");
    return ::isatty(STDOUT_FILENO) != 0 && term && std::string_view(term) != "dumb" &&
           !(no_colour && *no_colour);
}

// Plays the quest in the terminal, walks it or measures its coverage. The status is 2 for a quest
// file that is missing or fails with ElxQuestFileError and for a record that cannot be written, 3
// for another standard exception, and otherwise 0 or what the front end's Play returns.
int RunText(const TTextOptions& options) {
    std::error_code ec;
    // With an error_code the test answers false for a path it cannot look at, where the other form
    // would throw; this line stands outside the try block below.
    if (!std::filesystem::is_regular_file(options.Quest, ec)) {
        std::cerr << "Файл не найден: " << options.Quest << "\n";
        return 2;
    }
    TlxQuestHost host;
    host.SetDebugMode(options.Debug);
    host.SetDialect(options.Dialect);
    // The view is made from the host and is then set as its listener, so both have to stay alive
    // together until the function ends.
    TlxTextView view(host, std::cout, std::cerr);
    view.SetPlain(options.Plain);
    view.SetColours(!options.Plain && WantsColours());
    host.SetListener(&view);
    // A recorded game plays with a seed of its own, which the record keeps.
    std::optional<std::uint32_t> seed = options.Seed;
    // Declared outside the block below because the host gets only a bare pointer to the recorder
    // and uses it while the quest is played.
    std::unique_ptr<TlxRecorder> recorder;
    if (options.Record) {
        // The seed is settled before the recorder is made, because the constructor takes it. The
        // same value then goes to the walk or to the host, so that the record and the game agree.
        if (!seed)
            seed = std::random_device()();
        recorder =
            std::make_unique<TlxRecorder>(*options.Record, options.Quest, *seed, options.Dialect);
        // Tested before the quest is loaded, so a game that could not be recorded does not start.
        if (!recorder->Good()) {
            std::cerr << "lumbrix: cannot write the record " << *options.Record << "\n";
            return 2;
        }
        host.SetAnswerObserver(recorder.get());
    }
    try {
        // Coverage has to be asked about before the walk: it comes with Walk set too, and the
        // branch below would take it for a plain walk.
        if (options.Coverage)
            return RunCoverage(options);
        if (options.Walk) {
            TlxWalkOptions walk;
            walk.Steps = *options.Walk;
            // Without --seed or --record a walk uses seed 1, so repeated walks start from the same
            // random numbers. An absent --limit leaves the default that TlxWalkOptions sets for
            // itself.
            walk.Seed = seed.value_or(1);
            if (options.Limit)
                walk.StatementLimit = *options.Limit;
            TlxWalk(host, view, walk).Run(options.Quest);
            return 0;
        }
        // This is an empty optional when neither --seed nor --record was given, and the host is
        // told just that.
        host.SetSeed(seed);
        const std::uint64_t limit = options.Limit.value_or(TlxQuestHost::kDefaultStatementLimit);
        host.SetStatementLimit(limit);
        // Only the game played by a reader gets this far; the walk and the coverage run have
        // returned without setting a save store on this host.
        host.UseSaveStore(UserDataFolder());
        TlxTextFrontEnd front_end(host, view);
        // Real time is kept only when a person can be typing: answers piped in from a file or a
        // program are played without it.
        front_end.SetRealTime(::isatty(STDIN_FILENO) != 0);
        front_end.SetKeepContinue(true);
        try {
            // Loads without starting. The condition after it is read from left to right, so with
            // --new or --record the kept place is not even tried, and RunQuest starts the quest
            // whenever nothing was resumed.
            host.LoadQuest(options.Quest);
            // A record starts from the beginning, where its replay starts.
            if (options.Fresh || options.Record || !host.ResumeFromContinue())
                host.RunQuest();
            return front_end.Play(std::cin);
        } catch (const ELUMXStatementLimit&) {
            // Running past the limit is told to the reader as the end of the game, with status 0,
            // and not as a player error. The handler sits inside the outer try because `limit` is
            // not in scope in the handlers below.
            view.Say("Квест выполнил больше " + std::to_string(limit) +
                     " операторов без остановки.");
            return 0;
        }
    } catch (const ElxQuestFileError& e) {
        // Sends out the text played so far first, so that on a shared terminal the message comes
        // after it and not in its midst.
        std::cout.flush();
        std::cerr << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
                  << "Файл: " << cp1251::ToUtf8(e.File()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        // The general handler has to follow the one for quest files; placed first it would catch
        // those errors as well and lose the file's name and status 2.
        std::cout.flush();
        std::cerr << "Ошибка плеера: " << cp1251::ToUtf8(e.what()) << "\n";
        return 3;
    }
}

// The window player's command line: besides the option letters, a record
// to write, a seed, and a walk.
int RunWindowMode(std::vector<std::string_view> args) {
    // `args` is a copy because the options read here are cut out of it; what is left goes to
    // ParseWindowArgs, which reads the quest and the option letters.
    TlxStartOptions options;
    std::optional<std::string> record;
    std::optional<std::uint64_t> walk;
    // The header has no increment: a skipped argument moves i on, while an option is erased
    // together with its value, which brings the next argument to the same index. From "--seed 5
    // a.qst" the erasure at 0 leaves "a.qst", still at index 0.
    for (std::size_t i = 0; i < args.size();) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--") || arg == "--new") { // "--new" is read with the quest
            ++i;
            continue;
        }
        if (arg != "--record" && arg != "--seed" && arg != "--walk")
            return UsageError("unknown option '" + std::string(arg) + "'");
        if (i + 1 >= args.size())
            return UsageError(std::string(arg) +
                              (arg == "--record" ? " needs a file" : " needs a number"));
        // The views `arg` and `value` point at argv's text and not into the vector, so the erasure
        // below does not disturb them.
        const std::string_view value = args[i + 1];
        if (arg == "--record") {
            record = std::string(value);
        } else if (arg == "--seed") {
            options.Seed = ParseInteger<std::uint32_t>(value);
            if (!options.Seed)
                return UsageError("--seed needs a whole number, not '" + std::string(value) + "'");
        } else {
            walk = ParseInteger<std::uint64_t>(value);
            if (!walk)
                return UsageError("--walk needs a whole number, not '" + std::string(value) + "'");
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
    const TlxWindowArgs window = ParseWindowArgs(args);
    // A record names its quest and a walk runs unattended, so neither can wait for a quest to be
    // chosen later. When both options are given the message speaks of --walk.
    if ((walk || record) && window.QuestFile.empty())
        return UsageError(walk ? "--walk needs a quest" : "--record needs a quest");
    std::unique_ptr<TlxRecorder> recorder;
    if (record) {
        options.Fresh = true; // the replay starts from the beginning too
        if (!options.Seed)
            options.Seed = std::random_device()();
        // This mode does not accept --dialect, so the record is told of none.
        recorder =
            std::make_unique<TlxRecorder>(*record, window.QuestFile, *options.Seed, std::nullopt);
        if (!recorder->Good()) {
            std::cerr << "lumbrix: cannot write the record " << *record << "\n";
            return 2;
        }
        // The options carry a bare pointer; `recorder` lives in this function until the window run
        // or the walk has returned.
        options.AnswerObserver = recorder.get();
    }
    if (walk) {
        // A recorded walk already has a seed by now, drawn at random if none was given. The 1 is
        // for a walk with neither --seed nor --record.
        options.Seed = options.Seed.value_or(1);
        return RunWindowWalk(window, *walk, options, std::cerr);
    }
    // Start-up timing: the program ends once its first frame is on the screen.
    const char* exit_early = std::getenv("LUMBRIX_EXIT_AFTER_FIRST_FRAME");
    // Unset, empty and "0" mean no; other values, such as "1", mean yes. The null test comes first
    // because a string_view cannot be made from a null pointer.
    options.ExitAfterFirstFrame =
        exit_early != nullptr && *exit_early != '\0' && std::string_view(exit_early) != "0";
    return RunWindow(window, options, std::cerr);
}

// Reads the options of --replay. The quest may be left out, and options.Quest then stays empty for
// RunReplay.
int RunReplayMode(const std::vector<std::string_view>& args) {
    TlxReplayOptions options;
    if (args.empty())
        return UsageError("--replay needs a record file");
    // The record has a fixed place, directly after --replay; the argument there is taken as the
    // file name even if it looks like an option.
    options.Record = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-d" || arg == "-D") {
            options.Debug = true;
        } else if (arg == "--expect") {
            if (i + 1 >= args.size())
                return UsageError("--expect needs a transcript file");
            options.Expect = std::filesystem::path(args[++i]);
        } else if (arg.starts_with("-")) {
            return UsageError("unknown option '" + std::string(arg) + "'");
        } else if (!options.Quest) {
            options.Quest = std::filesystem::path(arg);
        } else {
            return UsageError("more than one quest: '" + std::string(arg) + "'");
        }
    }
    return RunReplay(options, std::cout, std::cerr);
}

// Plays the quest in the window from a script. The quest has to be named on the command line,
// unlike in the ordinary window mode.
int RunScriptMode(std::vector<std::string_view> args) {
    if (args.empty())
        return UsageError("--script needs a script file");
    const std::filesystem::path script(args.front());
    // The script's name is taken out so that ParseWindowArgs does not read it as the quest.
    args.erase(args.begin());
    // Double-dash options that RunWindowMode knows, such as --seed, are refused here, and only
    // --new is let through. Arguments with a single dash are left to ParseWindowArgs.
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
    // Leaves out the program's name, which needs argc to be at least 1.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // --help is looked for in every place before a mode is chosen, so it works even on a line that
    // is otherwise wrong.
    for (const std::string_view arg : args) {
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    // The window is the mode when none is named: no arguments, a quest file or option letters
    // first. --new has to be let in by name, since it starts with two dashes as the modes do.
    if (args.empty() || !args[0].starts_with("--") || args[0] == "--new")
        return RunWindowMode(args);
    const std::string_view mode = args[0];
    // `mode` is a view of argv's text, so it stays readable after its element is erased.
    args.erase(args.begin());
    if (mode == "--version") {
        if (!args.empty())
            return UsageError("--version takes nothing after it");
        std::cout << "Lumbrix " << kLumbrixVersion << "\n";
        return 0;
    }
    if (mode == "--script")
        return RunScriptMode(args);
    if (mode == "--replay")
        return RunReplayMode(args);
    // These three are options of the window mode and not modes, so the first is put back for
    // RunWindowMode to read with its value.
    if (mode == "--record" || mode == "--seed" || mode == "--walk") {
        args.insert(args.begin(), mode);
        return RunWindowMode(args);
    }
    if (mode == "--check" || mode == "--lint" || mode == "--graph") {
        std::optional<TLUMXDialect> dialect;
        // For these modes --dialect is read only directly after the mode and before the quest.
        // Removing both words leaves the quest at index 0 for the tests below.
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
        if (mode == "--graph") {
            // The map alone takes a second name, the file to write; without it `file` stays empty
            // and standard output is handed over for the result.
            if (args.size() > 2)
                return UsageError("more than one file to write: '" + std::string(args[2]) + "'");
            std::optional<std::filesystem::path> file;
            if (args.size() == 2)
                file = std::filesystem::path(args[1]);
            return RunGraph(std::filesystem::path(args[0]), file, std::cout, std::cerr, dialect);
        }
        if (args.size() > 1)
            return UsageError("more than one quest: '" + std::string(args[1]) + "'");
        const std::filesystem::path quest(args[0]);
        return mode == "--check" ? RunCheck(quest, std::cout, std::cerr, dialect)
                                 : RunLint(quest, std::cout, std::cerr, dialect);
    }
    if (mode == "--text") {
        std::string error;
        // `error` is filled whenever the result is empty, which is the only case in which it is
        // read.
        const auto options = ParseTextOptions(args, error);
        return options ? RunText(*options) : UsageError(error);
    }
    return UsageError("unknown option '" + std::string(mode) + "'");
}

} // namespace lumbrix
