/*
 * Moves colours, points and numbers towards a target at constant speed. The constructors work out
 * the speed once, as distance over time, and leave the blender inactive, so StepIfActive does
 * nothing until Start is called. Step then adds speed times delta, stops at the target and clears
 * Active through Finish. Each Save writes the base flag first and then its own fields in the order
 * the reader constructor takes them, so the two must change together.
 */
#include "engine/render/moxBlenders.h"

#include <cmath>

namespace lumbrix {
namespace {

// Short enough that any frame's delta passes it, long enough that speeds of
// screen-sized distances stay finite.
constexpr float kShortestBlend = 1e-6f;

// Fractions are cut off, so 127.9 gives 127.
std::uint32_t ComponentByte(float value) {
    // Values from a damaged save may be anything; the conversion must not be.
    if (!(value > 0))
        return 0;
    // Converting a float outside the integer's range is undefined, so large values are caught
    // before the cast.
    if (value >= 255)
        return 255;
    return static_cast<std::uint32_t>(value);
}

// Moves `value` by speed * delta; when it passes the target it stops there
// and the speed drops to 0.
void Advance(float& value, float& speed, float target, float delta) {
    value += speed * delta;
    // Both tests are strict: a value landing exactly on the target keeps its speed, and the next
    // step passes the target and stops it.
    if ((speed > 0 && value > target) || (speed < 0 && value < target)) {
        value = target;
        speed = 0;
    }
}

} // namespace

float TmoxBasicBlender::BlendTime(float time) {
    return time > kShortestBlend ? time : kShortestBlend;
}

TmoxBasicBlender::TmoxBasicBlender(TmoxFiler& reader) : Active(reader.ReadBool()) {}

void TmoxBasicBlender::Save(TmoxFiler& writer) const {
    writer.WriteBool(Active);
}

TmoxColorBlender::TmoxColorBlender(std::uint32_t start_color, std::uint32_t target_color,
                                   float time)
    : Color(start_color), TargetColor(target_color) {
    time = BlendTime(time);
    for (int i = 0; i < 4; ++i) {
        // The shifts run 24, 16, 8, 0, which puts A, R, G, B at indexes 0 to 3.
        const int shift = 24 - 8 * i;
        Current[i] = static_cast<float>((start_color >> shift) & 0xFF);
        Target[i] = static_cast<float>((target_color >> shift) & 0xFF);
        Speed[i] = (Target[i] - Current[i]) / time;
    }
}

TmoxColorBlender::TmoxColorBlender(TmoxFiler& reader) : TmoxBasicBlender(reader) {
    // The stored order is Current, Speed, Target, which differs from the order of declaration.
    for (float& v : Current)
        v = reader.ReadSingle();
    for (float& v : Speed)
        v = reader.ReadSingle();
    for (float& v : Target)
        v = reader.ReadSingle();
    Color = reader.ReadCardinal();
    TargetColor = reader.ReadCardinal();
}

void TmoxColorBlender::Save(TmoxFiler& writer) const {
    TmoxBasicBlender::Save(writer);
    for (float v : Current)
        writer.WriteSingle(v);
    for (float v : Speed)
        writer.WriteSingle(v);
    for (float v : Target)
        writer.WriteSingle(v);
    writer.WriteCardinal(Color);
    writer.WriteCardinal(TargetColor);
}

void TmoxColorBlender::Step(float delta) {
    for (int i = 0; i < 4; ++i)
        Advance(Current[i], Speed[i], Target[i], delta);
    // A channel that starts at its target has speed 0 from the beginning, so it never holds up the
    // others.
    if (Speed[0] == 0 && Speed[1] == 0 && Speed[2] == 0 && Speed[3] == 0)
        Finish();
    if (Active) {
        Color = MakeARGB(ComponentByte(Current[0]), ComponentByte(Current[1]),
                         ComponentByte(Current[2]), ComponentByte(Current[3]));
    } else {
        // The packed target is used here because the bytes made from the floats are truncated.
        Color = TargetColor;
    }
}

TmoxPositionBlender::TmoxPositionBlender(TmoxPoint start, TmoxPoint target, float time)
    : Position(start), Target(target) {
    time = BlendTime(time);
    Speed.X = (target.X - start.X) / time;
    Speed.Y = (target.Y - start.Y) / time;
}

TmoxPositionBlender::TmoxPositionBlender(TmoxFiler& reader) : TmoxBasicBlender(reader) {
    Speed = reader.ReadPoint();
    Position = reader.ReadPoint();
    Target = reader.ReadPoint();
}

void TmoxPositionBlender::Save(TmoxFiler& writer) const {
    TmoxBasicBlender::Save(writer);
    writer.WritePoint(Speed);
    writer.WritePoint(Position);
    writer.WritePoint(Target);
}

void TmoxPositionBlender::Step(float delta) {
    Advance(Position.X, Speed.X, Target.X, delta);
    Advance(Position.Y, Speed.Y, Target.Y, delta);
    // The axes stop separately, and the blend ends when both have stopped.
    if (Speed.X == 0 && Speed.Y == 0)
        Finish();
}

TmoxSimpleBlender::TmoxSimpleBlender(float start, float target, float time)
    : Value(start), Speed((target - start) / BlendTime(time)), Target(target) {}

TmoxSimpleBlender::TmoxSimpleBlender(TmoxFiler& reader) : TmoxBasicBlender(reader) {
    Speed = reader.ReadSingle();
    Value = reader.ReadSingle();
    Target = reader.ReadSingle();
}

void TmoxSimpleBlender::Save(TmoxFiler& writer) const {
    TmoxBasicBlender::Save(writer);
    writer.WriteSingle(Speed);
    writer.WriteSingle(Value);
    writer.WriteSingle(Target);
}

void TmoxSimpleBlender::Step(float delta) {
    Value += Speed * delta;
    // Reaching the target exactly counts here, unlike in Advance: 10 to 20 in 2 seconds has speed
    // 5, and with a delta of 0.5 it finishes on the fourth step.
    if ((Speed > 0 && Value >= Target) || (Speed < 0 && Value <= Target)) {
        Value = Target;
        Finish();
    }
}

} // namespace lumbrix
