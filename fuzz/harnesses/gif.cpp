// Animated GIF sprites: giflib's decoding, then the frame player composing
// every frame (disposal, transparency) and stepping through them.

#include "engine/gif/moxGif.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const auto image = TmoxGifImage::Decode({data, size});
    if (!image)
        return 0;
    TmoxGifPlayer player(image);
    for (std::size_t i = 0; i < image->FrameCount() + 1 && i < 64; ++i)
        player.Advance(0.5);
    player.SetFrame(-3);
    player.SetFrame(static_cast<long long>(size));
    return 0;
}
