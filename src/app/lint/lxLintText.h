#pragma once
// Small text helpers of the linter: its messages are UTF-8, the quest's
// texts cp1251.

#include "base/cp1251.h"

#include <string>
#include <string_view>

namespace lumbrix {

using cp1251::TrimBlanks;
using cp1251::TrimLeftBlanks;

// A quest text (cp1251) in a message.
inline std::string Utf8(std::string_view text) {
    return cp1251::ToUtf8(text);
}

// A quest text in a message, in quotes.
inline std::string Quoted(std::string_view text) {
    return "«" + cp1251::ToUtf8(text) + "»";
}

} // namespace lumbrix
