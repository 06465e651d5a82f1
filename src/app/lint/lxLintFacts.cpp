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

// Whether some text matches both patterns, letters compared in any case.
bool PatternsOverlap(std::string_view a, std::string_view b) {
    // seen[i][j]: the tails a[i..] and b[j..] were found not to overlap.
    std::vector<std::vector<bool>> seen(a.size() + 1, std::vector<bool>(b.size() + 1, false));
    const auto overlap = [&](const auto& self, std::size_t i, std::size_t j) -> bool {
        if (seen[i][j])
            return false;
        bool result;
        if (i == a.size() && j == b.size())
            result = true;
        else if (i < a.size() && a[i] == '*')
            result = self(self, i + 1, j) || (j < b.size() && self(self, i, j + 1));
        else if (j < b.size() && b[j] == '*')
            result = self(self, i, j + 1) || (i < a.size() && self(self, i + 1, j));
        else
            result = i < a.size() && j < b.size() &&
                     cp1251::ToUpper(a[i]) == cp1251::ToUpper(b[j]) && self(self, i + 1, j + 1);
        seen[i][j] = !result;
        return result;
    };
    return overlap(overlap, 0, 0);
}

} // namespace

bool TlxLintNameSet::MayCover(std::string_view pattern) const {
    return std::any_of(names_.begin(), names_.end(),
                       [pattern](const auto& entry) {
                           return WildcardMatch(entry.second.Name, pattern);
                       }) ||
           std::any_of(patterns_.begin(), patterns_.end(),
                       [pattern](const std::string& p) { return PatternsOverlap(p, pattern); });
}

} // namespace lumbrix
