/*
 * Decides how a quest is read: its dialect, the encoding of its sources and the files to load, in
 * order. ChooseQuestDialect looks for a manifest, takes the encoding from it and then settles the
 * dialect, leaving at the first reason that applies. QuestFilesToLoad takes the dialect chosen
 * there and lists either the main file or the whole folder.
 */
#include "game/lxQuestDialect.h"

#include "base/cp1251.h"
#include "game/lxQuestManifest.h"

#include <algorithm>
#include <system_error>

namespace lumbrix {
namespace {

TlxQuestEncoding EncodingOf(const std::optional<std::string>& name) {
    if (!name)
        return TlxQuestEncoding::Detect;
    // Separators are dropped before comparing, so "UTF-8", "utf_8" and "utf8" all match; a name
    // that is not recognised falls back to detection.
    std::string compact;
    for (char c : *name)
        if (c != '-' && c != '_' && c != ' ')
            compact += c;
    if (cp1251::EqualNoCase(compact, "utf8"))
        return TlxQuestEncoding::Utf8;
    if (cp1251::EqualNoCase(compact, "cp1251") || cp1251::EqualNoCase(compact, "windows1251"))
        return TlxQuestEncoding::Cp1251;
    return TlxQuestEncoding::Detect;
}

} // namespace

TlxDialectChoice ChooseQuestDialect(const std::filesystem::path& quest_file,
                                    std::optional<TLUMXDialect> forced) {
    TlxDialectChoice choice;
    std::optional<TlxQuestManifest> manifest;
    std::string manifest_problem;
    if (const auto path = FindQuestManifest(quest_file)) {
        // Set as soon as a manifest is found, so that one which cannot be read or parsed is still
        // reported.
        choice.Explicit = true;
        if (const auto text = ReadManifestText(*path))
            manifest = ParseQuestManifest(*text, &manifest_problem);
        else
            manifest_problem = "не прочитан";
    }
    // This comes before the test for a forced dialect, which returns early; below it the
    // manifest's encoding would be lost.
    if (manifest)
        choice.Encoding = EncodingOf(manifest->Field("game_encoding"));

    if (forced) {
        choice.Dialect = *forced;
        choice.Reason = "ключ --dialect";
        choice.Explicit = true;
        return choice;
    }
    if (!choice.Explicit) {
        choice.Reason = "нет manifest.json";
        return choice;
    }
    if (!manifest) {
        choice.Reason = "manifest.json не прочитан (" + manifest_problem + ")";
        return choice;
    }
    const std::optional<std::string> mode = manifest->Field("urq_mode");
    if (!mode) {
        choice.Reason = "в manifest.json нет urq_mode";
        return choice;
    }
    const std::optional<TLUMXDialect> named = TLUMXDialect::FromName(*mode);
    if (!named) {
        choice.Reason = "manifest.json: неизвестный urq_mode \"" + *mode + "\"";
        return choice;
    }
    choice.Dialect = *named;
    choice.Reason = "manifest.json: urq_mode \"" + *mode + "\"";
    return choice;
}

std::vector<std::string> QuestFilesToLoad(const std::filesystem::path& quest_file,
                                          const TLUMXDialect& dialect) {
    const std::string main_name = cp1251::FromUtf8(quest_file.filename().string());
    if (!dialect.FolderQuest())
        return {main_name};
    std::vector<std::string> first, rest;
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be listed, so "." stands for the
    // current folder.
    const std::filesystem::path folder =
        quest_file.parent_path().empty() ? std::filesystem::path(".") : quest_file.parent_path();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec) ||
            !cp1251::EqualNoCase(it->path().extension().string(), ".qst"))
            continue;
        std::string name = cp1251::FromUtf8(it->path().filename().string());
        (name.front() == '_' ? first : rest).push_back(std::move(name));
    }
    const auto by_name = [](const std::string& a, const std::string& b) {
        const int order = cp1251::CompareNoCase(a, b);
        // Names that differ only in case are ordered by their bytes, so the load order does not
        // depend on how the folder is listed.
        return order != 0 ? order < 0 : a < b;
    };
    std::sort(first.begin(), first.end(), by_name);
    std::sort(rest.begin(), rest.end(), by_name);
    first.insert(first.end(), rest.begin(), rest.end());
    // The main file is always loaded, even when its name is not ".qst".
    if (std::none_of(first.begin(), first.end(),
                     [&](const std::string& name) { return name == main_name; }))
        first.push_back(main_name);
    return first;
}

} // namespace lumbrix
