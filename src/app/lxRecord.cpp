/*
 * Keeps a played game as a text record and plays such a record back. A TlxRecorder writes the
 * heading, quest, seed and any forced dialect when it is made, then one timed line for each answer
 * the host reports. ParseRecord turns that text back into a TlxRecord, and RunReplay feeds its
 * answers one by one to a fresh host through GiveAnswer, gathering what the game says in a
 * transcript. AnswerText and ParseAnswer are two halves of one format and share the word table, so
 * a change to one needs the same change in the other.
 */
#include "app/lxRecord.h"

#include "app/lxScratchFolder.h"
#include "app/lxTextFrontEnd.h"
#include "base/cp1251.h"
#include "base/numbers.h"
#include "core/lumxCode.h"
#include "core/lumxErrors.h"
#include "game/lxQuestHost.h"

#include <cstdio>
#include <nettle/sha2.h>
#include <ostream>
#include <sstream>
#include <utility>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// It begins with "#", so ParseRecord skips it like any other remark; the heading is there for
// people, and a record without it still parses.
constexpr const char* kRecordHeading = "# Lumbrix: записанная игра";

// The words of the answers, by kind.
constexpr const char* kWords[] = {"button", "link",     "decorator", "menu",  "close", "inventory",
                                  "input",  "key",      "mouse",     "timer", "slot",  "save",
                                  "load",   "loadmenu", "restart",   "reload"};

// The record counts entries from 1 while the path holds indexes from 0, so {1, 0} becomes " 2 1".
// Each number brings its own leading space, which lets AnswerText append the result straight to
// the word.
std::string PathText(const TlxMenuPath& path) {
    std::string text;
    for (const int index : path)
        text += " " + std::to_string(index + 1);
    return text;
}

// The first word of `text` and what follows the one space after it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
    // Only one space is taken off: "input  a" gives "input" and " a", so blanks the reader typed
    // at the front of a text survive. Without a space the second part is empty.
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, space), text.substr(space + 1)};
}

// Parses the answer of a record line (after its time); false on a mistake.
bool ParseAnswer(std::string_view text, TlxAnswer& answer, std::string& error) {
    // The position of a word in kWords is cast to TlxAnswer::TKind below, and AnswerText indexes
    // the same table by kind. The words must therefore stand in the order of the enum's values.
    const auto [word, rest] = FirstWord(text);
    int kind = -1;
    for (std::size_t i = 0; i < std::size(kWords); ++i)
        if (word == kWords[i])
            kind = static_cast<int>(i);
    // "syskey" is not in the table because it is no kind of its own: it is a KeyPress with the
    // SysKey flag set, and AnswerText turns that pair back into this word.
    if (word == "syskey") {
        kind = TlxAnswer::KeyPress;
        answer.SysKey = true;
    }
    if (kind < 0) {
        error = "unknown answer '" + std::string(word) + "'";
        return false;
    }
    answer.Kind = static_cast<TlxAnswer::TKind>(kind);
    // Shared by the answers that carry one number. No range is checked here, so "slot -1" parses
    // as Number -1, and the host decides what it accepts. On a mistake Number becomes 0 and the
    // error is filled in.
    const auto number = [&, rest = rest] {
        const std::optional<int> value = ParseInteger<int>(cp1251::TrimBlanks(rest));
        if (!value)
            error = std::string(word) + " needs a whole number";
        answer.Number = value.value_or(0);
        return value.has_value();
    };
    switch (answer.Kind) {
    case TlxAnswer::Button:
    case TlxAnswer::KeyPress:
    case TlxAnswer::MouseButton:
    case TlxAnswer::Slot:
    case TlxAnswer::Save:
    case TlxAnswer::Load:
        return number();
    case TlxAnswer::Link: {
        // The first word is the key and all after the next space is the link's text, which may
        // itself hold spaces. Two spaces after "link" make the key empty and so fail.
        const auto [key, link_text] = FirstWord(rest);
        if (key.empty()) {
            error = "link needs an action key";
            return false;
        }
        answer.Key = key;
        answer.Text = cp1251::FromUtf8(link_text);
        return true;
    }
    case TlxAnswer::Decorator:
        answer.Key = cp1251::TrimBlanks(rest);
        if (answer.Key.empty())
            error = "decorator needs an action key";
        return !answer.Key.empty();
    case TlxAnswer::MenuEntry:
    case TlxAnswer::InventoryEntry: {
        // Reading by stream takes any run of blanks between the numbers. "menu 2 1" gives the path
        // {1, 0}; a 0, a negative number or a word stops the parse, and so does an empty list.
        std::istringstream in{std::string(rest)};
        for (std::string piece; in >> piece;) {
            const std::optional<int> index = ParseInteger<int>(piece);
            if (!index || *index < 1) {
                error = std::string(word) + " needs entry numbers from 1";
                return false;
            }
            answer.Path.push_back(*index - 1);
        }
        if (answer.Path.empty())
            error = std::string(word) + " needs entry numbers from 1";
        return !answer.Path.empty();
    }
    case TlxAnswer::Input:
        // The text is not trimmed, since blanks can be part of what the reader typed. An empty
        // input is a valid answer.
        answer.Text = cp1251::FromUtf8(rest);
        return true;
    case TlxAnswer::CloseMenu:
    case TlxAnswer::Timer:
    case TlxAnswer::LoadMenu:
    case TlxAnswer::Restart:
    case TlxAnswer::Reload:
        return true;
    }
    return false;
}

