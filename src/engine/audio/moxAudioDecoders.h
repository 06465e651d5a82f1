#pragma once
// Decoders that turn sound files held in memory into interleaved stereo float
// frames at the mixer's rate: sampled audio through libsndfile (WAV, AIFF, OGG,
// FLAC, MP3/MP2/MP1) and tracker modules through libopenmpt. Short samples are
// decoded once into memory and played from there by any number of channels.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

using TmoxBytes = std::vector<std::uint8_t>;
using TmoxSharedBytes = std::shared_ptr<const TmoxBytes>;
// Receives the engine's log lines.
using TmoxLogSink = std::function<void(const std::string&)>;

// A source of sound for one mixer channel. Used by one thread at a time.
class ImoxAudioDecoder {
public:
    virtual ~ImoxAudioDecoder() = default;
    // Writes up to `frames` interleaved stereo frames into `out`; fewer than
    // asked (possibly none) means the sound has ended.
    virtual std::size_t Read(float* out, std::size_t frames) = 0;
    // Goes back to the start for looping; false when the source cannot.
    virtual bool Rewind() = 0;
};

// A sampled-audio file played straight from its bytes, which it keeps alive.
// Null (with the reason in `error`) when libsndfile cannot open the data.
std::unique_ptr<ImoxAudioDecoder> OpenSampledStream(TmoxSharedBytes data, int sample_rate,
                                                    std::string* error = nullptr);

// A tracker module (MOD, XM, IT, S3M, MTM, UMX, MO3...). libopenmpt keeps its
// own copy, so the bytes may be dropped after the call.
std::unique_ptr<ImoxAudioDecoder> OpenModule(const TmoxBytes& data, int sample_rate,
                                             std::string* error = nullptr);

// A sound effect that any number of channels play at once. Short sounds are
// decoded to memory; long ones keep their file bytes and give every channel a
// decoder of its own, so a small file cannot make us allocate without bound.
class TmoxSampleData : public std::enable_shared_from_this<TmoxSampleData> {
public:
    // Decoded frames kept in memory at most (about 24 s of stereo at 44.1 kHz).
    static constexpr std::size_t kMaxDecodedFrames = 1u << 20;

    // Null (with the reason in `error`) when the data is not a readable sound.
    static std::shared_ptr<TmoxSampleData> Load(const TmoxBytes& data, int sample_rate,
                                                std::string* error = nullptr);

    // A decoder playing this sound from the start; it keeps the sound alive.
    std::unique_ptr<ImoxAudioDecoder> NewDecoder() const;
    bool Decoded() const { return !bytes_; }
    std::size_t Frames() const { return pcm_.size() / 2; }
    const std::vector<float>& Pcm() const { return pcm_; }

private:
    std::vector<float> pcm_; // interleaved stereo at the mixer's rate
    TmoxSharedBytes bytes_;  // set instead of pcm_ for long sounds
    int sample_rate_ = 0;
};

} // namespace lumbrix
