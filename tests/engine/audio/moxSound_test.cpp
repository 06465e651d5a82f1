/*
 * Plays music and samples from files built in memory and checks what is heard, what is logged and
 * what state the engine reports. With Offline output no device pulls the mix: Play renders it for
 * a given time and then calls ProcessNotifications, which brings the music state up to date with
 * what ended meanwhile. Tones of different frequencies let Level pick one file out of the mix. The
 * two SoundDevice tests at the end open a device through StartSound instead, one where it works
 * and one where it fails.
 */
#include "engine/audio/moxSound.h"
#include "engine/soundFiles.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sndfile.h>
#include <thread>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

constexpr int kRate = 44100;

bool HaveSoundFont() {
    return FindSoundFont(nullptr, {}, {}).has_value();
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // At full volume a.wav, b.wav and short.wav measure 0.5 and click.wav 0.3, the bases of
        // the levels expected below.
        files_["a.wav"] = MakeWav(440, 3.0);
        files_["b.wav"] = MakeWav(1000, 3.0);
        files_["short.wav"] = MakeWav(440, 0.3);
        files_["click.wav"] = MakeWav(2000, 1.0, 0.3f);
        files_["song.mod"] = MakeModule();
        files_["song.mid"] = MakeMidi();
        sound_.StartSound(kRate, TmoxSoundOutput::Offline);
    }

    // Plays on for `seconds`, then lets the frame loop see what happened.
    std::vector<float> Play(double seconds) {
        auto pcm = Render(*sound_.Mixer(), seconds);
        // Without this call MusicKind, MusicHandle and Fading would still show tracks whose
        // channels the mixer has already freed.
        sound_.ProcessNotifications();
        return pcm;
    }
    // The level is taken over `length` seconds from `from`. In a linear fade that gives about the
    // value at the middle of the window: from 0.45 with length 0.1 reads the fade at 0.5 s.
    double Level(const std::vector<float>& pcm, double frequency, double from,
                 double length = 0.1) {
        return ToneLevel(pcm, kRate, frequency, from, length);
    }
    bool Logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

    std::map<std::string, TmoxBytes> files_;
    std::vector<std::string> loads_;
    std::vector<std::string> log_;
    // Declared last, so it is destroyed first: both callbacks reach files_, loads_ and log_
    // through `this`. The loader notes each request with its second argument, as "packs" or "any",
    // and answers an unknown name with nullopt.
    TmoxSound sound_{[this](const std::string& name, bool packs_only) -> std::optional<TmoxBytes> {
                         loads_.push_back(name + (packs_only ? " packs" : " any"));
                         auto it = files_.find(name);
                         if (it == files_.end()) {
                             return std::nullopt;
                         }
                         return it->second;
                     },
                     [this](const std::string& line) { log_.push_back(line); }};
};

TEST_F(Sound, CrossFadePlaysBothTracksOneFallingOneRising) {
    sound_.SetMusicVolume(255);
    sound_.PlayMusic("a.wav", true, false, 0);
    Play(0.5);
    TmoxChannel old = sound_.MusicHandle();
    // The third argument reaches the loader as packs_only, as the next check shows. The old
    // channel moves to Fading and the new track takes over MusicHandle at once, before any more
    // frames are rendered.
    sound_.PlayMusic("b.wav", true, true, 1000);
    EXPECT_EQ(loads_.back(), "b.wav packs");
    ASSERT_EQ(sound_.Fading().size(), 1u);
    EXPECT_EQ(sound_.Fading()[0].channel, old);
    EXPECT_NE(sound_.MusicHandle(), old);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);

    auto fade = Play(0.8);
    // The window from 0.0 is centred on 0.05 s of a 1 s fade: the old track is at 0.95 * 0.5 =
    // 0.475 and the new one at 0.05 * 0.5 = 0.025. At 0.75 s they stand at 0.125 and 0.375.
    EXPECT_NEAR(Level(fade, 440, 0.0), 0.475, 0.03);
    EXPECT_NEAR(Level(fade, 1000, 0.0), 0.025, 0.03);
    EXPECT_NEAR(Level(fade, 440, 0.45), 0.25, 0.03); // both audible in the middle
    EXPECT_NEAR(Level(fade, 1000, 0.45), 0.25, 0.03);
    EXPECT_NEAR(Level(fade, 440, 0.7), 0.125, 0.03);
    EXPECT_NEAR(Level(fade, 1000, 0.7), 0.375, 0.03);
    EXPECT_EQ(sound_.Fading().size(), 1u);

    // This takes the time to 1.3 s, past the end of the fade, so the old channel is freed and
    // leaves Fading.
    auto after = Play(0.5);
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_LT(Level(after, 440, 0.3), 0.001);
    EXPECT_NEAR(Level(after, 1000, 0.3), 0.5, 0.01);
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), 1u);
}

