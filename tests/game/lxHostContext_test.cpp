/*
 * Checks how values set by a quest become the colours, alignment and fonts handed to the host's
 * listener. Numbers go straight into NormaliseColor in one test; the others play short quests and
 * look at the recorded styles or at variables.
 */
#include "game/lxHostContext.h"
#include "lxHostTestFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::testing;

namespace {

// The low 32 bits count, and an alpha byte of 0 is taken as not given: 4294967296 + 5 leaves 5 and
// becomes 0xFF000005. NaN and values far out of range end as opaque black.
TEST(NormaliseColor, RoundsKeepsLowBitsAndAddsAlphaWhenNoneIsGiven) {
    const struct {
        double value;
        std::uint32_t color;
    } cases[] = {
        {0xFF0000, 0xFFFF0000},
        {0x80FF0000u, 0x80FF0000},
        {0, 0xFF000000},
        {-1, 0xFFFFFFFF},
        {4294967296.0 + 5, 0xFF000005},
        {12.6, 0xFF00000D},
        {std::nan(""), 0xFF000000},
        {1e300, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseColor(c.value), c.color) << c.value;
}

class HostContextStyle : public HostFixture {
protected:
    // Records the style of every piece of text.
    struct StyleRecorder : HostRecorder {
        std::vector<TlxTextStyle> styles;
        void HostText(const std::string& text, const TlxTextStyle& style) override {
            styles.push_back(style);
            HostRecorder::HostText(text, style);
        }
        // Links go into the same list as texts, so an index is the place of the piece in the
        // output.
        void HostLink(const std::string& text, const std::string& key,
                      const TlxTextStyle& style) override {
            styles.push_back(style);
            HostRecorder::HostLink(text, key, style);
        }
    };
};

// An alignment of 5 is out of range and leaves the earlier one in force. The link to a missing
// label ignores linkcolor.
TEST_F(HostContextStyle, TextStyleFollowsTheQuestVariables) {
    StyleRecorder styles;
    host_.SetListener(&styles);
    Start(":start\n"
          "p a\n"
          "Style_dos_textcolor = 20\ntextalign = 3\np b\n"
          "textcolor = 65280\ntextalign = 5\ntextfont = \"serif[20]\"\np c\n"
          "linkcolor = 255\np [[d|start]][[e|nowhere]]\n"
          "end\n");
    ASSERT_EQ(styles.styles.size(), 5u);
    EXPECT_EQ(styles.styles[0].Color, 0xFFC0C0C0);
    EXPECT_EQ(styles.styles[0].Align, 0);
    EXPECT_EQ(styles.styles[1].Color, 0xFF800000);
    EXPECT_EQ(styles.styles[1].Align, 2);
    EXPECT_EQ(styles.styles[2].Color, 0xFF00FF00);
    EXPECT_EQ(styles.styles[2].Align, 2);
    EXPECT_EQ(styles.styles[2].Font, "serif[20]");
    EXPECT_EQ(styles.styles[3].LinkColor, 0xFF0000FF);
    EXPECT_EQ(styles.styles[4].LinkColor, kDeadLinkColor);
    EXPECT_EQ(styles.styles[4].LinkHighlightColor, kDeadLinkHighlightColor);
    // The recorder is a local and the host outlives it, so the fixture's own has to be put back.
    host_.SetListener(&recorder_);
}

TEST_F(HostContextStyle, DefaultsOfTheVariablesTheHostReads) {
    Start(":start\nend\n");
    EXPECT_EQ(Var("gametitle"), "quest.qst");
    EXPECT_EQ(Var("hide_local_echo"), "1");
    EXPECT_EQ(Var("echocolor"), "4283453520");
    // Variables the quest never set read 0.
    EXPECT_EQ(Var("hide_btn_echo"), "0");
}

} // namespace
