// Sound files: sampled audio through libsndfile, both as a sound effect
// (decoded to memory) and as streamed music, and tracker modules through
// libopenmpt; each read for a while, rewound and read again.

#include "engine/audio/moxAudioDecoders.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;

void Play(lumbrix::ImoxAudioDecoder* decoder) {
    if (!decoder)
        return;
    std::vector<float> out(2 * 4096);
    for (int i = 0; i < 8 && decoder->Read(out.data(), 4096) == 4096; ++i) {
    }
    if (decoder->Rewind())
        decoder->Read(out.data(), 4096);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    auto bytes = std::make_shared<const TmoxBytes>(data, data + size);
    if (const auto sample = TmoxSampleData::Load(*bytes, kRate))
        Play(sample->NewDecoder().get());
    Play(OpenSampledStream(bytes, 22050).get());
    Play(OpenModule(*bytes, kRate).get());
    return 0;
}
