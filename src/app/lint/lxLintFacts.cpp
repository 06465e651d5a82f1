/*
 * Stores names under their upper-case form and patterns in a list without repeats, and answers
 * whether something in the set can meet a given name or pattern. Covers tests one concrete name,
 * while MayCover asks whether two patterns have a text in common, which is decided by a recursive
 * match that remembers its failures.
 */
#include "app/lint/lxLintFacts.h"

#include "base/cp1251.h"
#include "core/lumxEvalNodes.h"

#include <algorithm>
#include <vector>

namespace lumbrix {

void TlxLintNameSet::Add(std::string_view name, int line_index) {
    names_.try_emplace(cp1251::Upper(name), TSighting{std::string(name), line_index});
}

void TlxLintNameSet::AddPattern(std::string_view pattern) {
    std::string upper = cp1251::Upper(pattern);
    if (std::find(patterns_.begin(), patterns_.end(), upper) == patterns_.end())
        patterns_.push_back(std::move(upper));
}

bool TlxLintNameSet::Covers(std::string_view name) const {
    if (names_.contains(cp1251::Upper(name)))
        return true;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [name](const std::string& p) { return WildcardMatch(name, p); });
}

namespace {

bool IsNumberChar(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
}

// Whether some text matches both patterns, letters compared in any case:
// "*" stands for any run of characters, "#" for a run of digits, points and
// minus signs.
bool PatternsOverlap(std::string_view a, std::string_view b) {
    // seen[i][j]: the tails a[i..] and b[j..] were found not to overlap.
    std::vector<std::vector<bool>> seen(a.size() + 1, std::vector<bool>(b.size() + 1, false));
    // A mark may stand for nothing or swallow one character of the other side and stay. "x#" meets
    // "x1-" because "1" and "-" are swallowed in turn and the mark then ends; it fails on "xa",
    // since "a" is no number character.
    const auto overlap = [&](const auto& self, std::size_t i, std::size_t j) -> bool {
        if (seen[i][j])
            return false;
        const bool a_end = i == a.size();
        const bool b_end = j == b.size();
        bool result;
        if (a_end && b_end)
            result = true;
        else if (!a_end && a[i] == '*')
            result = self(self, i + 1, j) || (!b_end && self(self, i, j + 1));
        else if (!b_end && b[j] == '*')
            result = self(self, i, j + 1) || (!a_end && self(self, i + 1, j));
        else if (!a_end && a[i] == '#')
            result = self(self, i + 1, j) ||
                     (!b_end && (b[j] == '#' || IsNumberChar(b[j])) && self(self, i, j + 1));
        else if (!b_end && b[j] == '#')
            result = self(self, i, j + 1) || (!a_end && IsNumberChar(a[i]) && self(self, i + 1, j));
        else
            result = !a_end && !b_end && cp1251::ToUpper(a[i]) == cp1251::ToUpper(b[j]) &&
                     self(self, i + 1, j + 1);
        // Only failures need remembering, since a success ends the search at once. Without them,
        // patterns with several marks would try the same tails over and over.
        seen[i][j] = !result;
        return result;
    };
    return overlap(overlap, 0, 0);
}

} // namespace

bool TlxLintNameSet::MayCover(std::string_view pattern) const {
    const auto overlaps = [pattern](std::string_view other) {
        return PatternsOverlap(other, pattern);
    };
    return std::any_of(names_.begin(), names_.end(),
                       [&](const auto& entry) { return overlaps(entry.first); }) ||
           std::any_of(patterns_.begin(), patterns_.end(), overlaps);
}

} // namespace lumbrix
