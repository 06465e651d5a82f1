#pragma once
// Parsed quest text into a text pane, in one style: the link parser's target
// for the pane. A link without a target (its label does not exist) shows in
// red and leads nowhere.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/moxTextPane.h"
#include "text/moxTextTarget.h"

#include <string>

namespace lumbrix {

class TmoxPaneTextTarget : public ImoxTextTarget {
public:
    static constexpr TmoxColor kDeadLinkColor = 0xFFB52929;
    static constexpr TmoxColor kDeadHighlightColor = 0xFFFF3A3A;

    // The pane must outlive the target.
    explicit TmoxPaneTextTarget(TmoxTextPane& pane) : pane_(pane) {}

    void AddText(const std::string& text) override;
    void AddLink(const std::string& text, const std::string& target) override;

    ImoxFontRef Font;
    TmoxColor Color = 0xFFC0C0C0;
    TmoxColor LinkColor = 0xFF3D56C0;
    TmoxColor HighlightColor = 0xFF6F89FC;
    TmoxAlign Align = kAlignLeft;

private:
    TmoxTextPane& pane_;
};

} // namespace lumbrix
