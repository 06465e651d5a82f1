// MIDI music: the file checked, then played on FluidSynth with the General
// MIDI SoundFont the player uses (when it is installed) for a few blocks.

#include "engine/audio/moxMidi.h"
#include "engine/audio/moxSoundFonts.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<lumbrix::TmoxMidiSynth>& Synth() {
    static std::shared_ptr<lumbrix::TmoxMidiSynth> synth;
    return synth;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace lumbrix;
    for (const std::filesystem::path& file : SystemSoundFonts()) {
        if (std::filesystem::exists(file)) {
            TmoxSoundFontSource source;
            source.Name = file.string();
            source.File = file;
            Synth() = TmoxMidiSynth::Create(source, 44100);
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    if (CheckMidiFile({data, size}).empty() || !Synth())
        return 0;
    const auto decoder = OpenMidi(Synth(), {data, size}, size % 2 == 0);
    if (!decoder)
        return 0;
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < 16 && decoder->Read(out.data(), 1024) == 1024; ++i) {
    }
    return 0;
}
