/*
 * Feeds hand-made raw platform events to TmoxInput and checks the translated events that come out
 * of its queue. Process takes one raw event at a time, EndOfPoll marks the end of a batch, and
 * GetEvent hands out the results, which Drain collects. Key tests cover virtual keys, scan codes,
 * flags and Cp1251 characters; mouse tests attach a fake window and read capture and pointer warps
 * back from its world. Besides the queue, the input keeps a last key, a last character and a wheel
 * sum, which are checked too.
 */
#include "engine/input/moxInput.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxFakePlatform.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::fake;

namespace {

// The fields of an event that the key table compares; the position and the wheel are left out and
// have tests of their own.
struct Expected {
    std::int32_t Type;
    std::int32_t Key;
    std::int32_t ScanCode;
    std::int32_t Flags;
    std::int32_t Char;
};

// Takes events until GetEvent returns false, so the queue is empty afterwards and a second call
// would see only newer events.
std::vector<TmoxInputEvent> Drain(TmoxInput& input) {
    std::vector<TmoxInputEvent> events;
    TmoxInputEvent e;
    while (input.GetEvent(e)) {
        events.push_back(e);
    }
    return events;
}

// Num lock travels with each raw key event, so one case can switch it between two presses.
TmoxRawEvent KeypadDown(int usage, bool num_lock) {
    TmoxRawEvent e = KeyDown(usage);
    e.NumLock = num_lock;
    return e;
}

// Marks where the window's pending events ran out.
TmoxRawEvent EndPoll() {
    // Exposed is only a marker here: the loop over the cases calls EndOfPoll when it meets one and
    // never passes it to Process.
    return Window(TmoxRawEventKind::Exposed);
}

// Raw keys carry layout-independent key numbers, and the character comes separately as UTF-8 text.
// The text is joined to the key pressed before it, so KeyDown(0x04) and Text("a") make one event,
// and the later release repeats that character.
TEST(InputTranslation, KeysBecomeVirtualKeysScanCodesAndCp1251Characters) {
    struct Case {
        const char* name;
        std::vector<TmoxRawEvent> raw;
        std::vector<Expected> expected;
    };
    // A modifier's own press already carries its flag and its release no longer does. Lock keys
    // add up in their case because none is released. Ctrl+C gets its character without any text,
    // 'C' - 64 = 3. Text with no key before it makes one event per character with key 0, and a
    // character outside Cp1251 makes none: of "€☺" only 0x88 is left.
    const Case cases[] = {
        {"letter",
         {KeyDown(0x04), Text("a"), KeyUp(0x04)},
         {{etKeyDown, 'A', 0x1E, 0, 'a'}, {etKeyUp, 'A', 0x1E, 0, 'a'}}},
        {"shifted letter",
         {KeyDown(0xE1), KeyDown(0x04), Text("A"), KeyUp(0x04), KeyUp(0xE1)},
         {{etKeyDown, vk::Shift, 0x2A, efShift, 0},
          {etKeyDown, 'A', 0x1E, efShift, 'A'},
          {etKeyUp, 'A', 0x1E, efShift, 'A'},
          {etKeyUp, vk::Shift, 0x2A, 0, 0}}},
        {"digit", {KeyDown(0x1E), Text("1")}, {{etKeyDown, '1', 0x02, 0, '1'}}},
        {"zero", {KeyDown(0x27), Text("0")}, {{etKeyDown, '0', 0x0B, 0, '0'}}},
        // On a Russian layout the key of F gives "а", the key of ` gives "Ё".
        {"cyrillic a", {KeyDown(0x09), Text("а")}, {{etKeyDown, 'F', 0x21, 0, 0xE0}}},
        {"cyrillic yo", {KeyDown(0x35), Text("Ё")}, {{etKeyDown, 0xC0, 0x29, 0, 0xA8}}},
        {"cyrillic ya", {KeyDown(0x1D), Text("я")}, {{etKeyDown, 'Z', 0x2C, 0, 0xFF}}},
        {"arrows",
         {KeyDown(0x50), KeyDown(0x52), KeyDown(0x4F), KeyDown(0x51)},
         {{etKeyDown, vk::Left, 0x4B, 0, 0},
          {etKeyDown, vk::Up, 0x48, 0, 0},
          {etKeyDown, vk::Right, 0x4D, 0, 0},
          {etKeyDown, vk::Down, 0x50, 0, 0}}},
        {"function keys",
         {KeyDown(0x3A), KeyDown(0x43), KeyDown(0x44), KeyDown(0x45)},
         {{etKeyDown, 0x70, 0x3B, 0, 0},
          {etKeyDown, 0x79, 0x44, 0, 0},
          {etKeyDown, 0x7A, 0x57, 0, 0},
          {etKeyDown, 0x7B, 0x58, 0, 0}}},
        {"control characters",
         {KeyDown(0x28), KeyDown(0x29), KeyDown(0x2A), KeyDown(0x2B), KeyDown(0x58)},
         {{etKeyDown, vk::Return, 0x1C, 0, 13},
          {etKeyDown, vk::Escape, 0x01, 0, 27},
          {etKeyDown, vk::Back, 0x0E, 0, 8},
          {etKeyDown, vk::Tab, 0x0F, 0, 9},
          {etKeyDown, vk::Return, 0x1C, 0, 13}}},
        {"ctrl letter",
         {KeyDown(0xE4), KeyDown(0x06)},
         {{etKeyDown, vk::Control, 0x1D, efCtrl, 0}, {etKeyDown, 'C', 0x2E, efCtrl, 3}}},
        {"alt",
         {KeyDown(0xE6), KeyUp(0xE6)},
         {{etKeyDown, vk::Menu, 0x38, efAlt, 0}, {etKeyUp, vk::Menu, 0x38, 0, 0}}},
        {"lock keys held",
         {KeyDown(0x39), KeyDown(0x47), KeyDown(0x53)},
         {{etKeyDown, vk::Capital, 0x3A, efCapsLock, 0},
          {etKeyDown, vk::Scroll, 0x46, efCapsLock | efScrollLock, 0},
          {etKeyDown, vk::NumLock, 0x45, efCapsLock | efScrollLock | efNumLock, 0}}},
        {"repeat",
         {KeyDown(0x04), Text("a"), KeyDown(0x04, true), Text("a")},
         {{etKeyDown, 'A', 0x1E, 0, 'a'}, {etKeyDown, 'A', 0x1E, efRepeat, 'a'}}},
        {"keypad follows num lock",
         {KeypadDown(0x60, true), Text("8"), KeypadDown(0x60, false), KeypadDown(0x62, true),
          Text("0"), KeypadDown(0x5D, false)},
         {{etKeyDown, 0x68, 0x48, 0, '8'},
          {etKeyDown, vk::Up, 0x48, 0, 0},
          {etKeyDown, vk::Numpad0, 0x52, 0, '0'},
          {etKeyDown, vk::Clear, 0x4C, 0, 0}}},
        {"text arriving after its key",
         {KeyDown(0x09), EndPoll(), Text("а"), KeyDown(0x0A), Text("п")},
         {{etKeyDown, 'F', 0x21, 0, 0xE0}, {etKeyDown, 'G', 0x22, 0, 0xEF}}},
        {"text without a key",
         {Text("ёж")},
         {{etKeyDown, 0, 0, 0, 0xB8}, {etKeyDown, 0, 0, 0, 0xE6}}},
        {"text that cp1251 cannot hold", {Text("€☺")}, {{etKeyDown, 0, 0, 0, 0x88}}},
        {"unknown keys are dropped", {KeyDown(0xA5), KeyDown(300)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case, so modifiers and lock keys still held in one do not leak
        // into the next.
        TmoxInput input;
        for (const TmoxRawEvent& raw : c.raw) {
            if (raw.Kind == TmoxRawEventKind::Exposed) {
                input.EndOfPoll();
            } else {
                input.Process(raw);
            }
        }
        // Ends the batch before draining, since many cases finish on a key press with no text
        // behind it.
        input.EndOfPoll();
        const std::vector<TmoxInputEvent> got = Drain(input);
        // The sizes must agree before the loop indexes both lists. A mismatch leaves the whole
        // test, so later cases are not run.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].Type, c.expected[i].Type);
            EXPECT_EQ(got[i].Key, c.expected[i].Key);
            EXPECT_EQ(got[i].ScanCode, c.expected[i].ScanCode);
            EXPECT_EQ(got[i].Flags, c.expected[i].Flags);
            EXPECT_EQ(got[i].Char, c.expected[i].Char);
        }
    }
}

TEST(InputTranslation, AltF4AsksToCloseInsteadOfQueuing) {
    TmoxInput input;
    EXPECT_EQ(input.Process(KeyDown(0xE2)), TmoxInput::TAction::None);
    // The request is given only as the return value. The queue holds the Alt press and nothing for
    // F4.
    EXPECT_EQ(input.Process(KeyDown(usage::F4)), TmoxInput::TAction::CloseRequest);
    input.EndOfPoll();
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Key, vk::Menu);
    // F4 alone is an ordinary key.
    TmoxInput plain;
    // A new input has no Alt held, so the same key asks for nothing.
    EXPECT_EQ(plain.Process(KeyDown(usage::F4)), TmoxInput::TAction::None);
}

TEST(InputTranslation, KeyEventsTakeTheLastMousePosition) {
    TmoxInput input;
    input.Process(Mouse(TmoxRawEventKind::MouseMove, 123, 45));
    input.Process(KeyDown(usage::Space));
    // The text completes the key press, so both events can be drained here without an EndOfPoll.
    input.Process(Text(" "));
    const auto events = Drain(input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].Type, etKeyDown);
    EXPECT_EQ(events[1].X, 123);
    EXPECT_EQ(events[1].Y, 45);
    EXPECT_EQ(events[1].Char, ' ');
    // The last key and character outlive the draining of the queue.
    EXPECT_EQ(input.LastKey(), vk::Space);
    EXPECT_EQ(input.LastChar(), ' ');
}

