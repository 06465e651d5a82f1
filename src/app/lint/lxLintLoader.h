#pragma once
// Loads a quest for the linter as the player does, in the dialect chosen for
// it and with the files that dialect loads: a main file that cannot be read
// or decoded stops the load, while an included file that is missing
// contributes no lines (the player shows its error and plays on) and becomes
// a finding at its "%include" line.

#include "app/lint/lxLintReport.h"
#include "core/lumxCode.h"
#include "game/lxQuestDialect.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

class TlxLintLoader {
public:
    // Sets the code's dialect and loads it; throws the reader's error,
    // naming the file in FailedFile(), when the quest cannot be loaded.
    void Load(const std::filesystem::path& quest, const TlxDialectChoice& choice, TLUMXCode& code);

    // The file being read when Load failed.
    const std::string& FailedFile() const { return current_; }

    // An error for each missing include, at the line that names it.
    void ReportMissing(const TLUMXCode& code, TlxLintReport& report) const;

private:
    int IncludeLine(const TLUMXCode& code, const std::string& missing) const;

    std::vector<std::pair<std::string, std::string>> texts_; // name, text
    std::vector<std::string> missing_;
    std::string current_;
};

} // namespace lumbrix