TEST_F(Sound, FadeOutEndsByFreeingItsChannel) {
    sound_.SetMusicVolume(255);
    sound_.PlayMusic("a.wav", false, false, 0);
    Play(0.2);
    // The engine forgets the track as current at once, while its channel lives on in Fading for
    // the 500 ms of the fade.
    sound_.StopMusic(500);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    EXPECT_EQ(sound_.MusicHandle(), 0u);
    ASSERT_EQ(sound_.Fading().size(), 1u);
    EXPECT_TRUE(sound_.Fading()[0].data); // a stream keeps its file while it plays

    auto pcm = Play(0.7);
    EXPECT_NEAR(Level(pcm, 440, 0.2), 0.25, 0.03);
    EXPECT_LT(Rms(pcm, kRate, 0.55, 0.1), 1e-6);
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), 0u);
}

TEST_F(Sound, StopWithoutFadeSilencesFadingTracksAtOnce) {
    sound_.PlayMusic("a.wav", true, false, 0);
    sound_.PlayMusic("b.wav", true, false, 2000);
    ASSERT_EQ(sound_.Fading().size(), 1u);
    // A stop with no fade also ends the tracks that earlier calls left fading. Nothing is rendered
    // before the checks, so this must not depend on a notification.
    sound_.StopMusic(0);
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), 0u);
    EXPECT_LT(Rms(Play(0.2), kRate, 0, 0.2), 1e-6);
}

TEST_F(Sound, LoopingTrackRepeatsAndOtherTracksEnd) {
    sound_.PlayMusic("short.wav", true, false, 0);
    auto looped = Play(1.0);
    // The file lasts 0.3 s, so a tone at 0.8 s proves a restart. The volume is the initial 128,
    // giving about 128 / 255 * 0.5 = 0.25, hence the bound of 0.2.
    EXPECT_GT(Level(looped, 440, 0.8), 0.2);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);

    sound_.PlayMusic("short.wav", false, false, 0);
    auto once = Play(0.5);
    EXPECT_GT(Level(once, 440, 0.1), 0.2);
    EXPECT_LT(Rms(once, kRate, 0.35, 0.1), 1e-6);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    EXPECT_EQ(sound_.MusicHandle(), 0u);
}

TEST_F(Sound, MusicVolumeSetWhileNothingPlaysIsTakenByTheNextTrack) {
    EXPECT_EQ(sound_.MusicVolume(), 128);
    // With no track to slide, the new volume holds at once: 51 / 255 * 0.5 = 0.1 for the next
    // track.
    sound_.SetMusicVolume(51, 1000);
    EXPECT_EQ(sound_.MusicVolume(), 51);
    sound_.PlayMusic("a.wav", false, false, 0);
    EXPECT_NEAR(Level(Play(0.3), 440, 0.1), 0.1, 0.005);

    sound_.SetMusicVolume(255, 1000); // slides
    auto pcm = Play(1.2);
    // Halfway through the slide from 0.2 to 1 the volume is 0.6, and 0.6 * 0.5 = 0.3.
    EXPECT_NEAR(Level(pcm, 440, 0.45), 0.3, 0.03);
    EXPECT_NEAR(Level(pcm, 440, 1.05), 0.5, 0.01);
}

