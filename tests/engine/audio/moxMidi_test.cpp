#include "engine/audio/moxMidi.h"
#include "engine/soundFiles.h"
#include "testSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// The outer size counts what follows it: 4 bytes of "RMID", 8 bytes of data chunk header and the
// file itself. Sizes are little-endian here, unlike those inside the MIDI file. An empty argument
// gives a data chunk of length 0.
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
    // The first 18 bytes are the 14-byte file header and the track's four-letter tag. A new
    // big-endian length follows, with its upper two bytes zero, so the events must stay below
    // 65536 bytes.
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
    // Header fields are big-endian pairs: the format ends at byte 9, the track count at 11, and
    // the division fills 12 and 13. Changing the low byte is enough for a small number.
    bad_format[9] = 3;
    TmoxBytes zero_division = good;
    zero_division[12] = zero_division[13] = 0;
    TmoxBytes smpte = good;
    // As a signed byte 0xE7 is -25; the set top bit marks frame-based timing in place of ticks per
    // quarter note.
    smpte[12] = 0xE7; // 25 frames a second
    TmoxBytes more_tracks_declared = good;
    more_tracks_declared[11] = 2;
    TmoxBytes long_header = good;
    // The header length grows from 6 to 7 and one byte is inserted to match, so the file is
    // consistent and is refused for the longer header alone.
    long_header[7] = 7;
    long_header.insert(long_header.begin() + 14, 0);
    TmoxBytes long_track = good;
    // Bytes 18 to 21 hold the track length, lowest byte last.
    long_track[21] += 1; // the track claims a byte more than the file has
    struct Case {
        const char* name;
        TmoxBytes data;
        bool valid;
    };
    // Each event starts with its delta time. In "running status" the bytes 10, 62, 100 are a delta
    // and a note that reuses the earlier 0x90; the last case shows that a meta event cancels this.
    // The long delta has four bytes with the top bit set before its last, one more than allowed.
    // The meta event claims 0x20 = 32 bytes where one follows, and the tempo has two data bytes in
    // place of three.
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
        // An empty result means refusal, and then the error text must be filled in as well.
        EXPECT_EQ(!smf.empty(), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
        }
    }
}

class MidiSynth : public ::testing::Test {
protected:
    void SetUp() override {
        // With no variable, program folder or pack given, only the default system places are
        // searched. Skipping in SetUp also keeps the test body from running with a null synth_.
        const auto sound_font = FindSoundFont(nullptr, {}, {});
        if (!sound_font) {
            GTEST_SKIP() << "no General MIDI SoundFont";
        }
        std::string error;
        synth_ = TmoxMidiSynth::Create(*sound_font, 44100, &error);
        ASSERT_TRUE(synth_) << error;
    }
    std::shared_ptr<TmoxMidiSynth> synth_;
};

TEST_F(MidiSynth, PlaysTheNoteAndEndsWithOrWithoutItsRingingOut) {
    for (bool ring_out : {false, true}) {
        SCOPED_TRACE(ring_out);
        auto d = OpenMidi(synth_, MakeMidi(), ring_out);
        ASSERT_TRUE(d);
        // Room for five seconds of stereo, more than either mode may take, so a short read marks
        // the end and `got` is the full length.
        std::vector<float> pcm(2 * 44100 * 5);
        std::size_t got = d->Read(pcm.data(), 44100 * 5);
        pcm.resize(2 * got);
        EXPECT_GT(Rms(pcm, 44100, 0.05, 0.3), 0.01);
        double seconds = static_cast<double>(got) / 44100;
        // The notes take half a second. With ringing out the sound must go on past that, but it
        // has to stop by 3.6 s.
        if (ring_out) {
            EXPECT_GT(seconds, 0.55);
            EXPECT_LE(seconds, 3.6);
        } else {
            EXPECT_NEAR(seconds, 0.5, 0.05);
        }
        // Once ended, the decoder gives no more frames and cannot be rewound; playing again takes
        // a new OpenMidi.
        EXPECT_EQ(d->Read(pcm.data(), 100), 0u);
        EXPECT_FALSE(d->Rewind());
    }
}