// The order of the members matters: the window is built from the world, and the input, which holds
// a pointer to the window, is declared last so that it is destroyed first.
class MouseInput : public ::testing::Test {
protected:
    void SetUp() override { input_.SetWindow(&window_); }
    std::shared_ptr<TFakeWorld> world_ = std::make_shared<TFakeWorld>();
    TWindow window_{world_};
    TmoxInput input_;
};

TEST_F(MouseInput, DoubleClickIsDownUpDownWithFlagUp) {
    input_.Process(Mouse(TmoxRawEventKind::MouseMove, 10, 20));
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 10, 20, mbLeft, 1));
    input_.Process(Mouse(TmoxRawEventKind::ButtonUp, 10, 20, mbLeft, 1));
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 10, 20, mbLeft, 2));
    input_.Process(Mouse(TmoxRawEventKind::ButtonUp, 10, 20, mbLeft, 2));
    // A third click starts a new pair.
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 10, 20, mbRight, 3));
    const auto events = Drain(input_);
    ASSERT_EQ(events.size(), 6u);
    const std::int32_t types[] = {etMouseMove,  etButtonDown, etButtonUp,
                                  etButtonDown, etButtonUp,   etButtonDown};
    // Only the second press is flagged, not its release. The press with click count 3 counts as a
    // first click again, so its flag is 0.
    const std::int32_t flags[] = {0, 0, 0, efDoubleClick, 0, 0};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Type, types[i]) << i;
        EXPECT_EQ(events[i].Flags, flags[i]) << i;
    }
    EXPECT_EQ(events[5].Key, mbRight);
}