TEST_F(Sound, SampleIsLoadedOnceAndPlaysOverlapping) {
    files_["Click.WAV"] = files_["click.wav"];
    sound_.PlaySample("Click.WAV", 255, false);
    files_.clear(); // no second load may happen
    sound_.PlaySample("click.wav", 255, false);
    // The name matches in any case, so the second call finds the sample already held; only the
    // first one reached the loader.
    EXPECT_EQ(loads_, std::vector<std::string>{"Click.WAV any"});
    EXPECT_EQ(sound_.SampleCount(), 1u);
    EXPECT_NEAR(Level(Play(0.3), 2000, 0.1), 0.6, 0.01); // two in phase

    sound_.PlaySample("click.wav", 128, true);
    // The first two playbacks have 0.7 s left and are over by 1.2 s. What remains is 128 / 255 *
    // 0.3, about 0.15.
    EXPECT_NEAR(Level(Play(1.5), 2000, 1.2), 0.15, 0.01); // the looped one at half volume

    for (int i = 0; i < 40; ++i) {
        sound_.PlaySample("click.wav", 10, false);
    }
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), TmoxSound::kMaxSamplePlaybacks);

    // Stopping by name ends all playbacks of the sample, again in any case; FreeSample then drops
    // the loaded data.
    sound_.StopSample("CLICK.wav");
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), 0u);
    sound_.FreeSample("click.wav");
    EXPECT_EQ(sound_.SampleCount(), 0u);
}

TEST_F(Sound, MuteSilencesMusicAndSamplesUntilLifted) {
    sound_.SetMusicVolume(255);
    sound_.PlayMusic("a.wav", true, false, 0);
    sound_.PlaySample("click.wav", 255, true);
    sound_.SetMute(true);
    EXPECT_TRUE(sound_.Muted());
    EXPECT_LT(Rms(Play(0.3), kRate, 0, 0.3), 1e-6);
    sound_.PlayMusic("b.wav", true, false, 0); // a track started while muted stays silent
    EXPECT_LT(Rms(Play(0.3), kRate, 0, 0.3), 1e-6);
    sound_.SetMute(false);
    auto pcm = Play(0.3);
    EXPECT_NEAR(Level(pcm, 1000, 0.1), 0.5, 0.01);
    EXPECT_NEAR(Level(pcm, 2000, 0.1), 0.3, 0.01);
}

// The reader's volumes scale all music and all samples apart, within which
// the quest's own volumes work; muting still silences both.
TEST_F(Sound, TheReadersVolumesScaleMusicAndSamplesApart) {
    sound_.SetMusicVolume(255);
    sound_.PlayMusic("a.wav", true, false, 0);
    sound_.PlaySample("click.wav", 255, true);
    sound_.SetReaderVolumes(0.5f, 0);
    auto pcm = Play(0.3);
    EXPECT_NEAR(Level(pcm, 440, 0.1), 0.25, 0.01) << "the music at half";
    EXPECT_LT(Level(pcm, 2000, 0.1), 0.01) << "no samples";
    // The music's 2 counts as 1, so it is back at 0.5; the samples get 0.5 * 0.3 = 0.15.
    sound_.SetReaderVolumes(2, 0.5f); // held within 0 and 1
    pcm = Play(0.3);
    EXPECT_NEAR(Level(pcm, 440, 0.1), 0.5, 0.01);
    EXPECT_NEAR(Level(pcm, 2000, 0.1), 0.15, 0.01);
    sound_.SetMute(true);
    EXPECT_LT(Rms(Play(0.3), kRate, 0, 0.3), 1e-6);
    sound_.SetMute(false);
    EXPECT_NEAR(Level(Play(0.3), 2000, 0.1), 0.15, 0.01) << "unmuted to the reader's volume";
}

TEST_F(Sound, PauseHoldsAllOutput) {
    sound_.PlayMusic("short.wav", false, false, 0);
    sound_.PauseSound();
    // A second is longer than the whole 0.3 s track. Had it moved on while paused, it would be
    // over and MusicKind would be None.
    EXPECT_LT(Rms(Play(1.0), kRate, 0, 1.0), 1e-6);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);
    sound_.ResumeSound();
    EXPECT_GT(Level(Play(0.2), 440, 0.1), 0.2);
}

TEST_F(Sound, ModulePlays) {
    sound_.PlayMusic("song.mod", false, false, 0);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Module);
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_GT(Rms(Play(0.5), kRate, 0.1, 0.3), 0.02);
    Play(2.0);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
}

