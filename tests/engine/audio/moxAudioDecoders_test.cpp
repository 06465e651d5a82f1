/*
 * Encodes test tones and a small module in memory, decodes them and measures the sound that comes
 * out. ReadAll pulls a decoder to its end as interleaved stereo, and the level functions then look
 * for the expected tone in it. Short sounds kept decoded and long ones streamed must play alike
 * from separate decoders. Broken data must be refused or come to an end.
 */
#include "engine/audio/moxAudioDecoders.h"
#include "engine/soundFiles.h"

#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

constexpr int kRate = 44100;

// Counts in frames of two floats, so sizes are doubled for the vector. A read of fewer than 4096
// frames means the end. The limit stops a decoder that goes on too long and is tested after each
// block: with 132300 frames allowed, reading stops at 33 * 4096 = 135168.
std::vector<float> ReadAll(ImoxAudioDecoder& d, std::size_t limit) {
    std::vector<float> out;
    for (;;) {
        std::size_t at = out.size() / 2;
        out.resize(2 * (at + 4096));
        std::size_t got = d.Read(out.data() + 2 * at, 4096);
        out.resize(2 * (at + got));
        if (got < 4096 || out.size() / 2 > limit) {
            return out;
        }
    }
}

struct TFormat {
    const char* name;
    int format;
    int rate;
    int channels;
    // Used as an absolute difference from the level 0.5, so 0.05 admits 0.45 to 0.55.
    double tolerance; // of the tone's amplitude, for lossy coding
};

// Several rates differ from the mixer's 44100, so these entries go through rate conversion as well
// as decoding.
const TFormat kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.01},
    {"wav 22 kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.02},
    {"aiff 48 kHz", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000, 2, 0.02},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.05},
    {"flac 32 kHz", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 32000, 1, 0.02},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, 0.05},
};

TEST(SampledStream, DecodesEachFormatToTheToneAtTheMixerRate) {
    for (const TFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        auto bytes =
            std::make_shared<const TmoxBytes>(MakeTone(f.format, f.rate, f.channels, 440, 1.0));
        std::string error;
        auto d = OpenSampledStream(bytes, kRate, &error);
        ASSERT_TRUE(d) << error;
        // The limit of three seconds leaves room to notice a one-second tone that comes out too
        // long.
        auto pcm = ReadAll(*d, 3 * kRate);
        // Lossy coders add a little delay and padding.
        EXPECT_NEAR(static_cast<double>(pcm.size() / 2), kRate, 0.06 * kRate);
        EXPECT_NEAR(ToneLevel(pcm, kRate, 440, 0.2, 0.5), 0.5, f.tolerance);
        // Almost nothing may sound at 1000 Hz, which a loud but distorted or noisy result would
        // not satisfy.
        EXPECT_LT(ToneLevel(pcm, kRate, 1000, 0.2, 0.5), 0.01);
        // Right channel as well, whether the file is mono or stereo.
        EXPECT_NEAR(pcm[2 * 11025 + 1], pcm[2 * 11025], 1e-6);

        // After the end has been reached, Rewind must make the whole sound available again, not
        // just a remainder.
        ASSERT_TRUE(d->Rewind());
        auto again = ReadAll(*d, 3 * kRate);
        EXPECT_EQ(again.size(), pcm.size());
    }
}

TEST(SampleData, ShortSoundsAreDecodedOnceLongOnesStream) {
    std::string error;
    auto short_one = TmoxSampleData::Load(MakeWav(440, 0.5), kRate, &error);
    ASSERT_TRUE(short_one) << error;
    EXPECT_TRUE(short_one->Decoded());
    // Half a second at 44100 frames a second is 22050. A streamed sound has no decoded frames and
    // reports 0, as below.
    EXPECT_EQ(short_one->Frames(), 22050u);

    // 25 s at 8 kHz is a small file but over a million frames at 44.1 kHz.
    auto long_one = TmoxSampleData::Load(MakeWav(440, 25, 0.5f, 8000), kRate, &error);
    ASSERT_TRUE(long_one) << error;
    EXPECT_FALSE(long_one->Decoded());
    EXPECT_EQ(long_one->Frames(), 0u);

    for (const auto& sample : {short_one, long_one}) {
        auto a = sample->NewDecoder();
        auto b = sample->NewDecoder();
        ASSERT_TRUE(a && b);
        std::vector<float> x(2 * 4096), y(2 * 4096);
        ASSERT_EQ(a->Read(x.data(), 4096), 4096u);
        // The first decoder has already moved on by 4096 frames, so equal blocks show that the two
        // keep separate positions.
        ASSERT_EQ(b->Read(y.data(), 4096), 4096u);
        EXPECT_EQ(x, y); // every playback starts at the beginning
        // 4096 frames last about 0.093 s, so the measurement stops at 0.09.
        EXPECT_NEAR(ToneLevel(x, kRate, 440, 0.0, 0.09), 0.5, 0.02);
    }
}

