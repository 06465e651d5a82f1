/*
 * Sums the sound of its channels into one stereo buffer, applying channel volumes, timed slides
 * and group volumes. Play wraps a decoder in a channel and returns its id; Render pulls frames
 * from every channel through MixChannel, removes those that are done and clips the sum. One mutex
 * guards the channel list, the volumes and the pause flag. Channels being removed leave the list
 * under the lock, but are destroyed and then reported through Emit after it is released.
 */
#include "engine/audio/moxMixer.h"

#include <algorithm>

namespace lumbrix {

namespace {
constexpr std::size_t kChunkFrames = 512;
}

// The scratch buffer holds one chunk of two floats per frame and serves all channels, which are
// mixed one after another under the lock.
TmoxMixer::TmoxMixer(int sample_rate) : sample_rate_(sample_rate), scratch_(2 * kChunkFrames) {}

TmoxMixer::~TmoxMixer() = default;

// The caller must hold mutex_ for as long as it uses the pointer, or another thread could free the
// channel.
TmoxMixer::TChannel* TmoxMixer::Find(TmoxChannel channel) const {
    for (const auto& c : channels_) {
        if (c->id == channel) {
            return c.get();
        }
    }
    return nullptr;
}

// Starts from the current volume, so replacing a running slide causes no jump. At 44100 Hz, 500 ms
// gives 22050 frames, and going from 1 to 0.5 changes the volume by -0.5/22050 per frame. The
// product is 64-bit because 100 seconds would already overflow 32 bits.
void TmoxMixer::StartSlide(TChannel& c, float target, std::uint32_t ms) const {
    // A slide always takes at least one frame, so its end is reported from
    // the mixing thread like any other.
    std::size_t frames =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::uint64_t{ms} * sample_rate_ / 1000));
    c.slideTarget = std::clamp(target, 0.0f, 1.0f);
    c.slideLeft = frames;
    c.slideStep = (c.slideTarget - c.volume) / static_cast<float>(frames);
}

TmoxChannel TmoxMixer::Play(std::unique_ptr<ImoxAudioDecoder> decoder,
                            const TmoxPlayOptions& options) {
    if (!decoder) {
        return 0;
    }
    auto c = std::make_unique<TChannel>();
    c->decoder = std::move(decoder);
    c->group = options.group;
    c->tag = options.tag;
    c->loop = options.loop;
    c->volume = std::clamp(options.volume, 0.0f, 1.0f);
    // No lock is needed yet: the channel is not in the list, so no other thread can see it.
    if (options.slideTo) {
        StartSlide(*c, *options.slideTo, options.slideMs);
    }
    std::lock_guard lock(mutex_);
    // Zero is what Play returns for a missing decoder, so the counter skips it on wrapping round.
    if (++last_id_ == 0) {
        ++last_id_;
    }
    c->id = last_id_;
    channels_.push_back(std::move(c));
    return last_id_;
}

bool TmoxMixer::Stop(TmoxChannel channel) {
    // Declared outside the locked block so that the decoder dies after the unlock; a MIDI
    // decoder's destructor waits for the synthesiser's own lock.
    std::unique_ptr<TChannel> gone;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(channels_.begin(), channels_.end(),
                               [&](const auto& c) { return c->id == channel; });
        if (it == channels_.end()) {
            return false;
        }
        gone = std::move(*it);
        channels_.erase(it);
    }
    gone.reset();
    Emit({{TmoxMixerEvent::ChannelFreed, channel}});
    return true;
}

void TmoxMixer::StopTagged(std::uint32_t tag) {
    TChannels gone;
    TEvents events;
    {
        std::lock_guard lock(mutex_);
        // Channels to keep move to the front in their old order; the rest are collected from the
        // tail.
        auto keep = std::stable_partition(channels_.begin(), channels_.end(),
                                          [&](const auto& c) { return c->tag != tag; });
        for (auto it = keep; it != channels_.end(); ++it) {
            events.push_back({TmoxMixerEvent::ChannelFreed, (*it)->id});
            gone.push_back(std::move(*it));
        }
        channels_.erase(keep, channels_.end());
    }
    gone.clear();
    Emit(events);
}

void TmoxMixer::StopAll() {
    TChannels gone;
    TEvents events;
    {
        std::lock_guard lock(mutex_);
        gone.swap(channels_);
    }
    // The ids must be read before clear() destroys the channels.
    for (const auto& c : gone) {
        events.push_back({TmoxMixerEvent::ChannelFreed, c->id});
    }
    gone.clear();
    Emit(events);
}

std::size_t TmoxMixer::CountTagged(std::uint32_t tag) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(channels_.begin(), channels_.end(),
                                                  [&](const auto& c) { return c->tag == tag; }));
}

bool TmoxMixer::IsActive(TmoxChannel channel) const {
    std::lock_guard lock(mutex_);
    return Find(channel) != nullptr;
}

