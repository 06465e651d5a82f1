/*
 * Checks how colour, position and single-value blenders move from a start to a target over a given
 * time. A blender is built idle, set going by Start and advanced by Step with the seconds passed,
 * until it clears Active. The tests pin the different finishing rules of the three kinds, and the
 * binary form written by Save and read back by the constructor that takes a filer. Later cases
 * feed that constructor cut-off data and put out-of-range numbers into a running blender.
 */
#include "engine/render/moxBlenders.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

using namespace lumbrix;

namespace {

template <typename T>
std::unique_ptr<T> SaveAndLoad(const T& blender, std::size_t* bytes = nullptr) {
    std::stringstream stream;
    // A stringstream is both an input and an output stream, so the cast decides whether the filer
    // writes or reads.
    TmoxFiler writer(static_cast<std::ostream&>(stream));
    blender.Save(writer);
    // The size is taken before the reader is built, and str() returns the whole buffer wherever
    // the read position stands.
    if (bytes)
        *bytes = stream.str().size();
    TmoxFiler reader(static_cast<std::istream&>(stream));
    return std::make_unique<T>(reader);
}

TEST(ColorBlender, FadesInAndFinishesAfterOvershooting) {
    TmoxColorBlender b(0x00FFFFFF, 0xFFFFFFFF, 1.0f);
    EXPECT_FALSE(b.Active);
    b.StepIfActive(0.5f);
    EXPECT_EQ(b.Color, 0x00FFFFFFu) << "an inactive blender does not move";
    b.Start();
    b.StepIfActive(0.5f);
    // Alpha runs from 0 to 255 in one second, so half a second gives 127.5, which is cut to 0x7F.
    EXPECT_EQ(b.Color, 0x7FFFFFFFu); // 127.5 truncated
    b.StepIfActive(0.5f);
    EXPECT_EQ(b.Color, 0xFFFFFFFFu);
    EXPECT_TRUE(b.Active) << "reaching the target exactly does not finish";
    b.StepIfActive(0.5f);
    EXPECT_FALSE(b.Active);
    EXPECT_EQ(b.Color, 0xFFFFFFFFu);
}

TEST(ColorBlender, ComponentsMoveEachAtItsOwnSpeed) {
    TmoxColorBlender b(0xFF000000, 0x80FF4020, 2.0f);
    b.Start();
    b.Step(1.0f);
    // Halfway through the two seconds alpha is 255 - 63.5 = 191.5, cut to 0xBF, and red is 127.5,
    // cut to 0x7F; green and blue reach 32 and 16 exactly.
    EXPECT_EQ(b.Color, 0xBF7F2010u);
    b.Step(1.5f);
    EXPECT_FALSE(b.Active);
    EXPECT_EQ(b.Color, 0x80FF4020u);
}

TEST(PositionBlender, ClampsEachAxisAndFinishesWhenBothArrive) {
    TmoxPositionBlender b({0, 100}, {100, 0}, 2.0f);
    b.Start();
    b.Step(1.0f);
    EXPECT_FLOAT_EQ(b.Position.X, 50);
    EXPECT_FLOAT_EQ(b.Position.Y, 50);
    // Unclamped, this step would carry X to 125 and Y to -25.
    b.Step(1.5f);
    EXPECT_FLOAT_EQ(b.Position.X, 100);
    EXPECT_FLOAT_EQ(b.Position.Y, 0);
    EXPECT_FALSE(b.Active);
}

TEST(SimpleBlender, FinishesOnReachingTheTargetUnlessItHasNoWayToGo) {
    TmoxSimpleBlender down(10, 4, 3.0f);
    down.Start();
    down.Step(1.0f);
    EXPECT_FLOAT_EQ(down.Value, 8);
    EXPECT_TRUE(down.Active);
    // The speed is (4 - 10) / 3 = -2 per second, so two more seconds go from 8 to exactly 4. A
    // colour blender would still be active at this point.
    down.Step(2.0f);
    EXPECT_FLOAT_EQ(down.Value, 4);
    EXPECT_FALSE(down.Active) << "reaching the target exactly finishes";

    TmoxSimpleBlender still(5, 5, 1.0f);
    still.Start();
    // Ten seconds pass on a one-second blend, so elapsed time alone does not end it.
    for (int i = 0; i < 10; ++i)
        still.Step(1.0f);
    EXPECT_TRUE(still.Active);
    EXPECT_FLOAT_EQ(still.Value, 5);
}

TEST(Blenders, StillColourAndPositionFinishAtTheFirstStep) {
    TmoxColorBlender color(0x12345678, 0x12345678, 1.0f);
    TmoxPositionBlender pos({3, 4}, {3, 4}, 1.0f);
    color.Start();
    pos.Start();
    color.Step(0.01f);
    pos.Step(0.01f);
    EXPECT_FALSE(color.Active);
    EXPECT_FALSE(pos.Active);
}

TEST(Blenders, ZeroOrNegativeTimeCompletesAtTheFirstStep) {
    for (float time : {0.0f, -1.0f}) {
        TmoxColorBlender color(0x00000000, 0xFF102030, time);
        TmoxPositionBlender pos({0, 0}, {640, -480}, time);
        TmoxSimpleBlender value(0, 360, time);
        color.Start();
        pos.Start();
        value.Start();
        // A millisecond is enough: the value must land on the target instead of dividing by the
        // zero time or moving away with a negative speed.
        color.Step(0.001f);
        pos.Step(0.001f);
        value.Step(0.001f);
        EXPECT_FALSE(color.Active) << time;
        EXPECT_EQ(color.Color, 0xFF102030u);
        EXPECT_FALSE(pos.Active) << time;
        EXPECT_FLOAT_EQ(pos.Position.X, 640);
        EXPECT_FLOAT_EQ(pos.Position.Y, -480);
        EXPECT_FALSE(value.Active) << time;
        EXPECT_FLOAT_EQ(value.Value, 360);
    }
}

TEST(Blenders, SavedMidwayTheyContinueWhereTheyStood) {
    TmoxColorBlender color(0x00FF0000, 0xFF0000FF, 1.0f);
    TmoxPositionBlender pos({0, 0}, {100, 50}, 1.0f);
    TmoxSimpleBlender value(0, 90, 1.0f);
    color.Start();
    pos.Start();
    value.Start();
    color.Step(0.3f);
    pos.Step(0.3f);
    value.Step(0.3f);

    std::size_t color_bytes = 0, pos_bytes = 0, value_bytes = 0;
    auto color2 = SaveAndLoad(color, &color_bytes);
    auto pos2 = SaveAndLoad(pos, &pos_bytes);
    auto value2 = SaveAndLoad(value, &value_bytes);
    // One byte for Active precedes the numbers, which makes 57, 25 and 13 bytes for the three
    // kinds.
    EXPECT_EQ(color_bytes, 1u + 12 * 4 + 2 * 4);
    EXPECT_EQ(pos_bytes, 1u + 3 * 8);
    EXPECT_EQ(value_bytes, 1u + 3 * 4);
    EXPECT_EQ(color2->Color, color.Color);
    EXPECT_TRUE(color2->Active);

    // 0.3 + 3 * 0.25 = 1.05 seconds, deliberately past the end, because a colour that lands
    // exactly on its target stays active.
    for (int i = 0; i < 3; ++i) {
        color.Step(0.25f);
        color2->Step(0.25f);
        pos.Step(0.25f);
        pos2->Step(0.25f);
        value.Step(0.25f);
        value2->Step(0.25f);
        EXPECT_EQ(color2->Color, color.Color) << i;
        EXPECT_EQ(color2->Active, color.Active) << i;
        EXPECT_FLOAT_EQ(pos2->Position.X, pos.Position.X) << i;
        EXPECT_FLOAT_EQ(pos2->Position.Y, pos.Position.Y) << i;
        EXPECT_FLOAT_EQ(value2->Value, value.Value) << i;
        EXPECT_EQ(value2->Active, value.Active) << i;
    }
    EXPECT_FALSE(color2->Active);
    EXPECT_EQ(color2->Color, 0xFF0000FFu);
    EXPECT_FALSE(pos2->Active);
    EXPECT_FALSE(value2->Active);
}

TEST(Blenders, SaveLayoutIsFieldsInOrder) {
    TmoxSimpleBlender value(1, 3, 1.0f); // speed 2
    value.Start();
    std::stringstream stream;
    TmoxFiler writer(static_cast<std::ostream&>(stream));
    value.Save(writer);
    const std::string bytes = stream.str();
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(bytes[0], 1);
    // The length is passed explicitly, since a string built from the literal alone would stop at
    // its first zero byte. Floats are stored low byte first, so 2.0f, which is 0x40000000, ends in
    // 0x40.
    EXPECT_EQ(bytes.substr(1, 4), std::string("\x00\x00\x00\x40", 4)); // 2.0f: speed first
    EXPECT_EQ(bytes.substr(5, 4), std::string("\x00\x00\x80\x3F", 4)); // 1.0f: value
    EXPECT_EQ(bytes.substr(9, 4), std::string("\x00\x00\x40\x40", 4)); // 3.0f: target
}

TEST(Blenders, ATruncatedSaveThrowsAStreamError) {
    TmoxColorBlender color(0, 0xFFFFFFFF, 1.0f);
    std::stringstream stream;
    TmoxFiler writer(static_cast<std::ostream&>(stream));
    color.Save(writer);
    std::string bytes = stream.str();
    bytes.pop_back();
    std::istringstream in(bytes);
    TmoxFiler reader(in);
    // The braces matter: with parentheses the statement would declare a variable named reader and
    // read nothing.
    EXPECT_ANY_THROW(TmoxColorBlender{reader});
}

TEST(ColorBlender, GarbageComponentsFromASaveStayInRange) {
    TmoxColorBlender b(0, 0, 1.0f);
    b.Start();
    b.Current[0] = 1e30f;
    b.Current[1] = -5;
    b.Current[2] = std::numeric_limits<float>::quiet_NaN();
    b.Current[3] = 300;
    b.Target[0] = b.Target[1] = b.Target[2] = b.Target[3] = 1e30f;
    b.Speed[0] = 1; // keeps it active
    // A zero step leaves the components as they were set and only rebuilds Color: 1e30 and 300 are
    // held at 255, -5 and NaN become 0.
    b.Step(0);
    EXPECT_TRUE(b.Active);
    EXPECT_EQ(b.Color, 0xFF0000FFu);
}

} // namespace
