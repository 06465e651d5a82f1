#pragma once
// The levels of a texture's mipmap chain, made on the processor.

#include "engine/render/moxImage.h"

namespace lumbrix {

// The next smaller level of a mipmap chain: half the size (at least one
// pixel each way), each pixel the average of the 2 x 2 block it covers;
// an odd last row or column is taken in with the block beside it.
TmoxImage HalveImage(const TmoxImage& image);

} // namespace lumbrix
