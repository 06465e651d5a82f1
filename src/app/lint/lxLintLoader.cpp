/*
 * Loads a quest through a callback given to the code store, keeping the name and text of each file
 * read. An include that cannot be read yields an empty text and is remembered, while the same
 * failure on the main file stops the load. ReportMissing works after Load: it searches the kept
 * texts for the "%include" that named each missing file and maps that line back to a code line.
 */
#include "app/lint/lxLintLoader.h"

#include "app/lint/lxLintText.h"
#include "game/lxQuestReader.h"

#include <algorithm>

namespace lumbrix {
namespace {

std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Keeps the final slash, so folder and name join back into the path: "lib/a.qst" gives "lib/" and
// "a.qst". Only "/" is looked for, hence Slashed comes first.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view NameOf(std::string_view path) {
    return path.substr(FolderOf(path).size());
}

} // namespace

void TlxLintLoader::Load(const std::filesystem::path& quest, const TlxDialectChoice& choice,
                         TLUMXCode& code) {
    // The folder stays a path on disk; the files' own names go through the
    // code store in cp1251.
    TlxQuestReader reader(quest.parent_path());
    reader.SetEncoding(choice.Encoding);
    std::vector<std::string> files = QuestFilesToLoad(quest, choice.Dialect);
    const std::string main_name = files.front();
    files.erase(files.begin());
    // Set before the load starts, so that FailedFile() names the main file even if no file has
    // been asked for yet.
    current_ = main_name;
    code.SetDialect(choice.Dialect);
    code.Load(
        main_name,
        [&](const std::string& name) {
            current_ = name;
            try {
                std::string text = reader.Read(name);
                texts_.emplace_back(name, text);
                return text;
            } catch (const ElxQuestFileUnreadable&) {
                // Only this error is forgiven for an include; any other passes through, with
                // current_ naming the file.
                if (name == main_name)
                    throw;
                missing_.push_back(name);
                return std::string();
            }
        },
        files);
}

void TlxLintLoader::ReportMissing(const TLUMXCode& code, TlxLintReport& report) const {
    // IncludeLine gives -1 when no line is found; the error then goes to the first code line.
    for (const std::string& name : missing_)
        report.Error(std::max(IncludeLine(code, name), 0),
                     "Включаемый файл " + Quoted(name) + " не найден");
}

int TlxLintLoader::IncludeLine(const TLUMXCode& code, const std::string& missing) const {
    // The code store asked for the including file's folder followed by the
    // name on the line; failing that exact form, the file's own name tells.
    const std::string wanted = Slashed(missing);
    int best = -1;
    for (const auto& [file, text] : texts_) {
        std::vector<std::string> lines = SplitLines(text);
        // Drops includes that are commented out. The index n is compared with LineNo below, so
        // each line must keep its place in the list.
        RemoveComments(lines, code.Dialect());
        const std::string folder(FolderOf(Slashed(file)));
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string_view line = TrimBlanks(lines[n]);
            if (!cp1251::StartsWithNoCase(line, "%include "))
                continue;
            const std::string named = Slashed(folder + std::string(TrimBlanks(line.substr(9))));
            // For a missing "lib/a.qst", "%include a.qst" in "lib/b.qst" is exact and wins at
            // once. "%include sub/a.qst" in the main folder shares only the file name, so the
            // first such line is kept as a fallback.
            const bool exact = cp1251::EqualNoCase(named, wanted);
            if (!exact && !cp1251::EqualNoCase(NameOf(named), NameOf(wanted)))
                continue;
            for (int i = 0; i < code.LineCount(); ++i) {
                const TLUMXCodePoint& point = code.LinePoint(i);
                if (point.LineNo == static_cast<int>(n + 1) &&
                    cp1251::EqualNoCase(code.Files()[static_cast<std::size_t>(point.FileIndex)],
                                        file)) {
                    if (exact)
                        return i;
                    if (best < 0)
                        best = i;
                    break;
                }
            }
        }
    }
    return best;
}

} // namespace lumbrix
