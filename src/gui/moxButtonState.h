#pragma once
// The four looks of a button. The codes index the frames of picture buttons
// and the frames and text colours of framed button views.

#include <cstdint>

namespace lumbrix {

enum TmoxButtonState : std::uint8_t {
    bsNormal = 0,
    bsDisabled = 1,
    bsFocused = 2, // also: the pointer is over it
    bsPressed = 3,
};

constexpr int kButtonStateCount = 4;

// A set of states, one bit per code.
using TmoxButtonStates = std::uint8_t;
constexpr TmoxButtonStates kAllButtonStates = 0x0F;

constexpr TmoxButtonStates ButtonStateBit(TmoxButtonState state) {
    return static_cast<TmoxButtonStates>(1u << state);
}

} // namespace lumbrix
