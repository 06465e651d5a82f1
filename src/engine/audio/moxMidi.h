#pragma once
// MIDI music: Standard MIDI Files (and RIFF "RMID" files wrapping one) played
// by FluidSynth with a General MIDI SoundFont, rendered straight into the
// mixer, so no temporary file or system sequencer is involved.

#include "engine/audio/moxAudioDecoders.h"
#include "engine/audio/moxSoundFonts.h"

#include <memory>
#include <span>
#include <string>

namespace lumbrix {

// One synthesiser with its SoundFont loaded. Loading a SoundFont takes a
// while, so the synthesiser is kept and reused track after track; it plays one
// track at a time (a new track's decoder takes it over).
class TmoxMidiSynth {
public:
    // Null (with the reason in `error`) when the SoundFont cannot be loaded.
    static std::shared_ptr<TmoxMidiSynth> Create(const TmoxSoundFontSource& sound_font,
                                                 int sample_rate, std::string* error = nullptr);
    TmoxMidiSynth();
    ~TmoxMidiSynth();
    TmoxMidiSynth(const TmoxMidiSynth&) = delete;
    TmoxMidiSynth& operator=(const TmoxMidiSynth&) = delete;

    int SampleRate() const { return sample_rate_; }

private:
    friend class TmoxMidiDecoder;
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    int sample_rate_ = 0;
};

// The Standard MIDI File inside `data` (the data itself, or the "data" chunk of
// a RIFF "RMID" file) when every chunk and event in it is complete and well
// formed; an empty span (with the reason in `error`) otherwise.
std::span<const std::uint8_t> CheckMidiFile(std::span<const std::uint8_t> data,
                                            std::string* error = nullptr);

// A decoder playing a MIDI file once on `synth`. It ends with the last event,
// or with `ringOut` when the notes still sounding have died away (3 s at
// most). It cannot rewind: a looping track is started again by its owner.
std::unique_ptr<ImoxAudioDecoder> OpenMidi(std::shared_ptr<TmoxMidiSynth> synth,
                                           std::span<const std::uint8_t> data, bool ring_out,
                                           std::string* error = nullptr);

} // namespace lumbrix
