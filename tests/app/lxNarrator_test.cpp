// The narrator: text gathered into lines as it arrives, and a device that
// cannot be opened.

#include "app/lxNarrator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;
using testing::ElementsAre;

namespace {

// Notes what reaches the device in a vector that belongs to the test. The narrator owns the
// device, so the test reads the vector instead; it must outlive the narrator.
class TLines : public ImoxSpeech {
public:
    explicit TLines(std::vector<std::string>& lines) : lines_(lines) {}
    void Say(const std::string& utf8) override { lines_.push_back(utf8); }
    void Stop() override { lines_.emplace_back("<stop>"); }
    void SetVoice(const TmoxVoice&) override {}

private:
    std::vector<std::string>& lines_;
};

TEST(Narrator, TextIsSaidALineAtATimeAsItsLinesEnd) {
    std::vector<std::string> lines;
    TlxNarrator narrator([&](std::string*) { return std::make_unique<TLines>(lines); });
    narrator.Text("ignored while off\n");
    ASSERT_TRUE(narrator.SetOn(true));
    narrator.Text("One, ");
    // The first line end releases "One, " joined with "still one"; the blank line after it says
    // nothing, and "two and" waits for its own end.
    narrator.Text("still one\r\n\r\n  two\t and ");
    EXPECT_THAT(lines, ElementsAre("One, still one"));
    // Say first gives out the waiting text, with its runs of blanks made single spaces.
    narrator.Say("3. Choice");
    EXPECT_THAT(lines, ElementsAre("One, still one", "two and", "3. Choice"));
    narrator.Text("half");
    // The device is stopped before the waiting "half" is said.
    narrator.Interrupt("focus");
    EXPECT_THAT(lines,
                ElementsAre("One, still one", "two and", "3. Choice", "<stop>", "half", "focus"));
    narrator.Text("dropped");
    // Stop discards "dropped", so Flush adds nothing.
    narrator.Stop();
    narrator.Flush();
    EXPECT_EQ(lines.back(), "<stop>");
}

TEST(Narrator, ADeviceThatCannotBeOpenedIsTriedOnce) {
    int tries = 0;
    TlxNarrator narrator([&](std::string* error) -> std::unique_ptr<ImoxSpeech> {
        ++tries;
        *error = "no service";
        return nullptr;
    });
    EXPECT_FALSE(narrator.SetOn(true));
    EXPECT_FALSE(narrator.SetOn(false) && narrator.SetOn(true));
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(narrator.Problem(), "no service");
    // On keeps the wish although no device speaks.
    EXPECT_TRUE(narrator.On());
    EXPECT_FALSE(narrator.Speaking());
    narrator.Say("nothing to say it with");
}

} // namespace