TEST(Module, RendersTheNotesAndEnds) {
    std::string error;
    auto d = OpenModule(MakeModule(), kRate, &error);
    ASSERT_TRUE(d) << error;
    auto pcm = ReadAll(*d, 10 * kRate);
    EXPECT_GT(Rms(pcm, kRate, 0.1, 0.5), 0.05);
    // 16 rows at speed 6 and 125 bpm.
    EXPECT_NEAR(static_cast<double>(pcm.size() / 2) / kRate, 1.92, 0.15);
}

TEST(Decoders, RefuseDataThatIsNoSound) {
    TmoxBytes wav = MakeWav(440, 0.2);
    TmoxBytes ogg = MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, 1, 440, 0.2);
    TmoxBytes mod = MakeModule();
    const std::pair<const char*, TmoxBytes> cases[] = {
        {"empty", {}},
        {"text", TmoxBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
        {"wav header only", TmoxBytes(wav.begin(), wav.begin() + 44)},
        {"wav cut in its header", TmoxBytes(wav.begin(), wav.begin() + 20)},
        {"ogg cut in its header", TmoxBytes(ogg.begin(), ogg.begin() + 30)},
        {"module cut in its header", TmoxBytes(mod.begin(), mod.begin() + 500)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(OpenSampledStream(std::make_shared<const TmoxBytes>(bytes), kRate, &error));
        EXPECT_FALSE(error.empty());
        // Called without an error string, which callers may leave out.
        EXPECT_FALSE(TmoxSampleData::Load(bytes, kRate));
        EXPECT_FALSE(OpenModule(bytes, kRate));
    }
}

// Files cut short or with bytes overwritten either fail to open or play to an
// end; under the sanitizers this also shows that no decoder reads astray.
TEST(Decoders, DamagedFilesOpenOrFailButAlwaysEnd) {
    // The fixed seed makes the damage repeatable. One generator serves all files, so adding a file
    // or variant changes the damage done to those after it.
    std::mt19937 random(7);
    const std::pair<const char*, TmoxBytes> files[] = {
        {"wav", MakeWav(440, 0.3)},
        {"ogg", MakeTone(SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, 2, 440, 0.3)},
        {"flac", MakeTone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kRate, 1, 440, 0.3)},
        {"mp3", MakeTone(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kRate, 1, 440, 0.3)},
        {"module", MakeModule()},
    };
    for (const auto& [name, good] : files) {
        for (int variant = 0; variant < 12; ++variant) {
            SCOPED_TRACE(std::string(name) + " variant " + std::to_string(variant));
            TmoxBytes bad = good;
            // Variants 0 to 3 keep one to four fifths of the file. Variants 4 to 11 keep the
            // length and make 32 to 88 random overwrites, some of which may hit the same byte.
            if (variant < 4) {
                bad.resize(bad.size() * static_cast<std::size_t>(variant + 1) / 5);
            } else {
                for (int k = 0; k < 8 * variant; ++k) {
                    bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
                }
            }
            std::unique_ptr<ImoxAudioDecoder> d =
                std::string(name) == "module"
                    ? OpenModule(bad, kRate)
                    : OpenSampledStream(std::make_shared<const TmoxBytes>(bad), kRate);
            // Either outcome is allowed, so nothing is asserted about the sound; the test passes
            // when every read returns.
            if (d) {
                ReadAll(*d, 20 * kRate);
            }
        }
    }
}

} // namespace
