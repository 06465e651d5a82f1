#pragma once
// Colour checks for frames read back from the device.

#include "engine/moxTypes.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace lumbrix::test {

// Each channel of `actual` within `tolerance` of the expected (r, g, b).
inline ::testing::AssertionResult RgbNear(TmoxColor actual, int r, int g, int b,
                                          int tolerance = 3) {
    const TmoxARGB c = SplitARGB(actual);
    if (std::abs(c.R - r) <= tolerance && std::abs(c.G - g) <= tolerance &&
        std::abs(c.B - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << "), expected (" << r
           << ", " << g << ", " << b << ")";
}

} // namespace lumbrix::test
