/*
 * Gathers the linter's findings in the order they are reported and writes them out as text.
 * Writing first turns the code's file list into paths, then ties each finding to a path and a line
 * number, sorts these records and prints them. The records only point at paths and findings, so
 * both must stay put until the last line is written.
 */
#include "app/lint/lxLintReport.h"

#include "base/cp1251.h"
#include "core/lumxCode.h"

#include <algorithm>
#include <ostream>

namespace lumbrix {

void TlxLintReport::Add(int line_index, TlxLintLevel level, std::string message) {
    findings_.push_back({line_index, level, std::move(message)});
}

int TlxLintReport::Count(TlxLintLevel level) const {
    return static_cast<int>(std::count_if(findings_.begin(), findings_.end(),
                                          [level](const auto& f) { return f.Level == level; }));
}

const char* LintLevelName(TlxLintLevel level) {
    switch (level) {
    case TlxLintLevel::Error:
        return "error";
    case TlxLintLevel::Warning:
        return "warning";
    case TlxLintLevel::Hint:
        return "hint";
    }
    return "";
}

void WriteLintReport(const TLUMXCode& code, const TlxLintReport& report,
                     const std::filesystem::path& folder, std::string_view note,
                     std::ostream& out) {
    // Include names may use "\" between folders; on disk it is "/".
    std::vector<std::string> files;
    // One path per entry of Files(), in the same order, because a point's FileIndex is used as an
    // index into this list.
    for (const std::string& name : code.Files()) {
        std::string utf8 = cp1251::PathToUtf8(name);
        std::replace(utf8.begin(), utf8.end(), '\\', '/');
        files.push_back((folder / utf8).string());
    }
    struct TPlaced {
        const std::string* File;
        int Line;
        const TlxLintFinding* Finding;
    };
    static const std::string kNoFile = "?";
    // The path list is complete before the first pointer into it is taken; adding a path later
    // could move the strings and leave the pointers dangling.
    std::vector<TPlaced> placed;
    for (const TlxLintFinding& finding : report.Findings()) {
        const bool known = finding.LineIndex >= 0 && finding.LineIndex < code.LineCount();
        const TLUMXCodePoint point = known ? code.LinePoint(finding.LineIndex) : TLUMXCodePoint{};
        const bool has_file =
            point.FileIndex >= 0 && static_cast<std::size_t>(point.FileIndex) < files.size();
        placed.push_back({has_file ? &files[static_cast<std::size_t>(point.FileIndex)] : &kNoFile,
                          point.LineNo, &finding});
    }
    // The sort is stable, so findings on one line keep the order they were added in. Paths compare
    // as text: "a10" comes before "a2".
    std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) {
        if (*a.File != *b.File)
            return *a.File < *b.File;
        return a.Line < b.Line;
    });
    for (const TPlaced& p : placed)
        out << *p.File << ':' << p.Line << ": " << LintLevelName(p.Finding->Level) << ": "
            << p.Finding->Message << '\n';
    out << "Итого: ошибок " << report.Count(TlxLintLevel::Error) << ", предупреждений "
        << report.Count(TlxLintLevel::Warning) << ", подсказок "
        << report.Count(TlxLintLevel::Hint);
    if (!note.empty())
        out << "; " << note;
    out << '\n';
}

} // namespace lumbrix