TEST(MidiSynthFailure, MissingSoundFontGivesNoSynth) {
    std::string error;
    EXPECT_FALSE(TmoxMidiSynth::Create({"none", "/nonexistent/none.sf2", nullptr}, 44100, &error));
    EXPECT_FALSE(error.empty());
    // Bytes that are no SoundFont, as a pack might hold them.
    const auto junk = std::make_shared<const TmoxBytes>(TmoxBytes(4096, 0x5A));
    EXPECT_FALSE(TmoxMidiSynth::Create({"lumbrix.sf2", {}, junk}, 44100, &error));
    // A null synth gives no decoder, so a caller can pass on the result of a failed Create.
    EXPECT_FALSE(OpenMidi(nullptr, MakeMidi(), false));
}

TEST(SoundFonts, LookedForInTheirOrder) {
    test::TempFolder folder("soundfonts");
    const auto put = [&](const std::string& name) {
        // Four bytes are no usable SoundFont. They are enough here because the search picks a file
        // without loading it into a synthesizer.
        std::ofstream(folder / name, std::ios::binary) << "RIFF";
        return folder / name;
    };
    const auto named = put("named.sf2");
    const auto beside = folder / "bin";
    std::filesystem::create_directories(beside);
    std::ofstream(beside / "lumbrix.sf2", std::ios::binary) << "RIFF";
    const auto system = put("system.sf2");
    const TmoxPackReader pack = [](const std::string& name) -> std::optional<TmoxBytes> {
        if (name == "lumbrix.sf2")
            return TmoxBytes{'R', 'I', 'F', 'F'};
        return std::nullopt;
    };
    // The first path does not exist, so the search has to go on to the second.
    const std::vector<std::filesystem::path> systems = {folder / "absent.sf2", system};

    const auto found = [&](const char* variable, const std::filesystem::path& program,
                           const TmoxPackReader& packs) {
        const auto source = FindSoundFont(variable, program, packs, systems);
        return source ? source->Name : std::string("none");
    };
    // Each line takes away the source that won before: first the named file, then the one beside
    // the program, then the pack, which leaves the system list. A variable that names a missing
    // file, or is empty, is passed over without an error.
    EXPECT_EQ(found(named.c_str(), beside, pack), named.string());
    EXPECT_EQ(found("/nonexistent.sf2", beside, pack), (beside / "lumbrix.sf2").string());
    EXPECT_EQ(found(nullptr, folder / "elsewhere", pack), "lumbrix.sf2");
    EXPECT_EQ(found("", {}, {}), system.string());
    EXPECT_EQ(FindSoundFont(nullptr, {}, {}, {folder / "absent.sf2"}), std::nullopt);

    const auto from_pack = FindSoundFont(nullptr, {}, pack, systems);
    ASSERT_TRUE(from_pack && from_pack->Bytes);
    // A SoundFont from a pack arrives as bytes with an empty File, while one on disk is known by
    // its path.
    EXPECT_EQ(from_pack->Bytes->size(), 4u);
    EXPECT_TRUE(from_pack->File.empty());
}

TEST(SoundFonts, OneHeldInMemoryPlaysLikeItsFile) {
    const auto on_disk = FindSoundFont(nullptr, {}, {});
    if (!on_disk)
        GTEST_SKIP() << "no General MIDI SoundFont";
    std::ifstream in(on_disk->File, std::ios::binary);
    auto bytes = std::make_shared<const TmoxBytes>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>());
    std::string error;
    // File is left empty, so the synthesizer can only be using the bytes in memory.
    const auto synth = TmoxMidiSynth::Create({"lumbrix.sf2", {}, bytes}, 44100, &error);
    ASSERT_TRUE(synth) << error;
    auto decoder = OpenMidi(synth, MakeMidi(), false);
    ASSERT_TRUE(decoder);
    std::vector<float> pcm(2 * 44100 / 4);
    // A quarter of a second is 11025 frames, well inside the half-second note, so the read must be
    // full.
    ASSERT_EQ(decoder->Read(pcm.data(), 44100 / 4), 44100u / 4);
    float peak = 0;
    for (float sample : pcm)
        peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.01f) << "the note sounds";
}

} // namespace