TEST_F(Sound, MidiPlaysWithoutFadesAndLoopsThroughItsEnd) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no General MIDI SoundFont";
    }
    sound_.PlayMusic("a.wav", true, false, 0);
    sound_.PlayMusic("song.mid", true, false, 1000);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Midi);
    EXPECT_TRUE(sound_.Fading().empty()); // the stream stopped at once
    auto pcm = Play(0.4);
    EXPECT_GT(Rms(pcm, kRate, 0.05, 0.3), 0.01);
    EXPECT_LT(Level(pcm, 440, 0.2), 0.001);

    // A looping MIDI track that starts over gets a new channel, so a handle taken before the end
    // no longer names the music.
    TmoxChannel first = sound_.MusicHandle();
    Play(0.3); // past the end: it starts over
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Midi);
    EXPECT_NE(sound_.MusicHandle(), first);
    EXPECT_GT(Rms(Play(0.3), kRate, 0.05, 0.2), 0.01);

    sound_.SetMusicVolume(0, 1000); // no slide for MIDI
    // Read back before any rendering, so a slide would still show the old volume.
    EXPECT_EQ(sound_.Mixer()->Volume(sound_.MusicHandle()), 0.0f);

    sound_.PlayMusic("song.mid", false, false, 0);
    Play(4.0);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);

    sound_.PlayMusic("song.mid", false, false, 0);
    sound_.PlayMusic("b.wav", false, false, 500); // closes the MIDI at once, fades in
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_EQ(sound_.Mixer()->ChannelCount(), 1u);
    EXPECT_EQ(sound_.Mixer()->Volume(sound_.MusicHandle()), 0.0f);
}

TEST_F(Sound, MusicKindFollowsTheExtensionInAnyCase) {
    files_["TRACK.MP3"] = MakeTone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kRate, 1, 440, 1.0);
    sound_.PlayMusic("TRACK.MP3", false, false, 0);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);
    EXPECT_TRUE(log_.empty());

    struct Case {
        const char* name;
        const char* line;
    };
    // The first three are turned down by name alone; a dot in a folder name doesn't count as an
    // extension. The other six are recognised in mixed case and then fail because files_ doesn't
    // hold them.
    const Case cases[] = {
        {"voice.wma", "Can't recognize music type (voice.wma)."},
        {"noextension", "Can't recognize music type (noextension)."},
        {"dir.mid\\file", "Can't recognize music type (dir.mid\\file)."},
        {"x.OGG", "Can't load music (x.OGG)."},
        {"x.Aiff", "Can't load music (x.Aiff)."},
        {"x.Mid", "Can't load music (x.Mid)."},
        {"x.RMI", "Can't load music (x.RMI)."},
        {"x.XM", "Can't load music (x.XM)."},
        {"x.umx", "Can't load music (x.umx)."},
    };
    for (const Case& c : cases) {
        log_.clear();
        sound_.PlayMusic(c.name, false, false, 0);
        EXPECT_EQ(log_, std::vector<std::string>{c.line});
    }
}

TEST_F(Sound, UnrecognisedMusicLeavesTheCurrentTrackPlaying) {
    sound_.PlayMusic("a.wav", true, false, 0);
    // The refusal must come before the current track is stopped.
    sound_.PlayMusic("voice.wma", true, false, 0);
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);
}

TEST_F(Sound, DamagedFilesAreLoggedAndStaySilent) {
    TmoxBytes wav = MakeWav(440, 0.5);
    TmoxBytes mid = MakeMidi();
    TmoxBytes mod = MakeModule();
    TmoxBytes garbage(3000, 0x5A);
    // The files break in different ways: 30 bytes are less than the 44 of a plain WAV header,
    // cut.mid lacks just its last two bytes, and the junk files have nothing right but the
    // extension.
    files_["cut.wav"] = TmoxBytes(wav.begin(), wav.begin() + 30);
    TmoxBytes ogg = MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, 1, 440, 1);
    files_["cut.ogg"] = TmoxBytes(ogg.begin(), ogg.begin() + 40);
    files_["junk.mp3"] = garbage;
    files_["cut.mod"] = TmoxBytes(mod.begin(), mod.begin() + 600);
    files_["junk.xm"] = garbage;
    files_["cut.mid"] = TmoxBytes(mid.begin(), mid.end() - 2);
    files_["junk.mid"] = garbage;
    for (const char* name :
         {"cut.wav", "cut.ogg", "junk.mp3", "cut.mod", "junk.xm", "cut.mid", "junk.mid"}) {
        SCOPED_TRACE(name);
        log_.clear();
        sound_.PlayMusic(name, true, false, 0);
        // Only the last line is checked, since a missing SoundFont can put a line of its own
        // before it.
        EXPECT_EQ(log_.back(), std::string("Can't play music (") + name + ").");
        EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
        EXPECT_EQ(sound_.Mixer()->ChannelCount(), 0u);

        log_.clear();
        sound_.PlaySample(name, 255, false);
        EXPECT_EQ(log_,
                  std::vector<std::string>{std::string("Error loading sample (") + name + ")."});
        EXPECT_EQ(sound_.SampleCount(), 0u);
    }
    log_.clear();
    sound_.PlayMusic("gone.ogg", false, false, 0);
    sound_.PlaySample("gone.wav", 255, false);
    EXPECT_EQ(log_, (std::vector<std::string>{"Can't load music (gone.ogg).",
                                              "Can't load sample (gone.wav)."}));
}

