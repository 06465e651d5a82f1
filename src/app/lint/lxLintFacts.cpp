#include "app/lint/lxLintFacts.h"

#include "base/cp1251.h"
#include "core/lumxEvalNodes.h"

#include <algorithm>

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

} // namespace lumbrix
