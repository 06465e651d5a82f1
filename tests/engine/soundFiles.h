#pragma once
// Sound files made by the tests themselves, and measurements of rendered audio.

#include "engine/audio/moxAudioDecoders.h"
#include "engine/audio/moxMixer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lumbrix::test {

// A sine tone written by libsndfile; `format` is an SF_FORMAT_* combination.
TmoxBytes MakeTone(int format, int sample_rate, int channels, double frequency, double seconds,
                   float amplitude = 0.5f);
TmoxBytes MakeWav(double frequency, double seconds, float amplitude = 0.5f,
                  int sample_rate = 44100);

// A four-channel ProTracker module: one looped square-wave instrument that
// plays one note for 16 rows (about 1.9 s).
TmoxBytes MakeModule();

// A format-0 MIDI file: a piano C4 held for half a second.
TmoxBytes MakeMidi();

// Interleaved stereo.
std::vector<float> Render(TmoxMixer& mixer, double seconds);

// Amplitude of a sine of `frequency` in the left channel of frames
// [from, from + count) (Goertzel), and the plain RMS of both channels.
double ToneLevel(const std::vector<float>& stereo, int sample_rate, double frequency,
                 double from_seconds, double seconds);
double Rms(const std::vector<float>& stereo, int sample_rate, double from_seconds, double seconds);

// Chooses SDL's audio driver (read from the environment when the audio
// subsystem starts) for the life of the object.
class AudioDriver {
public:
    explicit AudioDriver(const char* name);
    ~AudioDriver();
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

} // namespace lumbrix::test
