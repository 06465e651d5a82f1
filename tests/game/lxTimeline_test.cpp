/*
 * Checks the undo history of a running quest: Record adds a wait point, Undo and Redo move along
 * the list and return the point now current, and SetLimits bounds the list by points and by bytes.
 * The tests use short made-up states, so the position can be read from the State of the current
 * point.
 */
#include "game/lxTimeline.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

// Points made here share one Random, so two of them count as different by State; an empty answer
// leaves Answers empty.
TlxWaitPoint Point(const std::string& state, const std::string& answer = {}) {
    TlxWaitPoint point;
    point.State = state;
    point.Random = "r";
    if (!answer.empty())
        point.Answers.push_back(TlxAnswer::OfShown(TlxAnswer::Button, answer));
    return point;
}

// Current may be null, so the helper gives "none" instead of dereferencing it.
std::string CurrentState(const TlxTimeline& timeline) {
    return timeline.Current() ? timeline.Current()->State : std::string("none");
}

TEST(Timeline, KeepsOnePointAWaitOnlyWhenTheStateChanged) {
    TlxTimeline timeline;
    EXPECT_TRUE(timeline.Record(Point("a")));
    EXPECT_FALSE(timeline.Record(Point("a", "again"))) << "the same state";
    TlxWaitPoint other_random = Point("a");
    other_random.Random = "s";
    EXPECT_TRUE(timeline.Record(other_random)) << "the generator moved on";
    EXPECT_EQ(timeline.Count(), 2u);
    EXPECT_FALSE(timeline.CanRedo());
    ASSERT_TRUE(timeline.CanUndo());
    // Undo returns the point stepped back to, the first one with "r", not the one just left.
    EXPECT_EQ(timeline.Undo()->Random, "r");
    EXPECT_FALSE(timeline.CanUndo());
    // With nothing older left, Undo returns null, so a caller must check before using the result.
    EXPECT_EQ(timeline.Undo(), nullptr);
}

TEST(Timeline, RedoStaysForTheSameChoiceAndGoesWithAnother) {
    TlxTimeline timeline;
    for (const char* state : {"a", "b", "c"})
        timeline.Record(Point(state));
    timeline.Undo();
    timeline.Undo();
    EXPECT_EQ(CurrentState(timeline), "a");
    ASSERT_TRUE(timeline.CanRedo());
    EXPECT_EQ(timeline.Redo()->State, "b");
    timeline.Undo();

    // Playing the same choice again reaches "b": the way on to "c" stays.
    EXPECT_TRUE(timeline.Record(Point("b", "the same")));
    // The list is still a, b, c: the recorded point matched the next one, so it moved forward and
    // gave that entry its new answers.
    EXPECT_EQ(timeline.Count(), 3u);
    EXPECT_EQ(timeline.Current()->Answers.at(0).Shown, "the same");
    EXPECT_TRUE(timeline.CanRedo());

    // Another choice: what followed is gone.
    timeline.Undo();
    EXPECT_TRUE(timeline.Record(Point("x")));
    // b and c were cut off when x was added, leaving a and x.
    EXPECT_EQ(timeline.Count(), 2u);
    EXPECT_FALSE(timeline.CanRedo());
    EXPECT_EQ(timeline.Undo()->State, "a");
}

TEST(Timeline, DropsTheOldestBeyondItsBounds) {
    TlxTimeline timeline;
    timeline.SetLimits(3, TlxTimeline::kMaxBytes);
    for (const char* state : {"a", "b", "c", "d", "e"})
        timeline.Record(Point(state));
    // a and b fell off the front, leaving c, d and e, so two undo steps reach the oldest.
    EXPECT_EQ(timeline.Count(), 3u);
    EXPECT_EQ(CurrentState(timeline), "e");
    timeline.Undo();
    EXPECT_EQ(timeline.Undo()->State, "c");
    EXPECT_FALSE(timeline.CanUndo());

    // Bytes: each point here is over 1000 bytes; room for two.
    TlxTimeline sized;
    const std::size_t one = Point(std::string(1000, 'a')).Bytes();
    // The 10 spare bytes are too few for a third point, so recording c pushes out a, and d pushes
    // out b.
    sized.SetLimits(TlxTimeline::kMaxPoints, 2 * one + 10);
    for (char c : std::string("abcd"))
        sized.Record(Point(std::string(1000, c)));
    EXPECT_EQ(sized.Count(), 2u);
    EXPECT_LE(sized.Bytes(), 2 * one + 10);
    EXPECT_EQ(sized.Current()->State[0], 'd');

    // The point the quest stands at stays, however large; and with undo off
    // (one point) only it is kept.
    TlxTimeline single;
    single.SetLimits(1, 10);
    single.Record(Point(std::string(5000, 'a')));
    single.Record(Point(std::string(5000, 'b')));
    EXPECT_EQ(single.Count(), 1u);
    EXPECT_EQ(single.Current()->State[0], 'b');
    EXPECT_FALSE(single.CanUndo());
}

TEST(Timeline, ShrinkingTheBoundsAfterUndoKeepsTheCurrentPoint) {
    TlxTimeline timeline;
    for (const char* state : {"a", "b", "c", "d"})
        timeline.Record(Point(state));
    timeline.Undo();
    timeline.Undo();
    timeline.Undo();
    // The current point is the oldest here, so the surplus has to come off the redo end: d and c
    // go, a and b remain.
    timeline.SetLimits(2, TlxTimeline::kMaxBytes);
    EXPECT_EQ(timeline.Count(), 2u);
    EXPECT_EQ(CurrentState(timeline), "a");
    EXPECT_EQ(timeline.Redo()->State, "b");
}

} // namespace
