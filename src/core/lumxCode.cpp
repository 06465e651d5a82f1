/*
 * Flattens a quest's files into one list of lines, each paired with its origin, and builds the
 * label tables and digest from it. Load takes the main file, its includes depth first, then the
 * extra files; each is split, stripped of comments and appended. Only after that are blanks
 * normalized across the whole list, because label collection expects ":" as a line's first
 * character and the digest covers the normalized text. Label indexes refer to the sorted table, so
 * they hold only until the next load.
 */
#include "core/lumxCode.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"

#include <algorithm>
#include <nettle/md5.h>
#include <set>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

using cp1251::IsBlank;

// Strips spaces alone, which is enough for label names: Load has by then turned tabs and control
// characters into spaces.
std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Directory part of a path, with its trailing separator; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

// Folds "\" into "/" and removes "." and "dir/.." components, so that one
// file reached by two spellings is loaded once and include cycles end.
std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool absolute = !path.empty() && path.front() == '/';
    // Components are kept as a stack: "lib\a\..\.\b.qst" pushes "lib" and "a", drops "a" at ".."
    // and ends as "lib/b.qst". Empty components, from doubled or trailing separators, vanish.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        // With nothing left to drop, a relative path keeps its "..", so "../x" stays as it is,
        // while an absolute one cannot rise above the root: "/../x" becomes "/x".
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += parts[i];
    }
    return out;
}