TEST_F(MouseInput, ButtonsCaptureThePointerUntilReleased) {
    input_.Process(Mouse(TmoxRawEventKind::MouseMove, 30, 40));
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 30, 40, mbLeft));
    EXPECT_TRUE(input_.MouseCaptured());
    EXPECT_TRUE(world_->Captured);
    // The platform says the pointer is outside, but the capture overrides that until the button is
    // up.
    input_.UpdateMouseOver(false);
    EXPECT_TRUE(input_.MouseOver()) << "a captured pointer counts as over the window";

    input_.Process(Mouse(TmoxRawEventKind::MouseMove, -15, 70));
    // The release reports where the last move left the pointer.
    input_.Process(Mouse(TmoxRawEventKind::ButtonUp, 999, 999, mbLeft));
    EXPECT_FALSE(input_.MouseCaptured());
    EXPECT_FALSE(world_->Captured);
    // The release moves the real pointer to the last reported position, outside the window as it
    // is, and ignores the 999, 999 of the raw event.
    ASSERT_EQ(world_->Warps.size(), 1u);
    EXPECT_EQ(world_->Warps[0], std::make_pair(-15, 70));
    const auto events = Drain(input_);
    // Move, press, move, release: the warp itself queues nothing.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].X, -15);
    EXPECT_EQ(events[3].Y, 70);
    // With the capture gone, the same call now takes effect.
    input_.UpdateMouseOver(false);
    EXPECT_FALSE(input_.MouseOver());
}

