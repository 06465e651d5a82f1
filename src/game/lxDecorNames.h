#pragma once
// Decorator names and masks as the decorator operators read them: a run of
// letters (Latin and cp1251), digits, "_", "*" and "?". A name holding "*"
// (any run of characters, also none) or "?" (exactly one) is a mask.

#include <string_view>

namespace lumbrix {

bool IsDecorNameChar(char c);
// The run of name characters at the start of `text` after blanks; empty when
// there is none. `rest` receives the text after it.
std::string_view ReadDecorNameRun(std::string_view text, std::string_view& rest);
bool IsDecorMask(std::string_view name);
// Case-sensitive wildcard matching.
bool MatchesDecorMask(std::string_view mask, std::string_view name);

} // namespace lumbrix