// `ok` tells only whether the file opened, so an empty file gives an empty text with `ok` true.
// Binary mode leaves line ends as they are on disk; ParseRecord deals with a carriage return
// itself.
std::string ReadFile(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = in.is_open();
    return text.str();
}

// The pieces are views into `text`, which must outlive them. A final line end adds no empty line:
// "a\n" and "a" both give one line, while "a\n\n" gives "a" and an empty one.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

} // namespace

// Reads line by line and stops at the first mistake, leaving in Record what was read before it.
// The named lines may come in any order, even between answers, and a repeated one replaces the
// value before it.
TlxParsedRecord ParseRecord(std::string_view text) {
    TlxParsedRecord parsed;
    TlxRecord& record = parsed.Record;
    const auto fail = [&](int line, std::string message) {
        parsed.Error = TlxRecordError{line, std::move(message)};
        return parsed;
    };
    int number = 0;
    for (std::string_view line : Lines(text)) {
        ++number;
        // Lets a record saved with Windows line ends parse the same way; otherwise the carriage
        // return would stay at the end of quest names and input texts.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view trimmed = cp1251::TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // The words are cut from `line`, not from `trimmed`, so the blanks at the end of an input
        // reach ParseAnswer. It also means that a line must start with its word: one with a
        // leading space has an empty first word and is refused.
        const auto [word, rest] = FirstWord(line);
        if (word == "quest") {
            record.Quest = rest;
        } else if (word == "digest") {
            record.Digest = cp1251::TrimBlanks(rest);
        } else if (word == "seed") {
            const auto seed = ParseInteger<std::uint32_t>(cp1251::TrimBlanks(rest));
            if (!seed)
                return fail(number, "seed needs a whole number");
            record.Seed = *seed;
        } else if (word == "dialect") {
            record.Dialect = TLUMXDialect::FromName(cp1251::TrimBlanks(rest));
            if (!record.Dialect)
                return fail(number, "unknown dialect '" + std::string(rest) + "'");
        } else if (const auto ms = ParseInteger<std::uint64_t>(word)) {
            // A line whose first word is a whole number is an answer, and that number is its time.
            // In "1520 button 1" the 1520 goes to Milliseconds and "button 1" to ParseAnswer.
            TlxRecordedAnswer recorded;
            recorded.Milliseconds = *ms;
            std::string error;
            if (!ParseAnswer(rest, recorded.Answer, error))
                return fail(number, error);
            record.Answers.push_back(std::move(recorded));
        } else {
            return fail(number, "unknown line '" + std::string(word) + "'");
        }
    }
    if (record.Quest.empty())
        return fail(number, "the record names no quest");
    return parsed;
}