std::size_t TmoxMixer::ChannelCount() const {
    std::lock_guard lock(mutex_);
    return channels_.size();
}

bool TmoxMixer::SetVolume(TmoxChannel channel, float volume) {
    std::lock_guard lock(mutex_);
    TChannel* c = Find(channel);
    if (!c) {
        return false;
    }
    // Cancels a running slide together with its pending stop; that slide's end is never reported.
    c->volume = std::clamp(volume, 0.0f, 1.0f);
    c->slideLeft = 0;
    c->stopAtSlideEnd = false;
    return true;
}

bool TmoxMixer::SlideVolume(TmoxChannel channel, float target, std::uint32_t ms, bool stop_at_end) {
    std::lock_guard lock(mutex_);
    TChannel* c = Find(channel);
    if (!c) {
        return false;
    }
    StartSlide(*c, target, ms);
    c->stopAtSlideEnd = stop_at_end;
    return true;
}

std::optional<float> TmoxMixer::Volume(TmoxChannel channel) const {
    std::lock_guard lock(mutex_);
    const TChannel* c = Find(channel);
    return c ? std::optional<float>(c->volume) : std::nullopt;
}

void TmoxMixer::SetGroupVolume(TmoxMixerGroup group, float volume) {
    std::lock_guard lock(mutex_);
    group_volume_[static_cast<std::size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void TmoxMixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool TmoxMixer::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

// Runs under the lock and adds to `out`, which already holds the channels mixed before. A request
// for 1200 frames is read as 512, 512 and 176.
void TmoxMixer::MixChannel(TChannel& c, float* out, std::size_t frames, float group_volume,
                           TEvents& events) {
    std::size_t pos = 0;
    bool rewound = false;
    while (pos < frames && !c.done) {
        std::size_t want = std::min(kChunkFrames, frames - pos);
        std::size_t got = std::min(want, c.decoder->Read(scratch_.data(), want));
        const float* src = scratch_.data();
        float* dst = out + 2 * pos;
        std::size_t i = 0;
        while (i < got) {
            // A slide may end inside a chunk: with 100 frames left and 512 read, the first 100 are
            // ramped and the other 412 take the steady path.
            if (c.slideLeft == 0) {
                // The common case: a steady volume over the rest of the block.
                float gain = c.volume * group_volume;
                for (; i < got; ++i) {
                    dst[2 * i] += src[2 * i] * gain;
                    dst[2 * i + 1] += src[2 * i + 1] * gain;
                }
                break;
            }
            c.volume += c.slideStep;
            if (--c.slideLeft == 0) {
                // Setting the target exactly drops the rounding error gathered over the steps.
                c.volume = c.slideTarget;
                events.push_back({TmoxMixerEvent::SlideEnded, c.id});
                if (c.stopAtSlideEnd) {
                    c.done = true;
                    break;
                }
            }
            float gain = std::clamp(c.volume, 0.0f, 1.0f) * group_volume;
            dst[2 * i] += src[2 * i] * gain;
            dst[2 * i + 1] += src[2 * i + 1] * gain;
            ++i;
        }
        if (c.done) {
            break;
        }
        pos += got;
        // Only real frames clear the flag, so a sound shorter than the block can loop several
        // times within it.
        if (got > 0) {
            rewound = false;
        }
        if (got < want) {
            // A source that gives nothing right after a rewind would spin forever.
            if (c.loop && !rewound && c.decoder->Rewind()) {
                rewound = true;
                continue;
            }
            c.done = true;
        }
    }
}

void TmoxMixer::Render(float* out, std::size_t frames) {
    // Comes before the pause check so that a paused mixer gives silence; decoders and slides then
    // stand still.
    std::fill(out, out + 2 * frames, 0.0f);
    TChannels gone;
    TEvents events;
    {
        std::lock_guard lock(mutex_);
        if (paused_) {
            return;
        }
        for (auto& c : channels_) {
            MixChannel(*c, out, frames, group_volume_[static_cast<std::size_t>(c->group)], events);
        }
        // A slide that stops its channel has already queued SlideEnded, so listeners get that
        // before ChannelFreed.
        auto keep = std::stable_partition(channels_.begin(), channels_.end(),
                                          [](const auto& c) { return !c->done; });
        for (auto it = keep; it != channels_.end(); ++it) {
            events.push_back({TmoxMixerEvent::ChannelFreed, (*it)->id});
            gone.push_back(std::move(*it));
        }
        channels_.erase(keep, channels_.end());
    }
    // Clips only the finished sum: 0.8 and 0.7 add up to 1.5, which becomes 1.
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    gone.clear();
    Emit(events);
}

// Must be called without mutex_ held, so that the listener can call the mixer's methods. It runs
// on the caller's thread, which for Render is the mixing thread.
void TmoxMixer::Emit(const TEvents& events) {
    if (!notify_) {
        return;
    }
    for (const TEvent& e : events) {
        notify_(e.type, e.channel);
    }
}

} // namespace lumbrix
