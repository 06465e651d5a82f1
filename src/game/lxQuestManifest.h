#pragma once
// "manifest.json" beside a quest's main file: the fields that tell which
// player dialect the quest was written for ("urq_mode"), how its sources
// are encoded ("game_encoding") and its language ("urqw_game_lang"). Only
// the top-level string fields of the JSON object are read; any other value
// is passed over.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

struct TlxQuestManifest {
    // Top-level string fields by name, their values in UTF-8.
    std::map<std::string, std::string> Fields;

    // The value of a field, or none.
    std::optional<std::string> Field(const std::string& name) const;
};

// Reads a manifest's text; none when it is not a JSON object. `error` gets
// a short reason in UTF-8.
std::optional<TlxQuestManifest> ParseQuestManifest(std::string_view json, std::string* error);

// The manifest file beside the quest file ("manifest.json", any letter
// case); none when there is none.
std::optional<std::filesystem::path> FindQuestManifest(const std::filesystem::path& quest_file);

// The manifest file's text; none when it cannot be read or is too large to
// be a manifest.
std::optional<std::string> ReadManifestText(const std::filesystem::path& manifest_file);

// The language tag of the manifest beside the quest ("urqw_game_lang", as
// "ru" or "en-US"); none when there is no manifest or no such tag in it.
std::optional<std::string> QuestLanguage(const std::filesystem::path& quest_file);

} // namespace lumbrix