// Writes what ParseAnswer reads. Texts are turned into UTF-8 for the file, and ParseAnswer turns
// them back.
std::string AnswerText(const TlxAnswer& answer) {
    std::string word =
        answer.Kind == TlxAnswer::KeyPress && answer.SysKey ? "syskey" : kWords[answer.Kind];
    switch (answer.Kind) {
    case TlxAnswer::Button:
    case TlxAnswer::KeyPress:
    case TlxAnswer::MouseButton:
    case TlxAnswer::Slot:
    case TlxAnswer::Save:
    case TlxAnswer::Load:
        return word + " " + std::to_string(answer.Number);
    case TlxAnswer::Link:
        return word + " " + answer.Key + " " + cp1251::ToUtf8(answer.Text);
    case TlxAnswer::Decorator:
        return word + " " + answer.Key;
    case TlxAnswer::MenuEntry:
    case TlxAnswer::InventoryEntry:
        return word + PathText(answer.Path);
    case TlxAnswer::Input:
        return word + " " + cp1251::ToUtf8(answer.Text);
    default:
        return word;
    }
}

// A link's key is left out here, so the result cannot always be parsed back; records must use
// AnswerText.
std::string AnswerShown(const TlxAnswer& answer) {
    if (answer.Kind == TlxAnswer::Link)
        return "link " + cp1251::ToUtf8(answer.Text);
    return AnswerText(answer);
}

// Where the host's own call reports success, that result is passed on. Closing the menu, opening
// the load menu and restarting give no result that is used, so their conditions are tested first:
// an open menu, a context, a loaded quest.
bool GiveAnswer(TlxQuestHost& host, const TlxAnswer& answer) {
    switch (answer.Kind) {
    case TlxAnswer::Button:
        return host.ChooseButton(answer.Number);
    case TlxAnswer::Link:
        return host.ChooseLink(answer.Key, answer.Text);
    case TlxAnswer::Decorator:
        return host.ChooseDecoratorAction(answer.Key);
    case TlxAnswer::MenuEntry:
        return host.ChooseMenuEntry(answer.Path);
    case TlxAnswer::CloseMenu:
        if (!host.ActionMenuOpen())
            return false;
        host.CloseActionMenu();
        return true;
    case TlxAnswer::InventoryEntry:
        return host.ChooseInventoryEntry(answer.Path);
    case TlxAnswer::Input:
        return host.SubmitInput(answer.Text);
    case TlxAnswer::KeyPress:
        return host.PressKey(answer.Number, answer.SysKey);
    case TlxAnswer::MouseButton:
        return host.PressMouseButton(answer.Number);
    case TlxAnswer::Timer:
        return host.TimerElapsed();
    case TlxAnswer::Slot:
        return host.ChooseSlot(answer.Number);
    case TlxAnswer::Save:
        return host.SaveGame(answer.Number);
    case TlxAnswer::Load:
        return host.LoadGame(answer.Number);
    case TlxAnswer::LoadMenu:
        if (!host.Context())
            return false;
        host.OpenLoadMenu();
        return true;
    case TlxAnswer::Restart:
        if (!host.Loaded())
            return false;
        host.Restart();
        return true;
    case TlxAnswer::Reload:
        return host.Reload();
    }
    return false;
}

