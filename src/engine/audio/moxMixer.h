#pragma once
// The software mixer behind sound and music: channels, each a decoder with a
// volume that can be set or slid over a time, optional looping, global volumes
// per kind of sound, pause, and notifications when a channel is freed or a
// slide ends. The audio device pulls frames with Render on its own thread;
// tests and tools call Render themselves to listen without a device.

#include "engine/audio/moxAudioDecoders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumbrix {

// A channel's handle; 0 is never a channel. Handles are not reused.
using TmoxChannel = std::uint32_t;

// Kinds of sound with a global volume each.
enum class TmoxMixerGroup : std::uint8_t { Stream, Module, Midi, Sample };
constexpr std::size_t kMixerGroups = 4;

enum class TmoxMixerEvent : std::uint8_t {
    ChannelFreed, // the channel ended, was stopped, or finished a slide that stops it
    SlideEnded,   // a volume slide reached its target
};

struct TmoxPlayOptions {
    float volume = 1.0f; // 0 to 1
    bool loop = false;
    TmoxMixerGroup group = TmoxMixerGroup::Stream;
    std::uint32_t tag = 0; // groups channels for CountTagged / StopTagged (samples)
    // An optional slide that starts with the channel.
    std::optional<float> slideTo;
    std::uint32_t slideMs = 0;
};

class TmoxMixer {
public:
    // Called for each event on the thread that caused it (the mixing thread,
    // or the caller of Stop), never while the mixer is locked.
    using TNotify = std::function<void(TmoxMixerEvent, TmoxChannel)>;

    explicit TmoxMixer(int sample_rate);
    ~TmoxMixer();
    TmoxMixer(const TmoxMixer&) = delete;
    TmoxMixer& operator=(const TmoxMixer&) = delete;

    int SampleRate() const { return sample_rate_; }
    // Set before playing starts.
    void SetNotify(TNotify notify) { notify_ = std::move(notify); }

    // Starts a channel; 0 when there is no decoder.
    TmoxChannel Play(std::unique_ptr<ImoxAudioDecoder> decoder, const TmoxPlayOptions& options);
    // Stops and frees a channel (ChannelFreed follows); false when it is gone.
    bool Stop(TmoxChannel channel);
    void StopTagged(std::uint32_t tag);
    void StopAll();
    std::size_t CountTagged(std::uint32_t tag) const;
    bool IsActive(TmoxChannel channel) const;
    std::size_t ChannelCount() const;

    // Sets the volume (0 to 1) at once, ending any slide of the channel.
    bool SetVolume(TmoxChannel channel, float volume);
    // Moves the volume linearly to `target` over `ms`; with `stopAtEnd` the
    // channel is freed when it gets there, at that very frame.
    bool SlideVolume(TmoxChannel channel, float target, std::uint32_t ms, bool stop_at_end = false);
    std::optional<float> Volume(TmoxChannel channel) const;

    void SetGroupVolume(TmoxMixerGroup group, float volume);
    // While paused Render gives silence and no channel moves on.
    void SetPaused(bool paused);
    bool Paused() const;

    // Mixes the next `frames` interleaved stereo frames into `out`.
    void Render(float* out, std::size_t frames);

private:
    struct TChannel {
        TmoxChannel id = 0;
        std::unique_ptr<ImoxAudioDecoder> decoder;
        TmoxMixerGroup group = TmoxMixerGroup::Stream;
        std::uint32_t tag = 0;
        bool loop = false;
        float volume = 1.0f;
        float slideTarget = 0.0f;
        float slideStep = 0.0f;
        std::size_t slideLeft = 0; // frames
        bool stopAtSlideEnd = false;
        bool done = false;
    };
    struct TEvent {
        TmoxMixerEvent type;
        TmoxChannel channel;
    };
    using TEvents = std::vector<TEvent>;
    using TChannels = std::vector<std::unique_ptr<TChannel>>;

    TChannel* Find(TmoxChannel channel) const;
    void StartSlide(TChannel& c, float target, std::uint32_t ms) const;
    void MixChannel(TChannel& c, float* out, std::size_t frames, float group_volume,
                    TEvents& events);
    void Emit(const TEvents& events);

    const int sample_rate_;
    TNotify notify_;
    mutable std::mutex mutex_;
    TChannels channels_;
    std::array<float, kMixerGroups> group_volume_{1.0f, 1.0f, 1.0f, 1.0f};
    bool paused_ = false;
    TmoxChannel last_id_ = 0;
    std::vector<float> scratch_;
};

} // namespace lumbrix
