#pragma once
// Music and sound effects of the engine core: one music track at a time (MIDI,
// a sampled-audio stream or a tracker module) with fades in and out, where
// tracks fading out keep playing over the next one, plus any number of short
// samples. Everything is mixed by TmoxMixer and played by the audio device.
//
// Threads: every operation here runs on the frame loop's thread. The mixer
// reports freed channels and ended slides on its own thread; they are queued
// and acted on only in ProcessNotifications, so the music state is never
// touched from two threads.

#include "engine/audio/moxAudioDecoders.h"
#include "engine/audio/moxMidi.h"
#include "engine/audio/moxMixer.h"
#include "engine/audio/moxSoundFonts.h"
#include "engine/platform/moxAudioDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

enum class TmoxMusicKind : std::uint8_t { None = 0, Midi = 1, Stream = 2, Module = 3 };

// Where StartSound sends the mix: the system's audio device, or nowhere, for
// callers that pull frames from Mixer() themselves.
enum class TmoxSoundOutput : std::uint8_t { Device, Offline };

// A track that is fading out: its channel and, for a stream, the file bytes.
struct TmoxMusicHolder {
    TmoxChannel channel = 0;
    TmoxSharedBytes data;
};

class TmoxSound {
public:
    // Fetches a resource by its (cp1251) name, from the packs only or from
    // the packs and the disk; it logs a missing resource itself.
    using TLoader =
        std::function<std::optional<TmoxBytes>(const std::string& name, bool packs_only)>;

    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int kDefaultMusicVolume = 128;
    // Simultaneous playbacks of one sample; a further one is not started.
    static constexpr std::size_t kMaxSamplePlaybacks = 32;

    TmoxSound(TLoader loader, TmoxLogSink log);
    ~TmoxSound();
    TmoxSound(const TmoxSound&) = delete;
    TmoxSound& operator=(const TmoxSound&) = delete;

    void SetLoader(TLoader loader) { loader_ = std::move(loader); }
    // The General MIDI SoundFont to use instead of looking for one (see
    // FindSoundFont); takes effect when MIDI is next loaded.
    void SetSoundFont(std::string path);
    // Where a SoundFont in the resource packs is read from.
    void SetPackReader(TmoxPackReader packs) { packs_ = std::move(packs); }

    // Starts the mixer and its output. Without a usable device the program
    // goes on silent: a log line, and every operation below does nothing.
    void StartSound(int sample_rate = kDefaultSampleRate,
                    TmoxSoundOutput output = TmoxSoundOutput::Device);
    // Stops all music and samples and closes the device; may be repeated.
    void StopSound();
    // All output holds still while the window is not active.
    void PauseSound();
    void ResumeSound();

    // fadeTime in milliseconds, 0 for none.
    void PlayMusic(const std::string& name, bool loop, bool packs_only, int fade_time);
    void StopMusic(int fade_time);
    void SetMusicVolume(int volume, int fade_time = 0); // volume 0 to 255

    void PlaySample(const std::string& name, int volume, bool loop); // volume 0 to 255
    void StopSample(const std::string& name);
    void StopAllSamples();
    void FreeSample(const std::string& name);
    void FreeAllSamples();

    void SetMute(bool flag);
    // The reader's volumes over all music and over all samples, 0 to 1; the
    // quest's own volumes work within them.
    void SetReaderVolumes(float music, float samples);

    // Acts on the mixer's queued notifications; the frame loop calls it once
    // per pass.
    void ProcessNotifications();

    bool Started() const { return mixer_ != nullptr; }
    TmoxMusicKind MusicKind() const { return music_kind_; }
    TmoxChannel MusicHandle() const { return music_handle_; }
    bool MusicLoop() const { return music_loop_; }
    int MusicVolume() const { return music_volume_; }
    bool Muted() const { return muted_; }
    const std::vector<TmoxMusicHolder>& Fading() const { return fading_; }
    std::size_t SampleCount() const { return samples_.size(); }
    // Null unless started.
    TmoxMixer* Mixer() { return mixer_.get(); }

private:
    struct TSample {
        std::string key; // lower-cased name
        std::shared_ptr<TmoxSampleData> data;
        std::uint32_t tag = 0;
    };
    struct TNotification {
        TmoxMixerEvent event;
        TmoxChannel channel;
    };

    void Log(const std::string& line) const;
    std::shared_ptr<TmoxMidiSynth> MidiSynth();
    bool StartMidi();
    void ChannelFreed(TmoxChannel channel);
    void ApplyMute();
    TSample* FindSample(const std::string& name);
    float MusicGain() const { return static_cast<float>(music_volume_) / 255.0f; }

    TLoader loader_;
    TmoxLogSink log_;
    std::optional<std::string> sound_font_; // the one set, else looked for
    TmoxPackReader packs_;
    int sample_rate_ = kDefaultSampleRate;

    TmoxMusicKind music_kind_ = TmoxMusicKind::None;
    TmoxChannel music_handle_ = 0;
    TmoxSharedBytes music_data_; // a stream's or a MIDI track's file
    bool music_loop_ = false;
    int music_volume_ = kDefaultMusicVolume;
    bool muted_ = false;
    float reader_music_ = 1;
    float reader_samples_ = 1;
    std::vector<TmoxMusicHolder> fading_;
    std::vector<TSample> samples_;
    std::uint32_t last_sample_tag_ = 0;

    std::mutex queue_mutex_;
    std::vector<TNotification> queue_;

    std::shared_ptr<TmoxMidiSynth> midi_synth_;
    bool midi_synth_failed_ = false;
    std::unique_ptr<TmoxMixer> mixer_;
    // Declared after the mixer: the device stops pulling before the mixer goes.
    TmoxAudioDevice device_;
};

} // namespace lumbrix