// Hashes the lines as the code object holds them, so the line ends of the quest file do not enter
// directly. RunReplay compares the result as plain text, so the upper-case form matters.
std::string CodeDigest(const TLUMXCode& code) {
    sha256_ctx context;
    sha256_init(&context);
    for (int i = 0; i < code.LineCount(); ++i) {
        const std::string& line = code.Line(i);
        sha256_update(&context, line.size(), reinterpret_cast<const std::uint8_t*>(line.data()));
        // The line end marks where each line stops. Without it the lines "ab", "c" and "a", "bc"
        // would give the same digest.
        sha256_update(&context, 1, reinterpret_cast<const std::uint8_t*>("\n"));
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Two digits and the closing zero: a byte of 10 becomes "0A". The 32 bytes of SHA-256 make
        // 64 characters.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text;
}

// --- Recording ---------------------------------------------------------------------

TlxRecorder::TlxRecorder(const fs::path& file, const fs::path& quest, std::uint32_t seed,
                         std::optional<TLUMXDialect> dialect)
    : out_(file, std::ios::binary), start_(std::chrono::steady_clock::now()) {
    // A quest in the record's folder, or below it, is named from there, so
    // that the two can move together.
    std::error_code ec;
    // Both paths are made absolute first, because a relative path can only be worked out between
    // two paths of the same sort.
    const fs::path absolute_quest = fs::absolute(quest, ec);
    const fs::path folder = fs::absolute(file, ec).parent_path();
    // For a record in /games and a quest in /games/a/demo.qst this gives "a/demo.qst". A quest
    // outside the folder starts with "..", and one with another root gives an empty path; both are
    // then written as absolute paths.
    fs::path named = absolute_quest.lexically_relative(folder);
    if (named.empty() || *named.begin() == "..")
        named = absolute_quest;
    out_ << kRecordHeading << "\n"
         << "quest " << named.string() << "\n"
         << "seed " << seed << "\n";
    // Written only when a dialect was forced; without the line ParseRecord leaves Dialect empty,
    // and replay passes that emptiness on to the host.
    if (dialect)
        out_ << "dialect " << dialect->Name() << "\n";
    out_.flush();
}

void TlxRecorder::HostAnswered(TlxQuestHost& host, const TlxAnswer& answer) {
    // The constructor has no code to hash, so the digest waits for the first answer that finds
    // code in the host. It is written once, and later answers do not repeat it.
    if (!digest_written_ && host.Code()) {
        out_ << "digest " << CodeDigest(*host.Code()) << "\n";
        digest_written_ = true;
    }
    // The steady clock is not moved by changes to the system time, so the times never run
    // backwards. They count from the making of the recorder.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    // Each answer reaches the file at once: a game may end any way.
    out_ << ms << " " << AnswerText(answer) << "\n";
    out_.flush();
}

// --- Replaying -----------------------------------------------------------------------

std::string FirstDifference(std::string_view expected, std::string_view actual,
                            const std::string& expected_name, const std::string& actual_name) {
    // Finds the first unequal line and shows it with up to two equal lines before it; later
    // differences are not looked for. Since the texts are compared as lists of lines, a missing
    // line end at the very end does not count as a difference.
    const std::vector<std::string_view> want = Lines(expected);
    const std::vector<std::string_view> got = Lines(actual);
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    // Stopping at the end of just one list is a difference too: the longer text has a line that
    // the other lacks.
    if (i == want.size() && i == got.size())
        return {};
    // `from` counts from 0, the header from 1. If the first 3 lines agree and the actual text ends
    // there while the expected one has 5, then i is 3 and from is 1, and the header reads "@@ -2,3
    // +2,2 @@".
    const std::size_t from = i >= 2 ? i - 2 : 0;
    const auto range = [&](const std::vector<std::string_view>& lines) {
        const std::size_t count = std::min(lines.size(), i + 1) - from;
        return std::to_string(from + 1) + "," + std::to_string(count);
    };
    std::string diff = "--- " + expected_name + "\n+++ " + actual_name + "\n@@ -" + range(want) +
                       " +" + range(got) + " @@\n";
    for (std::size_t n = from; n < i; ++n)
        diff += " " + std::string(want[n]) + "\n";
    // Either side may have no line at i; then only the other is printed, as a pure addition or
    // removal.
    if (i < want.size())
        diff += "-" + std::string(want[i]) + "\n";
    if (i < got.size())
        diff += "+" + std::string(got[i]) + "\n";
    return diff;
}

// Everything that can fail before play is checked first: the record, the quest file and the
// expected transcript. The transcript is gathered in memory and used only after the game has
// ended, so a failed load or a player error prints none of it on `out`.
int RunReplay(const TlxReplayOptions& options, std::ostream& out, std::ostream& err) {
    bool ok = false;
    const std::string text = ReadFile(options.Record, ok);
    if (!ok) {
        err << "lumbrix: cannot read the record " << options.Record.string() << "\n";
        return 2;
    }
    const TlxParsedRecord parsed = ParseRecord(text);
    if (parsed.Error) {
        err << "lumbrix: " << options.Record.string() << ":" << parsed.Error->Line << ": "
            << parsed.Error->Message << "\n";
        return 2;
    }
    const TlxRecord& record = parsed.Record;
    // Joining to an absolute path yields that path alone, so this one expression serves both forms
    // of the quest line. A quest given in the options wins over both.
    const fs::path quest =
        options.Quest ? *options.Quest : options.Record.parent_path() / fs::path(record.Quest);
    std::error_code ec;
    if (!fs::is_regular_file(quest, ec)) {
        err << "Файл не найден: " << quest.string() << "\n";
        return 2;
    }
    std::string expected;
    if (options.Expect) {
        expected = ReadFile(*options.Expect, ok);
        if (!ok) {
            err << "lumbrix: cannot read the transcript " << options.Expect->string() << "\n";
            return 2;
        }
    }

    // The game's saves are the replay's own: the reader's stay as they are.
    const TlxScratchFolder saves("replay");
    std::ostringstream transcript;
    TlxQuestHost host;
    // The record's seed and dialect are set before the quest is loaded and run, so that the game
    // starts under the conditions it was recorded with.
    host.SetDebugMode(options.Debug);
    host.SetDialect(record.Dialect);
    host.SetSeed(record.Seed);
    host.SetStatementLimit(TlxQuestHost::kDefaultStatementLimit);
    if (!saves.Path().empty())
        host.SetSaveFolder(saves.Path());
    TlxTextView view(host, transcript, err);
    host.SetListener(&view);
    try {
        host.LoadQuest(quest);
        // A changed quest is only remarked on; the replay goes on. A record without a digest skips
        // the check.
        if (!record.Digest.empty() && host.Code() && CodeDigest(*host.Code()) != record.Digest)
            view.Say("Квест изменился после записи: ответы могут ему не подойти.");
        host.RunQuest();
        if (view.TakeWaitChanged())
            view.ShowWait();
        // The recorded times play no part: each answer is given as soon as the one before it is
        // done. A refused answer is noted and does not stop the rest.
        for (const TlxRecordedAnswer& recorded : record.Answers) {
            const TlxAnswer& answer = recorded.Answer;
            view.Say("> " + AnswerShown(answer));
            const bool menu_was_open = host.ActionMenuOpen();
            if (!GiveAnswer(host, answer))
                view.Say("Ответ не принят.");
            // A menu that this answer opened is shown instead of the wait, so the result of
            // TakeWaitChanged is dropped. A menu that was open already is not listed again.
            if (host.ActionMenuOpen() && !menu_was_open) {
                view.TakeWaitChanged();
                view.ShowMenu("Меню:", host.ActionMenu());
            } else if (view.TakeWaitChanged()) {
                view.ShowWait();
            }
        }
    } catch (const ELUMXStatementLimit&) {
        view.Say("Квест выполнил больше " + std::to_string(TlxQuestHost::kDefaultStatementLimit) +
                 " операторов без остановки.");
    } catch (const ElxQuestFileError& e) {
        err << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
            << "Файл: " << cp1251::ToUtf8(e.File()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "Ошибка плеера: " << cp1251::ToUtf8(e.what()) << "\n";
        return 3;
    }
    host.SetListener(nullptr);
    if (!options.Expect) {
        out << transcript.str();
        return 0;
    }
    // The difference goes to `out` and sets the status: 0 when it is empty, 1 otherwise.
    const std::string diff =
        FirstDifference(expected, transcript.str(), options.Expect->string(), "replay");
    out << diff;
    return diff.empty() ? 0 : 1;
}

} // namespace lumbrix
