#pragma once
// The colours and indents of a popup menu.

#include "engine/moxTypes.h"

namespace lumbrix {

struct TmoxMenuStyle {
    TmoxColor BgColor = 0xFFFFFFFF;
    TmoxColor BorderColor = 0xFFA0A0A0;
    TmoxColor TextColor = 0xFF000000;
    float HIndent = 2.0f;
    float VIndent = 2.0f;
    TmoxColor SelectionColor = 0xFF0000A0; // the selected item's bar
    TmoxColor SelectedTextColor = 0xFFFFFFFF;
    TmoxColor DisabledColor = 0xFFC0C0C0;

    bool operator==(const TmoxMenuStyle&) const = default;
};

inline constexpr TmoxMenuStyle kDefaultMenuStyle{};

} // namespace lumbrix
