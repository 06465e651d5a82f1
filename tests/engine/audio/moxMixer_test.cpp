/*
 * Mixes short constant sources at 1000 frames a second and checks single samples and the events
 * that come back. Time moves only when a test pulls frames through Left, so a frame index is also
 * a time in milliseconds since that call began. A source gives 0.5 on both sides, so an expected
 * sample is 0.5 times the volume, summed over the channels that play. Events gather in events_ in
 * the order the mixer sends them.
 */
#include "engine/audio/moxMixer.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

constexpr int kRate = 1000; // one frame per millisecond keeps the arithmetic plain

// A source of `frames` frames of a constant value.
class TConstant : public ImoxAudioDecoder {
public:
    TConstant(float value, std::size_t frames) : value_(value), frames_(frames) {}
    std::size_t Read(float* out, std::size_t frames) override {
        // Caps the read at what is left, so pos_ never passes frames_ and the unsigned difference
        // can't wrap; at the end n is 0, which tells the mixer that the source is over.
        std::size_t n = std::min(frames, frames_ - pos_);
        std::fill(out, out + 2 * n, value_);
        pos_ += n;
        return n;
    }
    bool Rewind() override {
        pos_ = 0;
        return true;
    }

private:
    float value_;
    std::size_t frames_;
    std::size_t pos_ = 0;
};

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        mixer_.SetNotify([this](TmoxMixerEvent e, TmoxChannel c) { events_.push_back({e, c}); });
    }
    // Left channel of the next `frames` frames.
    std::vector<float> Left(std::size_t frames) {
        std::vector<float> out(2 * frames), left(frames);
        mixer_.Render(out.data(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = out[2 * i];
        }
        return left;
    }
    TmoxChannel Play(std::size_t frames, TmoxPlayOptions options = {}) {
        return mixer_.Play(std::make_unique<TConstant>(0.5f, frames), options);
    }

    using TEvent = std::pair<TmoxMixerEvent, TmoxChannel>;
    TmoxMixer mixer_{kRate};
    std::vector<TEvent> events_;
};

TEST_F(Mixer, SlideMovesTheVolumeLinearlyAndReportsItsEnd) {
    TmoxPlayOptions o;
    o.volume = 0.0f;
    o.slideTo = 1.0f;
    o.slideMs = 100;
    TmoxChannel c = Play(1000, o);
    auto left = Left(200);
    // Frame 49 is halfway through the 100 frame slide: volume 0.5 times 0.5 gives 0.25.
    EXPECT_NEAR(left[49], 0.25f, 0.01f);
    EXPECT_NEAR(left[99], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(left[150], 0.5f);
    EXPECT_EQ(events_, (std::vector<TEvent>{{TmoxMixerEvent::SlideEnded, c}}));
    EXPECT_TRUE(mixer_.IsActive(c));
}

TEST_F(Mixer, SlideThatStopsFreesTheChannelAtItsTarget) {
    TmoxChannel c = Play(1000);
    ASSERT_TRUE(mixer_.SlideVolume(c, 0.0f, 100, true));
    auto left = Left(200);
    EXPECT_NEAR(left[50], 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(left[120], 0.0f);
    EXPECT_FALSE(mixer_.IsActive(c));
    // The slide's end must be reported before the channel is freed.
    EXPECT_EQ(events_, (std::vector<TEvent>{{TmoxMixerEvent::SlideEnded, c},
                                            {TmoxMixerEvent::ChannelFreed, c}}));
}

TEST_F(Mixer, SettingTheVolumeEndsASlide) {
    TmoxChannel c = Play(1000);
    mixer_.SlideVolume(c, 0.0f, 100, true);
    Left(10);
    // Without this call the slide would free the channel after 100 frames; frame 250 lies past
    // that point and must still give 0.2 * 0.5 = 0.1.
    mixer_.SetVolume(c, 0.2f);
    auto left = Left(300);
    EXPECT_FLOAT_EQ(left[250], 0.1f);
    EXPECT_TRUE(mixer_.IsActive(c));
    EXPECT_TRUE(events_.empty());
}

TEST_F(Mixer, LoopingChannelRestartsAndOthersEndWithTheirSource) {
    TmoxPlayOptions looped;
    looped.loop = true;
    TmoxChannel once = Play(100);
    TmoxChannel again = Play(100, looped);
    auto left = Left(1000);
    EXPECT_FLOAT_EQ(left[50], 1.0f);  // both
    EXPECT_FLOAT_EQ(left[950], 0.5f); // only the looped one
    EXPECT_FALSE(mixer_.IsActive(once));
    EXPECT_TRUE(mixer_.IsActive(again));
    EXPECT_EQ(events_, (std::vector<TEvent>{{TmoxMixerEvent::ChannelFreed, once}}));
}

TEST_F(Mixer, LoopOverAnEmptySourceEndsInsteadOfSpinning) {
    TmoxPlayOptions looped;
    looped.loop = true;
    // Rewind succeeds here but Read still returns 0, so the mixer must not go on rewinding until
    // it gets a frame.
    TmoxChannel c = Play(0, looped);
    Left(100);
    EXPECT_FALSE(mixer_.IsActive(c));
}

TEST_F(Mixer, GroupVolumeAndPauseSilenceWithoutLosingThePlace) {
    TmoxPlayOptions sample;
    sample.group = TmoxMixerGroup::Sample;
    Play(300, sample);
    mixer_.SetGroupVolume(TmoxMixerGroup::Sample, 0.0f);
    EXPECT_FLOAT_EQ(Left(100)[50], 0.0f); // muted, but playing on
    mixer_.SetGroupVolume(TmoxMixerGroup::Sample, 1.0f);
    mixer_.SetPaused(true);
    // The 500 paused frames must not use up the source: of its 300 frames, 100 went by muted, so
    // 200 are left for the next call.
    EXPECT_FLOAT_EQ(Left(500)[250], 0.0f);
    mixer_.SetPaused(false);
    auto left = Left(300);
    EXPECT_FLOAT_EQ(left[150], 0.5f);
    EXPECT_FLOAT_EQ(left[250], 0.0f); // 100 + 200 frames played
}

TEST_F(Mixer, StopsByChannelAndByTagFromTheCallingThread) {
    TmoxPlayOptions a, b;
    a.tag = 1;
    b.tag = 2;
    TmoxChannel a1 = Play(1000, a);
    TmoxChannel a2 = Play(1000, a);
    TmoxChannel b1 = Play(1000, b);
    EXPECT_EQ(mixer_.CountTagged(1), 2u);
    // No frames are rendered in this test, so the events must come from the stop calls themselves.
    mixer_.StopTagged(1);
    EXPECT_EQ(mixer_.CountTagged(1), 0u);
    EXPECT_TRUE(mixer_.IsActive(b1));
    EXPECT_TRUE(mixer_.Stop(b1));
    EXPECT_FALSE(mixer_.Stop(b1));
    EXPECT_EQ(events_, (std::vector<TEvent>{{TmoxMixerEvent::ChannelFreed, a1},
                                            {TmoxMixerEvent::ChannelFreed, a2},
                                            {TmoxMixerEvent::ChannelFreed, b1}}));
    EXPECT_EQ(mixer_.ChannelCount(), 0u);
}

TEST_F(Mixer, LoudMixIsClipped) {
    for (int i = 0; i < 4; ++i) {
        Play(100);
    }
    // Four sources of 0.5 add up to 2.0, which is held at 1.0.
    EXPECT_FLOAT_EQ(Left(10)[5], 1.0f);
}

} // namespace
