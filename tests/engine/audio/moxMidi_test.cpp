#include "engine/audio/moxMidi.h"
#include "engine/soundFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

TmoxBytes WrapInRmid(const TmoxBytes& smf) {
    auto le32 = [](TmoxBytes& b, std::size_t v) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    TmoxBytes r = {'R', 'I', 'F', 'F'};
    le32(r, 4 + 8 + smf.size());
    r.insert(r.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    le32(r, smf.size());
    r.insert(r.end(), smf.begin(), smf.end());
    return r;
}

// The test file with its one track's events replaced.
TmoxBytes WithTrack(TmoxBytes events) {
    TmoxBytes m = MakeMidi();
    m.resize(18);
    m.insert(m.end(), {0, 0, static_cast<std::uint8_t>(events.size() >> 8),
                       static_cast<std::uint8_t>(events.size())});
    m.insert(m.end(), events.begin(), events.end());
    return m;
}

TEST(MidiFile, AcceptsWellFormedFilesAndRefusesDamagedOnes) {
    TmoxBytes good = MakeMidi();
    TmoxBytes bad_format = good;
    bad_format[9] = 3;
    TmoxBytes zero_division = good;
    zero_division[12] = zero_division[13] = 0;
    TmoxBytes smpte = good;
    smpte[12] = 0xE7; // 25 frames a second
    TmoxBytes more_tracks_declared = good;
    more_tracks_declared[11] = 2;
    TmoxBytes long_header = good;
    long_header[7] = 7;
    long_header.insert(long_header.begin() + 14, 0);
    TmoxBytes long_track = good;
    long_track[21] += 1; // the track claims a byte more than the file has
    struct Case {
        const char* name;
        TmoxBytes data;
        bool valid;
    };
    const Case cases[] = {
        {"plain", good, true},
        {"in a RIFF RMID", WrapInRmid(good), true},
        {"running status", WithTrack({0, 0x90, 60, 100, 10, 62, 100, 0, 0xFF, 0x2F, 0}), true},
        {"sysex", WithTrack({0, 0xF0, 3, 0x7E, 0x7F, 0xF7, 0, 0xFF, 0x2F, 0}), true},
        {"no end marker", WithTrack({0, 0x90, 60, 100}), true},
        {"empty", {}, false},
        {"not MIDI", TmoxBytes(good.size(), 'x'), false},
        {"cut in the header", TmoxBytes(good.begin(), good.begin() + 10), false},
        {"cut in the track", TmoxBytes(good.begin(), good.end() - 3), false},
        {"track longer than the file", long_track, false},
        {"format 3", bad_format, false},
        {"zero division", zero_division, false},
        {"no tracks", TmoxBytes(good.begin(), good.begin() + 14), false},
        {"running status with none before", WithTrack({0, 60, 100}), false},
        {"event cut short", WithTrack({0, 0x90, 60}), false},
        {"data byte with the top bit", WithTrack({0, 0x90, 0x80, 100}), false},
        {"system common in a file", WithTrack({0, 0xF2, 0, 0}), false},
        {"five-byte delta", WithTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), false},
        {"meta longer than the track", WithTrack({0, 0xFF, 0x01, 0x20, 'a'}), false},
        {"RMID without data", WrapInRmid({}), false},
        {"SMPTE timing", smpte, false},
        {"fewer tracks than declared", more_tracks_declared, false},
        {"longer header", long_header, false},
        {"tempo of two bytes", WithTrack({0, 0xFF, 0x51, 2, 7, 0xA1, 0, 0xFF, 0x2F, 0}), false},
        {"running status across a meta event",
         WithTrack({0, 0x90, 60, 100, 0, 0xFF, 0x01, 1, 'a', 10, 62, 100}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto smf = CheckMidiFile(c.data, &error);
        EXPECT_EQ(!smf.empty(), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
        }
    }
}

class MidiSynth : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TmoxMidiSynth::kDefaultSoundFont)) {
            GTEST_SKIP() << "no General MIDI SoundFont";
        }
        std::string error;
        synth_ = TmoxMidiSynth::Create(TmoxMidiSynth::kDefaultSoundFont, 44100, &error);
        ASSERT_TRUE(synth_) << error;
    }
    std::shared_ptr<TmoxMidiSynth> synth_;
};

TEST_F(MidiSynth, PlaysTheNoteAndEndsWithOrWithoutItsRingingOut) {
    for (bool ring_out : {false, true}) {
        SCOPED_TRACE(ring_out);
        auto d = OpenMidi(synth_, MakeMidi(), ring_out);
        ASSERT_TRUE(d);
        std::vector<float> pcm(2 * 44100 * 5);
        std::size_t got = d->Read(pcm.data(), 44100 * 5);
        pcm.resize(2 * got);
        EXPECT_GT(Rms(pcm, 44100, 0.05, 0.3), 0.01);
        double seconds = static_cast<double>(got) / 44100;
        if (ring_out) {
            EXPECT_GT(seconds, 0.55);
            EXPECT_LE(seconds, 3.6);
        } else {
            EXPECT_NEAR(seconds, 0.5, 0.05);
        }
        EXPECT_EQ(d->Read(pcm.data(), 100), 0u);
        EXPECT_FALSE(d->Rewind());
    }
}

TEST(MidiSynthFailure, MissingSoundFontGivesNoSynth) {
    std::string error;
    EXPECT_FALSE(TmoxMidiSynth::Create("/nonexistent/none.sf2", 44100, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(OpenMidi(nullptr, MakeMidi(), false));
}

} // namespace
