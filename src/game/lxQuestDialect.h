#pragma once
// Which dialect a quest is played in, and why: the command line's choice,
// else the "urq_mode" of the manifest beside the quest, else our own
// language. The manifest's "game_encoding" is honoured in every case. A
// folder quest (a dialect that loads every quest file of the folder) gets
// its files in the order they are loaded.

#include "core/lumxDialect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// How the quest's sources are decoded.
enum class TlxQuestEncoding : std::uint8_t {
    Detect, // UTF-8 when the bytes say so, else cp1251
    Cp1251,
    Utf8,
};

struct TlxDialectChoice {
    TLUMXDialect Dialect;
    TlxQuestEncoding Encoding = TlxQuestEncoding::Detect;
    // Why this dialect, in UTF-8 ("manifest.json: urq_mode \"urqw\"").
    std::string Reason;
    // A manifest beside the quest, or a dialect named on the command line:
    // the choice is worth reporting.
    bool Explicit = false;
};

// The dialect of the quest whose main file is `quest_file`; `forced` (from
// the command line) wins over the manifest's mode.
TlxDialectChoice ChooseQuestDialect(const std::filesystem::path& quest_file,
                                    std::optional<TLUMXDialect> forced = std::nullopt);

// The files to load, as names relative to the quest's folder (cp1251): the
// main file's name alone, or for a folder quest every ".qst" file of the
// folder, those whose names begin with "_" first, each group by name.
std::vector<std::string> QuestFilesToLoad(const std::filesystem::path& quest_file,
                                          const TLUMXDialect& dialect);

} // namespace lumbrix
