#pragma once
// The link markup of quest text: "[[text|target]]", or "[[target]]" where the
// text is the target without a leading "!" or "%". The parser splits a text
// into plain runs and links and feeds them to a text target.

#include "text/moxTextTarget.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumbrix {

// Turns a link's target text into the key of the action behind it (the
// caller registers the action); an empty key makes a link to nowhere.
using TmoxLinkResolver = std::function<std::string(const std::string& target)>;

// A match of the markup: two "[", one or more characters that are neither
// "[" nor "]", two "]". `Start` and `Length` cover the whole markup.
struct TmoxLinkMatch {
    std::size_t Start = 0;
    std::size_t Length = 0;
    std::string_view Inner;
};

// The first match at or after `from`, if any (Length 0 when none).
TmoxLinkMatch FindLinkMarkup(std::string_view text, std::size_t from = 0);

// Feeds `text` to `target` as plain runs and links, resolving each link's
// target through `resolve`, and returns the plain text (the runs and the
// links' texts, without markup).
std::string ParseLinks(std::string_view text, ImoxTextTarget& target,
                       const TmoxLinkResolver& resolve);

} // namespace lumbrix
