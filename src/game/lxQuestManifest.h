#pragma once
// "manifest.json" beside a quest's main file: the fields that tell which
// player dialect the quest was written for ("urq_mode"), how its sources
// are encoded ("game_encoding"), the quest's identifier ("urqw_game_ifid"),
// its language ("urqw_game_lang") and the player's switches
// ("lumbrix_undo"). Only the top-level string and true/false fields of
// the JSON object are read; any other value is passed over.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

struct TlxQuestManifest {
    // Top-level string fields by name, their values in UTF-8.
    std::map<std::string, std::string> Fields;

    // Top-level true/false fields by name.
    std::map<std::string, bool> Flags;

    // The value of a field, or none.
    std::optional<std::string> Field(const std::string& name) const;
    std::optional<bool> Flag(const std::string& name) const;
};

// A manifest file's text; none when it cannot be read or is far too large
// to be a manifest.
std::optional<std::string> ReadManifestText(const std::filesystem::path& path);

// The manifest beside the quest file, read; none when there is none or it
// cannot be read.
std::optional<TlxQuestManifest> ReadQuestManifest(const std::filesystem::path& quest_file);

// Reads a manifest's text; none when it is not a JSON object. `error` gets
// a short reason in UTF-8.
std::optional<TlxQuestManifest> ParseQuestManifest(std::string_view json, std::string* error);

// The manifest file beside the quest file ("manifest.json", any letter
// case); none when there is none.
std::optional<std::filesystem::path> FindQuestManifest(const std::filesystem::path& quest_file);

// The language tag of the manifest beside the quest ("urqw_game_lang", as
// "ru" or "en-US"); none when there is no manifest or no such tag in it.
std::optional<std::string> QuestLanguage(const std::filesystem::path& quest_file);

} // namespace lumbrix
