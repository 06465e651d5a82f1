/*
 * Forwards parsed text and links to the pane in the style currently set, with the dead-link
 * colours when the target is empty.
 */
#include "gui/moxPaneTextTarget.h"

namespace lumbrix {

void TmoxPaneTextTarget::AddText(const std::string& text) {
    pane_.AddText(text, Font, Color, Align);
}

void TmoxPaneTextTarget::AddLink(const std::string& text, const std::string& target) {
    if (target.empty())
        pane_.AddLink(text, target, Font, Color, kDeadLinkColor, kDeadHighlightColor, Align);
    else
        pane_.AddLink(text, target, Font, Color, LinkColor, HighlightColor, Align);
}

} // namespace lumbrix
