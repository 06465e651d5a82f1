/*
 * Makes the next smaller mipmap level by averaging blocks of source pixels, each channel on its
 * own. Sides round down but stop at 1, so 5x3 gives 2x1, then 1x1, and 1x1 gives 1x1 again: a
 * caller building a chain must end it itself.
 */
#include "engine/platform/moxMipmaps.h"

#include <algorithm>
#include <cstdint>

namespace lumbrix {

TmoxImage HalveImage(const TmoxImage& image) {
    TmoxImage half(std::max(1, image.Width / 2), std::max(1, image.Height / 2));
    if (image.Empty())
        return half;
    for (int y = 0; y < half.Height; ++y) {
        // The last row (and column) of the smaller image also covers an odd
        // row left over at the edge of the larger one.
        const int top = std::min(2 * y, image.Height - 1);
        const int bottom =
            y == half.Height - 1 ? image.Height - 1 : std::min(top + 1, image.Height - 1);
        for (int x = 0; x < half.Width; ++x) {
            const int left = std::min(2 * x, image.Width - 1);
            // A width of 5 halves to 2: pixel 0 averages columns 0 to 1, and pixel 1 columns 2 to
            // 4. A block thus has at most 3x3 pixels.
            const int right =
                x == half.Width - 1 ? image.Width - 1 : std::min(left + 1, image.Width - 1);
            std::uint32_t sums[4] = {0, 0, 0, 0};
            int count = 0;
            for (int yy = top; yy <= bottom; ++yy) {
                for (int xx = left; xx <= right; ++xx) {
                    const TmoxColor pixel = image.At(xx, yy);
                    for (int channel = 0; channel < 4; ++channel)
                        sums[channel] += (pixel >> (8 * channel)) & 0xFF;
                    ++count;
                }
            }
            TmoxColor averaged = 0;
            for (int channel = 0; channel < 4; ++channel) {
                // Adding half the count rounds to nearest: a sum of 510 over 4 pixels gives 512 /
                // 4 = 128. The result never exceeds 255, so it cannot spill into the next channel.
                const std::uint32_t value =
                    (sums[channel] + static_cast<std::uint32_t>(count) / 2) /
                    static_cast<std::uint32_t>(count);
                averaged |= value << (8 * channel);
            }
            half.At(x, y) = averaged;
        }
    }
    return half;
}

} // namespace lumbrix
