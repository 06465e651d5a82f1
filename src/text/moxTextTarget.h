#pragma once
// Receiver of parsed quest text: plain runs and links. The static text block
// and the quest's output to the text pane implement it; the link parser
// feeds it.

#include <string>

namespace lumbrix {

class ImoxTextTarget {
public:
    virtual ~ImoxTextTarget() = default;

    virtual void AddText(const std::string& text) = 0;
    // An empty target is a link to nowhere (shown, but leading nowhere).
    virtual void AddLink(const std::string& text, const std::string& target) = 0;
};

} // namespace lumbrix