TEST_F(MouseInput, WheelCountsWholeNotchesTowardsZero) {
    struct Case {
        int delta;
        int notches;
    };
    // One notch is 120 units and the division drops the remainder: -359 / 120 is -2.99 and gives
    // -2, and 119 gives 0.
    const Case cases[] = {{120, 1}, {-240, -2}, {360, 3}, {119, 0}, {-100, 0}, {-359, -2}};
    int sum = 0;
    for (const Case& c : cases) {
        input_.Process(Wheel(c.delta, 5, 6));
        sum += c.notches;
    }
    const auto events = Drain(input_);
    // Each raw wheel event makes its own queued event, even when it comes to 0 notches.
    ASSERT_EQ(events.size(), std::size(cases)) << "small deltas are still queued";
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].Type, etWheel);
        EXPECT_EQ(events[i].Wheel, cases[i].notches) << cases[i].delta;
        EXPECT_EQ(events[i].Key, 0);
        EXPECT_EQ(events[i].X, 5);
    }
    EXPECT_EQ(input_.WheelSum(), sum);
}

TEST_F(MouseInput, FullScreenPositionsMapThroughTheLetterbox) {
    // 800 x 600 fits into 1920 x 1080 at a scale of min(2.4, 1.8) = 1.8. The picture is then 1440
    // wide, with bars of 240 on the left and right and none above or below.
    input_.SetMapping(false, ComputeLetterbox(1920, 1080, 800, 600));
    struct Case {
        int x, y;
        float lx, ly;
    };
    // Take off the bar, then divide by the scale: x = 249 gives 9 / 1.8 = 5. A point in the left
    // bar is not clamped: x = 0 gives -240 / 1.8 = -133.3, reported as -133.
    const Case cases[] = {
        {240, 0, 0, 0},  {1680, 1080, 800, 600}, {960, 540, 400, 300},
        {0, 0, -133, 0}, {249, 9, 5, 5},
    };
    for (const Case& c : cases) {
        input_.Process(Mouse(TmoxRawEventKind::MouseMove, c.x, c.y));
        TmoxInputEvent e;
        ASSERT_TRUE(input_.GetEvent(e));
        EXPECT_EQ(e.X, c.lx) << c.x;
        EXPECT_EQ(e.Y, c.ly) << c.y;
    }
    // Setting the position runs the mapping backwards: 400 * 1.8 + 240 = 960 and 300 * 1.8 = 540
    // in screen pixels.
    input_.SetMousePos(400, 300);
    input_.SetMousePos(0, 600);
    ASSERT_EQ(world_->Warps.size(), 2u);
    EXPECT_EQ(world_->Warps[0], std::make_pair(960, 540));
    EXPECT_EQ(world_->Warps[1], std::make_pair(240, 1080));

    // The first argument says the program is windowed, and the letterbox passed with it is then
    // not applied; through it, x = 240 would have become 0.
    input_.SetMapping(true, ComputeLetterbox(1920, 1080, 800, 600));
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 240, 7, mbMiddle));
    TmoxInputEvent e;
    ASSERT_TRUE(input_.GetEvent(e));
    EXPECT_EQ(e.X, 240) << "windowed positions are taken as they are";
    EXPECT_EQ(e.Y, 7);
}

TEST_F(MouseInput, ClearDropsEventsAndTheFrameSummaries) {
    input_.Process(Mouse(TmoxRawEventKind::ButtonDown, 1, 1, mbLeft));
    input_.Process(Wheel(240));
    // Mouse buttons count as the last key too, and the wheel event after the press, whose key is
    // 0, does not replace it. Both summaries are filled by Process, before anything is drained.
    EXPECT_EQ(input_.LastKey(), mbLeft);
    EXPECT_EQ(input_.WheelSum(), 2);
    // Clear must empty the queue and the summaries together, or a key from before it would still
    // show up as the last one.
    input_.Clear();
    TmoxInputEvent e;
    EXPECT_FALSE(input_.GetEvent(e));
    EXPECT_EQ(input_.LastKey(), 0);
    EXPECT_EQ(input_.LastChar(), 0);
    EXPECT_EQ(input_.WheelSum(), 0);
}

TEST(InputEvent, OnlyMovesCanBeMarkedHandled) {
    TmoxInputEvent move;
    move.Type = etMouseMove;
    move.MarkMoveHandled();
    EXPECT_TRUE(move.IsHandledMove());
    EXPECT_TRUE(move.IsMouseEvent());
    TmoxInputEvent down;
    down.Type = etButtonDown;
    // On anything but a move the call has no effect, so the flags of a button event stay 0.
    down.MarkMoveHandled();
    EXPECT_EQ(down.Flags, 0);
    EXPECT_FALSE(down.IsKeyEvent());
    down.Clear();
    EXPECT_TRUE(down.IsEmpty());
}

} // namespace
