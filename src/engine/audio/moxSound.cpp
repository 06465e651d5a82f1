/*
 * Turns requests made by file name into mixer channels and keeps the state that goes with them:
 * the current track, the tracks still fading and the decoded samples. A name's extension chooses
 * the decoder, the loader supplies the bytes, and the handle that Play returns becomes
 * music_handle_. When a channel ends, the mixer's callback just adds an entry to queue_ under
 * queue_mutex_; ProcessNotifications later takes the batch, and ChannelFreed then clears the track
 * or starts it again. Playing needs StartSound first, because the play and stop calls return early
 * while mixer_ is null.
 */
#include "engine/audio/moxSound.h"

#include "base/cp1251.h"
#include "engine/moxPlatform.h"

#include <algorithm>
#include <cstdlib>

namespace lumbrix {

namespace {

// Puts the value in place of the first %s only and does not scan the result again, so percent
// signs inside a file name come out as they are.
std::string Format(const char* pattern, const std::string& value) {
    std::string out = pattern;
    auto at = out.find("%s");
    if (at != std::string::npos) {
        out.replace(at, 2, value);
    }
    return out;
}

// The kind of music a file holds, told by its extension.
TmoxMusicKind KindOfName(const std::string& name) {
    // Looking for separators along with the dot keeps a dot in a folder name from counting: in
    // "music.old/theme" the last match is the slash, so the name has no extension.
    auto dot = name.find_last_of(".\\/");
    if (dot == std::string::npos || name[dot] != '.') {
        return TmoxMusicKind::None;
    }
    std::string ext = cp1251::Lower(std::string_view(name).substr(dot));
    for (const char* e : {".mid", ".midi", ".rmi"}) {
        if (ext == e) {
            return TmoxMusicKind::Midi;
        }
    }
    for (const char* e : {".wav", ".mp3", ".mp2", ".mp1", ".ogg", ".aiff"}) {
        if (ext == e) {
            return TmoxMusicKind::Stream;
        }
    }
    for (const char* e : {".mo3", ".it", ".xm", ".s3m", ".mtm", ".mod", ".umx"}) {
        if (ext == e) {
            return TmoxMusicKind::Module;
        }
    }
    return TmoxMusicKind::None;
}

// Maps 0 to 255 onto the mixer's 0 to 1, so 128 gives about 0.502; values outside the range are
// clamped first.
float Gain(int volume) {
    return static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
}

// Without the clamp a negative time would wrap in the unsigned cast: -1 would become 4294967295
// ms, a fade of about 49 days.
std::uint32_t Millis(int time) {
    return static_cast<std::uint32_t>(std::max(time, 0));
}

} // namespace

TmoxSound::TmoxSound(TLoader loader, TmoxLogSink log)
    : loader_(std::move(loader)), log_(std::move(log)) {}

// Shuts down while all members still exist, since stopping channels calls back into this object's
// queue.
TmoxSound::~TmoxSound() {
    StopSound();
}

void TmoxSound::Log(const std::string& line) const {
    if (log_) {
        log_(line);
    }
}

// Dropping the synth and the failure flag makes the next MidiSynth call load from the new path. A
// track that is already playing is not restarted here.
void TmoxSound::SetSoundFont(std::string path) {
    sound_font_ = std::move(path);
    midi_synth_.reset();
    midi_synth_failed_ = false;
}

void TmoxSound::StartSound(int sample_rate, TmoxSoundOutput output) {
    if (mixer_) {
        return;
    }
    // Each start goes back to the default, so a music volume set before StartSound does not last.
    music_volume_ = kDefaultMusicVolume;
    sample_rate_ = sample_rate;
    mixer_ = std::make_unique<TmoxMixer>(sample_rate);
    // Stop reports through this callback on the caller's own thread, so no code here may call the
    // mixer while it holds queue_mutex_: the mutex is not recursive and would be locked twice.
    mixer_->SetNotify([this](TmoxMixerEvent event, TmoxChannel channel) {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back({event, channel});
    });
    // A new mixer begins with every group at full volume, so a mute or reader volume set earlier
    // has to be applied again.
    ApplyMute();
    if (output == TmoxSoundOutput::Device) {
        std::string error;
        // The device's callback keeps this reference, so the device must be closed before mixer_
        // is reset or replaced.
        TmoxMixer& mixer = *mixer_;
        if (!device_.Open(
                mixer.SampleRate(),
                [&mixer](float* samples, std::size_t frames) { mixer.Render(samples, frames); },
                &error)) {
            Log(Format("Can't open the audio device (%s), so expect no sound", error));
            mixer_.reset();
            return;
        }
        Log(Format("\r\nSound Device: %s", device_.Name()));
        Log("Sample rate : " + std::to_string(sample_rate) + "\r\n");
    }
}

void TmoxSound::StopSound() {
    if (!mixer_) {
        return;
    }
    // The order matters: music and samples are stopped through the mixer, then the device stops
    // pulling frames, and only then is the mixer destroyed.
    StopMusic(0);
    FreeAllSamples();
    device_.Close();
    mixer_.reset();
    midi_synth_.reset();
    midi_synth_failed_ = false;
    // StopMusic returns early when no track is current, so holders of tracks that were still
    // fading can remain until here.
    fading_.clear();
    music_kind_ = TmoxMusicKind::None;
    music_handle_ = 0;
    music_data_.reset();
    // Cleared last because the stops above queue events of their own. Their handles belong to the
    // old mixer and could be mistaken for channels of the next one.
    std::lock_guard lock(queue_mutex_);
    queue_.clear();
}

void TmoxSound::PauseSound() {
    if (mixer_) {
        device_.Pause();
        mixer_->SetPaused(true);
    }
}

void TmoxSound::ResumeSound() {
    if (mixer_) {
        // The reverse of PauseSound's order, so the mixer moves again before the device is
        // resumed.
        mixer_->SetPaused(false);
        device_.Resume();
    }
}

std::shared_ptr<TmoxMidiSynth> TmoxSound::MidiSynth() {
    // A soundfont that failed once is not read again until it changes or
    // sound restarts: each try costs a full read and would log again.
    if (!midi_synth_ && !midi_synth_failed_) {
        std::optional<TmoxSoundFontSource> source;
        if (sound_font_)
            source = TmoxSoundFontSource{*sound_font_, *sound_font_, nullptr};
        else
            source =
                FindSoundFont(std::getenv(kSoundFontVariable), ProgramPath().parent_path(), packs_);
        // Set before the attempt, so both failing branches leave it set and only a loaded synth
        // clears it.
        midi_synth_failed_ = true;
        if (!source) {
            Log("No MIDI soundfont found, so expect no MIDI music");
        } else if (std::string error;
                   !(midi_synth_ = TmoxMidiSynth::Create(*source, sample_rate_, &error))) {
            Log(Format("Can't load the MIDI soundfont (%s), so expect no MIDI music",
                       source->Name));
        } else {
            midi_synth_failed_ = false;
            Log(Format("MIDI soundfont: %s", source->Name));
        }
    }
    return midi_synth_;
}

// Reads music_data_ and music_loop_, which must be set before the call. The options leave loop
// false even for a looping track: the channel ends, and ChannelFreed calls this again for the next
// round with a new handle.
bool TmoxSound::StartMidi() {
    auto decoder = OpenMidi(MidiSynth(), *music_data_, !music_loop_);
    if (!decoder) {
        return false;
    }
    TmoxPlayOptions options;
    options.volume = MusicGain();
    options.group = TmoxMixerGroup::Midi;
    music_handle_ = mixer_->Play(std::move(decoder), options);
    return music_handle_ != 0;
}

void TmoxSound::PlayMusic(const std::string& name, bool loop, bool packs_only, int fade_time) {
    TmoxMusicKind kind = KindOfName(name);
    // An unknown extension is refused before anything is stopped, so the current track plays on.
    if (kind == TmoxMusicKind::None) {
        Log(Format("Can't recognize music type (%s).", name));
        return;
    }
    if (!mixer_) {
        return;
    }
    if (kind == TmoxMusicKind::Midi) {
        // The sequencer plays one track and knows no fades.
        StopMusic(0);
        // A missing loader counts as a failed load. The old track has been stopped by now, so a
        // failure from here on leaves no music.
        auto data = loader_ ? loader_(name, packs_only) : std::nullopt;
        if (!data) {
            Log(Format("Can't load music (%s).", name));
            return;
        }
        music_data_ = std::make_shared<const TmoxBytes>(std::move(*data));
        music_loop_ = loop;
        if (!StartMidi()) {
            Log(Format("Can't play music (%s).", name));
            music_data_.reset();
            music_handle_ = 0;
            return;
        }
        music_kind_ = TmoxMusicKind::Midi;
        return;
    }
    // The old track fades out over the time in which the new one fades in.
    StopMusic(fade_time);
    auto data = loader_ ? loader_(name, packs_only) : std::nullopt;
    if (!data) {
        Log(Format("Can't load music (%s).", name));
        return;
    }
    std::unique_ptr<ImoxAudioDecoder> decoder;
    TmoxSharedBytes stream_data;
    TmoxPlayOptions options;
    options.loop = loop;
    if (kind == TmoxMusicKind::Stream) {
        // A stream reads its file as it plays, so the bytes stay with it.
        stream_data = std::make_shared<const TmoxBytes>(std::move(*data));
        decoder = OpenSampledStream(stream_data, sample_rate_);
        options.group = TmoxMixerGroup::Stream;
    } else {
        // The bytes in data die when this method returns, so a module's decoder must not depend on
        // them. stream_data stays null, and so does music_data_.
        decoder = OpenModule(*data, sample_rate_);
        options.group = TmoxMixerGroup::Module;
    }
    if (!decoder) {
        Log(Format("Can't play music (%s).", name));
        return;
    }
    // With volume 128 and a fade of 2000 ms the channel starts at 0, is at about 0.251 after one
    // second and ends at 0.502.
    if (fade_time > 0) {
        options.volume = 0.0f;
        options.slideTo = MusicGain();
        options.slideMs = Millis(fade_time);
    } else {
        options.volume = MusicGain();
    }
    music_handle_ = mixer_->Play(std::move(decoder), options);
    music_kind_ = kind;
    music_data_ = std::move(stream_data);
}

void TmoxSound::StopMusic(int fade_time) {
    if (!mixer_) {
        return;
    }
    switch (music_kind_) {
    case TmoxMusicKind::None:
        return;
    case TmoxMusicKind::Midi:
        mixer_->Stop(music_handle_);
        break;
    case TmoxMusicKind::Stream:
    case TmoxMusicKind::Module:
        if (fade_time > 0) {
            // The last argument makes the mixer free the channel when the slide ends, and that
            // event takes the holder out of fading_. If the track has just ended by itself, its
            // queued event does the same.
            mixer_->SlideVolume(music_handle_, 0.0f, Millis(fade_time), true);
            fading_.push_back({music_handle_, std::move(music_data_)});
        } else {
            // Stopping is immediate, so nothing is left to wait for.
            mixer_->Stop(music_handle_);
            for (auto it = fading_.rbegin(); it != fading_.rend(); ++it) {
                mixer_->Stop(it->channel);
            }
            fading_.clear();
        }
        break;
    }
    // The handle is forgotten before the ChannelFreed event is handled, so the event no longer
    // matches music_handle_. It can neither clear the track that comes next nor restart a looping
    // MIDI track that was stopped.
    music_kind_ = TmoxMusicKind::None;
    music_handle_ = 0;
    music_data_.reset();
}

void TmoxSound::SetMusicVolume(int volume, int fade_time) {
    volume = std::clamp(volume, 0, 255);
    if (mixer_) {
        switch (music_kind_) {
        case TmoxMusicKind::None:
            break;
        case TmoxMusicKind::Midi:
            // MIDI takes the new volume at once, whatever fade_time says.
            mixer_->SetVolume(music_handle_, Gain(volume));
            break;
        case TmoxMusicKind::Stream:
        case TmoxMusicKind::Module:
            if (fade_time > 0) {
                mixer_->SlideVolume(music_handle_, Gain(volume), Millis(fade_time));
            } else {
                mixer_->SetVolume(music_handle_, Gain(volume));
            }
            break;
        }
    }
    // Kept even without a mixer or a track, since MusicGain uses it for tracks started later, MIDI
    // restarts included. Tracks that are fading out are not touched.
    music_volume_ = volume;
}

// The pointer leads into samples_, so adding or erasing a sample makes it invalid.
TmoxSound::TSample* TmoxSound::FindSample(const std::string& name) {
    std::string key = cp1251::Lower(name);
    auto it = std::find_if(samples_.begin(), samples_.end(),
                           [&](const TSample& s) { return s.key == key; });
    return it == samples_.end() ? nullptr : &*it;
}

void TmoxSound::PlaySample(const std::string& name, int volume, bool loop) {
    if (!mixer_) {
        return;
    }
    TSample* sample = FindSample(name);
    if (!sample) {
        auto data = loader_ ? loader_(name, false) : std::nullopt;
        if (!data) {
            Log(Format("Can't load sample (%s).", name));
            return;
        }
        auto decoded = TmoxSampleData::Load(*data, sample_rate_);
        if (!decoded) {
            Log(Format("Error loading sample (%s).", name));
            return;
        }
        // Tags count from 1, while music channels keep the default tag 0, so stopping a sample by
        // its tag leaves music alone.
        samples_.push_back({cp1251::Lower(name), std::move(decoded), ++last_sample_tag_});
        sample = &samples_.back();
    }
    // With 31 playbacks running one more starts; with 32 the request is dropped without a log
    // line, but the sample stays loaded.
    if (mixer_->CountTagged(sample->tag) >= kMaxSamplePlaybacks) {
        return;
    }
    TmoxPlayOptions options;
    options.volume = Gain(volume);
    options.loop = loop;
    options.group = TmoxMixerGroup::Sample;
    options.tag = sample->tag;
    mixer_->Play(sample->data->NewDecoder(), options);
}

void TmoxSound::StopSample(const std::string& name) {
    if (TSample* sample = FindSample(name); sample && mixer_) {
        mixer_->StopTagged(sample->tag);
    }
}

void TmoxSound::StopAllSamples() {
    if (!mixer_) {
        return;
    }
    for (const TSample& s : samples_) {
        mixer_->StopTagged(s.tag);
    }
}

void TmoxSound::FreeSample(const std::string& name) {
    TSample* sample = FindSample(name);
    if (!sample) {
        return;
    }
    if (mixer_) {
        mixer_->StopTagged(sample->tag);
    }
    // The channels are stopped first because the tag that finds them goes with the entry.
    // Subtracting data() turns the pointer into an index.
    samples_.erase(samples_.begin() + (sample - samples_.data()));
}

void TmoxSound::FreeAllSamples() {
    // Must come before the clear, as the tags are read from samples_.
    StopAllSamples();
    samples_.clear();
}

void TmoxSound::SetMute(bool flag) {
    if (flag == muted_) {
        return;
    }
    muted_ = flag;
    ApplyMute();
}

// Works on group volumes and leaves channel volumes alone, so a slide keeps its course while muted
// and unmuting needs no stored volume.
void TmoxSound::ApplyMute() {
    if (!mixer_) {
        return;
    }
    // The cast relies on the enumerators running from 0 to kMixerGroups - 1.
    for (std::size_t g = 0; g < kMixerGroups; ++g) {
        const auto group = static_cast<TmoxMixerGroup>(g);
        const float reader = group == TmoxMixerGroup::Sample ? reader_samples_ : reader_music_;
        mixer_->SetGroupVolume(group, muted_ ? 0.0f : reader);
    }
}

void TmoxSound::SetReaderVolumes(float music, float samples) {
    reader_music_ = std::clamp(music, 0.0f, 1.0f);
    reader_samples_ = std::clamp(samples, 0.0f, 1.0f);
    ApplyMute();
}

void TmoxSound::ProcessNotifications() {
    std::vector<TNotification> pending;
    {
        std::lock_guard lock(queue_mutex_);
        // Taking the whole batch lets the lock go before the events are acted on. ChannelFreed may
        // stop or start channels, which can queue further events; those wait for the next call.
        pending.swap(queue_);
    }
    for (const TNotification& n : pending) {
        // A slide that ends a fade-out frees its channel in the mixer, which
        // reports that separately.
        if (n.event == TmoxMixerEvent::ChannelFreed) {
            ChannelFreed(n.channel);
        }
    }
}

void TmoxSound::ChannelFreed(TmoxChannel channel) {
    if (!mixer_ || channel == 0) {
        return;
    }
    if (channel == music_handle_) {
        if (music_kind_ == TmoxMusicKind::Midi) {
            // The sequencer's end of track: start over, or stop.
            if (music_loop_ && StartMidi()) {
                return;
            }
            StopMusic(0);
            return;
        }
        music_kind_ = TmoxMusicKind::None;
        music_handle_ = 0;
        music_data_.reset();
        return;
    }
    // Freed sample channels arrive here too; they match no holder and erase nothing.
    std::erase_if(fading_, [&](const TmoxMusicHolder& h) { return h.channel == channel; });
}

} // namespace lumbrix
