#pragma once
// The findings of the linter and how they are written: one line each,
// "FILE:LINE: level: message", sorted by file and line, then a summary.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TLUMXCode;

enum class TlxLintLevel : std::uint8_t {
    Error,   // the quest goes wrong here when a reader gets there
    Warning, // very likely a mistake, though nothing fails
    Hint,    // worth a look
};

struct TlxLintFinding {
    int LineIndex = 0; // index into the code's lines
    TlxLintLevel Level = TlxLintLevel::Error;
    std::string Message; // UTF-8
};

class TlxLintReport {
public:
    void Add(int line_index, TlxLintLevel level, std::string message);
    void Error(int line_index, std::string message) {
        Add(line_index, TlxLintLevel::Error, std::move(message));
    }
    void Warning(int line_index, std::string message) {
        Add(line_index, TlxLintLevel::Warning, std::move(message));
    }
    void Hint(int line_index, std::string message) {
        Add(line_index, TlxLintLevel::Hint, std::move(message));
    }

    const std::vector<TlxLintFinding>& Findings() const { return findings_; }
    int Count(TlxLintLevel level) const;

private:
    std::vector<TlxLintFinding> findings_;
};

// "error", "warning" or "hint".
const char* LintLevelName(TlxLintLevel level);

// Writes the findings, each placed by the file and line its code line came
// from, with the file named under `folder` (the main quest file's folder as
// the user gave it), sorted by file and line, and the summary line last,
// ending in `note` (UTF-8, the dialect the quest was read in) after a
// semicolon when it is not empty.
void WriteLintReport(const TLUMXCode& code, const TlxLintReport& report,
                     const std::filesystem::path& folder, std::string_view note, std::ostream& out);

} // namespace lumbrix
