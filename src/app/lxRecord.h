#pragma once
// Recorded play: "--record FILE" keeps the reader's answers, with the random
// seed the game was played with and the time of each answer, in a plain
// UTF-8 text; "lumbrix --replay FILE" gives them back to the quest in the
// terminal and prints the transcript, and with "--expect TRANSCRIPT"
// compares it with a transcript kept from before. A record file:
//
//     # Lumbrix: записанная игра
//     quest demo.qst            the quest, from the record's folder
//     digest 3F2A...            SHA-256 of the quest's code as it was loaded
//     seed 1234567
//     dialect urqw              only when the dialect was forced
//     1520 button 1             milliseconds since the start, then the answer
//     2300 link 5D41...8C2 камень
//     4100 input Вася
//
// Answers: "button N", "link KEY TEXT", "decorator KEY", "menu N...",
// "close", "inventory N...", "input TEXT", "key N", "syskey N", "mouse N",
// "timer", "slot N", "save N", "load N", "loadmenu", "restart", "reload"
// (menu paths and buttons counted from 1, slot -1 for none). Blank lines and
// lines starting with "#" are skipped.

#include "core/lumxDialect.h"
#include "game/lxHostAnswers.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TLUMXCode;
class TlxQuestHost;

struct TlxRecordedAnswer {
    std::uint64_t Milliseconds = 0;
    TlxAnswer Answer;
};

struct TlxRecord {
    std::string Quest;  // UTF-8, relative to the record's folder or absolute
    std::string Digest; // empty when the record has none
    std::uint32_t Seed = 1;
    std::optional<TLUMXDialect> Dialect;
    std::vector<TlxRecordedAnswer> Answers;
};

struct TlxRecordError {
    int Line = 0;
    std::string Message;
};

// The record, or the first mistake in it.
struct TlxParsedRecord {
    TlxRecord Record;
    std::optional<TlxRecordError> Error;
};
TlxParsedRecord ParseRecord(std::string_view text);

// The answer as a record line writes it (without the time), UTF-8.
std::string AnswerText(const TlxAnswer& answer);

// The answer as a transcript shows it: the record's words, a link by its text.
std::string AnswerShown(const TlxAnswer& answer);

// Gives the answer to the host; false when the host refuses it.
bool GiveAnswer(TlxQuestHost& host, const TlxAnswer& answer);

// SHA-256 of the code's lines, in upper-case hexadecimal.
std::string CodeDigest(const TLUMXCode& code);

// Writes the answers the host takes into a record file as they come.
class TlxRecorder : public IlxAnswerObserver {
public:
    // `quest` is the quest file on disk; the seed is the one the game plays
    // with. Good() tells whether the file could be made.
    TlxRecorder(const std::filesystem::path& file, const std::filesystem::path& quest,
                std::uint32_t seed, std::optional<TLUMXDialect> dialect);

    bool Good() const { return static_cast<bool>(out_); }
    void HostAnswered(TlxQuestHost& host, const TlxAnswer& answer) override;

private:
    std::ofstream out_;
    std::chrono::steady_clock::time_point start_;
    bool digest_written_ = false;
};

struct TlxReplayOptions {
    std::filesystem::path Record;
    std::optional<std::filesystem::path> Quest;  // instead of the one the record names
    std::optional<std::filesystem::path> Expect; // a transcript to compare with
    bool Debug = false;
};

// Replays a record in the terminal. Without Expect the transcript goes to
// `out` and the status is 0; with it, nothing when they agree (status 0),
// else the first difference as a small unified diff (status 1). A record
// that cannot be read or a quest that cannot be loaded: a line on `err`
// and status 2.
int RunReplay(const TlxReplayOptions& options, std::ostream& out, std::ostream& err);

// The first difference between two texts as a unified diff of the line that
// differs with up to two lines before it; empty when they are equal.
std::string FirstDifference(std::string_view expected, std::string_view actual,
                            const std::string& expected_name, const std::string& actual_name);

} // namespace lumbrix
