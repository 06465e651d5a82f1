#pragma once
// The preprocessed source of one quest: lines of the main file and of every
// file it includes, the label table, the "use_" labels and the code digest.

#include "core/lumxDialect.h"
#include "core/lumxStamp.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// Where a line came from: index into the loaded files and 1-based line number.
struct TLUMXCodePoint {
    std::int32_t FileIndex = -1;
    std::int32_t LineNo = 0;
};

// Returns the whole cp1251 text of the file at the given path, or throws
// the host's error for a missing or unreadable file.
using TLUMXCodeReader = std::function<std::string(const std::string& path)>;

class TLUMXCode {
public:
    struct UseLabel {
        std::string Name; // the label name without its "use_" prefix
        int LabelIndex;   // index into the sorted label table
    };

    // Replaces everything with the quest whose main file is `main_file`;
    // reader errors propagate unchanged. `more_files` (full paths) are loaded
    // after the main file and its includes, in order, as if the main file
    // included them: a folder quest of a dialect that has no includes.
    void Load(const std::string& main_file, const TLUMXCodeReader& reader,
              const std::vector<std::string>& more_files = {});

    // The dialect the quest is read in; it stays set across loads and is
    // set before Load, whose comment rules depend on it.
    void SetDialect(const TLUMXDialect& dialect) {
        dialect_ = dialect;
        stamp_ = NextUniqueStamp();
    }
    const TLUMXDialect& Dialect() const { return dialect_; }

    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    // Changes with every load and change of dialect: what was read from the
    // code under one stamp holds while the stamp is the same.
    std::uint64_t Stamp() const { return stamp_; }
    const TLUMXCodePoint& LinePoint(int index) const {
        return points_.at(static_cast<std::size_t>(index));
    }

    int LabelCount() const { return static_cast<int>(labels_.size()); }
    // Index in the sorted label table, or -1; the name is compared without
    // regard to letter case and should come trimmed.
    int LabelIndex(std::string_view name) const;
    const std::string& LabelName(int label_index) const;
    int LabelLine(int label_index) const;
    // "count_" + the label's name: the visit counter of that location.
    std::string CountVarName(int label_index) const;

    // "<file> строка <n>" for error reports; empty for a line without origin.
    std::string LineLocation(int line_index) const;

    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<UseLabel>& UseLabels() const { return use_labels_; }
    const std::array<std::uint8_t, 16>& Digest() const { return digest_; }

private:
    struct Label {
        std::string Name;
        int Line;
    };

    void LoadFile(const std::string& path, const TLUMXCodeReader& reader);
    void CollectLabels();
    void ComputeDigest();

    std::vector<std::string> lines_;
    std::vector<TLUMXCodePoint> points_;
    std::vector<std::string> files_;
    std::vector<Label> labels_; // sorted by name once loading is done
    std::vector<UseLabel> use_labels_;
    std::array<std::uint8_t, 16> digest_{};
    std::string base_dir_;
    TLUMXDialect dialect_;
    std::uint64_t stamp_ = NextUniqueStamp();
};

// Splits a text at CR LF, LF or CR; a final line break does not start a line.
std::vector<std::string> SplitLines(std::string_view text);

// Removes "/* */" block comments (lines inside or closing one begin with
// the continuation mark "_") and then ";" line comments. In a dialect with
// QuotedSemicolons, a ";" inside double quotes or inside an HTML tag is
// text.
void RemoveComments(std::vector<std::string>& lines, const TLUMXDialect& dialect = {});

} // namespace lumbrix