TEST_F(Sound, MissingSoundFontLeavesMidiSilent) {
    sound_.SetSoundFont("/nonexistent/gm.sf2");
    sound_.PlayMusic("song.mid", false, false, 0);
    EXPECT_TRUE(
        Logged("Can't load the MIDI soundfont (/nonexistent/gm.sf2), so expect no MIDI music"));
    EXPECT_TRUE(Logged("Can't play music (song.mid)."));
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    // The failed load is remembered: this second try logs nothing about the SoundFont. log_ isn't
    // cleared in between, so the count covers both calls.
    sound_.PlayMusic("song.mid", false, false, 0);
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [](const std::string& line) {
                                return line.starts_with("Can't load the MIDI soundfont");
                            }),
              1)
        << "a missing soundfont is tried once";
    sound_.PlayMusic("a.wav", false, false, 0); // other music is unaffected
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::Stream);
}

TEST_F(Sound, StopSoundReleasesEverythingAndLaterCallsDoNothing) {
    sound_.PlayMusic("a.wav", true, false, 0);
    // At the stop one track is fading out, one is current and a sample loops, so each of these has
    // to be released.
    sound_.PlayMusic("b.wav", true, false, 1000);
    sound_.PlaySample("click.wav", 255, true);
    sound_.StopSound();
    EXPECT_FALSE(sound_.Started());
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    EXPECT_TRUE(sound_.Fading().empty());
    EXPECT_EQ(sound_.SampleCount(), 0u);
    // PlayMusic, PlaySample, ProcessNotifications and a second StopSound must all do nothing on a
    // stopped engine.
    sound_.PlayMusic("a.wav", true, false, 0);
    sound_.PlaySample("click.wav", 255, true);
    sound_.ProcessNotifications();
    EXPECT_EQ(sound_.MusicKind(), TmoxMusicKind::None);
    sound_.StopSound();
}

TEST(SoundDevice, DevicePullsTheMixAndNotificationsReachTheCallingThread) {
    AudioDriver driver("dummy");
    std::vector<std::string> log;
    TmoxSound sound([](const std::string&, bool) { return std::optional(MakeWav(440, 0.05)); },
                    [&](const std::string& line) { log.push_back(line); });
    sound.StartSound();
    ASSERT_TRUE(sound.Started());
    EXPECT_EQ(log,
              (std::vector<std::string>{"\r\nSound Device: dummy", "Sample rate : 44100\r\n"}));
    sound.PlayMusic("blip.wav", false, false, 0);
    EXPECT_EQ(sound.MusicKind(), TmoxMusicKind::Stream);
    // The device's thread plays the track to its end; its notification waits
    // for this thread.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline keeps a device that never pulls from hanging the test; the last check then
    // fails instead.
    while (sound.Mixer()->ChannelCount() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The channel is gone, yet the music state is unchanged: it catches up in
    // ProcessNotifications, on the thread that calls it.
    EXPECT_EQ(sound.MusicKind(), TmoxMusicKind::Stream);
    sound.ProcessNotifications();
    EXPECT_EQ(sound.MusicKind(), TmoxMusicKind::None);
}

TEST(SoundDevice, NoDeviceMeansSilenceAndALogLine) {
    AudioDriver driver("no-such-driver");
    std::vector<std::string> log;
    TmoxSound sound([](const std::string&, bool) { return std::optional(MakeWav(440, 0.05)); },
                    [&](const std::string& line) { log.push_back(line); });
    sound.StartSound();
    EXPECT_FALSE(sound.Started());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Can't open the audio device (")) << log[0];
    sound.PlayMusic("blip.wav", false, false, 0);
    sound.PlaySample("blip.wav", 255, false);
    sound.SetMute(true);
    sound.PauseSound();
    EXPECT_EQ(sound.MusicKind(), TmoxMusicKind::None);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