// The ";" that starts the line's comment, for dialects where quotes and HTML
// tags hold text: a ";" between double quotes, or between a tag's "<" (one
// followed by a letter, "/" or "!") and the ">" that closes it, is text.
std::size_t CommentStart(std::string_view line) {
    bool quoted = false;
    std::size_t tag_end = std::string_view::npos; // the ">" of the tag we are in
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (tag_end != std::string_view::npos && i >= tag_end)
            tag_end = std::string_view::npos;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '<' && tag_end == std::string_view::npos && i + 1 < line.size()) {
            const char next = line[i + 1];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' ||
                next == '!')
                tag_end = line.find('>', i + 1);
        } else if (c == ';' && !quoted && tag_end == std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (start < n) {
        std::size_t end = start;
        // Blank lines are kept, since line numbers are counted from this list: "a", CR LF, CR LF,
        // "b" gives three lines, the second empty. An empty text gives none.
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.emplace_back(text.substr(start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Lines are shortened or replaced but never removed, because LoadFile numbers them afterwards by
// position. Block comments go first over the whole file, then line comments.
void RemoveComments(std::vector<std::string>& lines, const TLUMXDialect& dialect) {
    bool in_comment = false;
    for (std::string& line : lines) {
        if (in_comment) {
            auto close = line.find("*/");
            if (close == std::string::npos) {
                line = "_";
                continue;
            }
            // What follows the close still goes through the loop below, as it may open another
            // block.
            line = "_" + line.substr(close + 2);
            in_comment = false;
        }
        for (;;) {
            auto open = line.find("/*");
            if (open == std::string::npos)
                break;
            auto close = line.find("*/", open + 2);
            if (close != std::string::npos) {
                line.erase(open, close + 2 - open);
                continue;
            }
            line.erase(open);
            in_comment = true;
            break;
        }
    }
    for (std::string& line : lines) {
        auto semicolon = dialect.QuotedSemicolons() ? CommentStart(line) : line.find(';');
        if (semicolon != std::string::npos)
            line.erase(semicolon);
    }
}

void TLUMXCode::Load(const std::string& main_file, const TLUMXCodeReader& reader,
                     const std::vector<std::string>& more_files) {
    // Also when loading fails half way: the lines are no longer the old ones.
    stamp_ = NextUniqueStamp();
    lines_.clear();
    points_.clear();
    files_.clear();
    labels_.clear();
    use_labels_.clear();
    digest_ = {};

    // base_dir_ must be set before the first LoadFile, which cuts it off the recorded names: with
    // main file "q/main.qst", "q/lib.qst" is recorded as "lib.qst".
    const std::string main_path = NormalizePath(main_file);
    base_dir_ = DirectoryOf(main_path);
    LoadFile(main_path, reader);
    for (const std::string& file : more_files)
        LoadFile(NormalizePath(file), reader);

    for (std::string& line : lines_) {
        std::string normal;
        normal.reserve(line.size());
        for (char c : line) {
            if (c == '\t')
                normal += "    ";
            else if (static_cast<unsigned char>(c) < 32)
                normal += ' ';
            else
                normal += c;
        }
        // Only leading spaces go; trailing ones stay and count in the digest. A line of nothing
        // but spaces becomes empty.
        auto first = normal.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : normal.substr(first);
    }
    CollectLabels();
    ComputeDigest();
}

void TLUMXCode::LoadFile(const std::string& path, const TLUMXCodeReader& reader) {
    std::string relative = path;
    if (!base_dir_.empty() && cp1251::StartsWithNoCase(path, base_dir_))
        relative = path.substr(base_dir_.size());
    // A file already loaded is skipped, in whatever letter case it is named. Its name enters
    // files_ before its includes are followed, so a file that includes itself, directly or through
    // others, ends the recursion here.
    for (const auto& f : files_)
        if (cp1251::EqualNoCase(f, relative))
            return;

    std::vector<std::string> file_lines = SplitLines(reader(path));
    RemoveComments(file_lines, dialect_);

    const auto file_index = static_cast<std::int32_t>(files_.size());
    files_.push_back(relative);

    std::vector<std::string> includes;
    for (std::string& line : file_lines) {
        std::string_view trimmed = cp1251::TrimBlanks(line);
        // The include line is emptied, not removed, so the lines after it keep their numbers. The
        // 9 below is the length of "%include ".
        if (cp1251::StartsWithNoCase(trimmed, "%include ")) {
            includes.emplace_back(cp1251::TrimBlanks(trimmed.substr(9)));
            line.clear();
        }
    }
    std::int32_t number = 0;
    for (std::string& line : file_lines) {
        lines_.push_back(std::move(line));
        points_.push_back({file_index, ++number});
    }
    lines_.emplace_back("end");
    points_.push_back({file_index, number + 1});

    // Includes are resolved against the folder of the file that names them, not that of the main
    // file.
    const std::string dir = DirectoryOf(path);
    for (const auto& name : includes)
        LoadFile(NormalizePath(dir + name), reader);
}

void TLUMXCode::CollectLabels() {
    std::vector<Label> found;
    std::set<std::string, cp1251::LessNoCase> seen;
    for (int i = 0; i < LineCount(); ++i) {
        const std::string& line = lines_[static_cast<std::size_t>(i)];
        if (line.empty() || line.front() != ':')
            continue;
        std::string name(TrimSpaces(std::string_view(line).substr(1)));
        if (seen.insert(name).second)
            found.push_back({std::move(name), i}); // the first of equal names wins
    }

    // The "use_" names are copied in source order before the table is sorted; their indexes can be
    // found only afterwards.
    std::vector<std::string> use_names;
    for (const auto& label : found)
        if (cp1251::StartsWithNoCase(label.Name, "use_"))
            use_names.push_back(label.Name);

    labels_ = std::move(found);
    std::sort(labels_.begin(), labels_.end(), [](const Label& a, const Label& b) {
        return cp1251::CompareNoCase(a.Name, b.Name) < 0;
    });
    // LabelIndex is a binary search and needs labels_ sorted by now. The 4 is the length of
    // "use_": "Use_Lamp" is stored as "Lamp" with the index of the full name.
    for (const auto& full : use_names)
        use_labels_.push_back({full.substr(4), LabelIndex(full)});
}

// Lines are fed in load order and without their breaks, so the line-ending style of a file does
// not affect the digest.
void TLUMXCode::ComputeDigest() {
    md5_ctx ctx;
    md5_init(&ctx);
    for (const auto& line : lines_)
        md5_update(&ctx, line.size(), reinterpret_cast<const std::uint8_t*>(line.data()));
    md5_digest(&ctx, digest_.size(), digest_.data());
}

// The search must compare exactly as the sort in CollectLabels does, or existing labels would be
// missed.
int TLUMXCode::LabelIndex(std::string_view name) const {
    auto it = std::lower_bound(
        labels_.begin(), labels_.end(), name,
        [](const Label& l, std::string_view n) { return cp1251::CompareNoCase(l.Name, n) < 0; });
    if (it == labels_.end() || cp1251::CompareNoCase(it->Name, name) != 0)
        return -1;
    return static_cast<int>(it - labels_.begin());
}

// The -1 that LabelIndex gives for an unknown name turns into a huge index here, and at() throws
// std::out_of_range.
const std::string& TLUMXCode::LabelName(int label_index) const {
    return labels_.at(static_cast<std::size_t>(label_index)).Name;
}

int TLUMXCode::LabelLine(int label_index) const {
    return labels_.at(static_cast<std::size_t>(label_index)).Line;
}

std::string TLUMXCode::CountVarName(int label_index) const {
    return "count_" + LabelName(label_index);
}

std::string TLUMXCode::LineLocation(int line_index) const {
    if (line_index < 0 || line_index >= LineCount())
        return {};
    const TLUMXCodePoint& p = points_[static_cast<std::size_t>(line_index)];
    if (p.FileIndex < 0 || p.FileIndex >= static_cast<std::int32_t>(files_.size()))
        return {};
    return files_[static_cast<std::size_t>(p.FileIndex)] + std::string(" "_cp) +
           std::string("строка"_cp) + " " + std::to_string(p.LineNo);
}

} // namespace lumbrix
