#pragma once
// Blenders move a colour, a point or a number from a start value to a target
// over a time in seconds. The owner starts one, steps it every frame while it
// is active and reads the current value; it becomes inactive on reaching the
// target. Blenders save and load themselves through the filer.

#include "base/filer.h"
#include "engine/moxTypes.h"

#include <cstdint>

namespace lumbrix {

class TmoxBasicBlender {
public:
    virtual ~TmoxBasicBlender() = default;

    virtual void Step(float delta) = 0;
    virtual void Start() { Active = true; }
    virtual void Finish() { Active = false; }
    virtual void Save(TmoxFiler& writer) const;

    void StepIfActive(float delta) {
        if (Active)
            Step(delta);
    }

    bool Active = false;

protected:
    TmoxBasicBlender() = default;
    explicit TmoxBasicBlender(TmoxFiler& reader);

    // A time of 0 (or less) completes the blend at the first step instead of
    // dividing by zero.
    static float BlendTime(float time);
};

class TmoxColorBlender : public TmoxBasicBlender {
public:
    TmoxColorBlender(TmoxColor start_color, TmoxColor target_color, float time);
    explicit TmoxColorBlender(TmoxFiler& reader);

    void Step(float delta) override;
    void Save(TmoxFiler& writer) const override;

    TmoxColor Color = 0; // the current value
    TmoxColor TargetColor = 0;
    float Current[4] = {}; // A, R, G, B
    float Target[4] = {};
    float Speed[4] = {}; // units per second
};

class TmoxPositionBlender : public TmoxBasicBlender {
public:
    TmoxPositionBlender(TmoxPoint start, TmoxPoint target, float time);
    explicit TmoxPositionBlender(TmoxFiler& reader);

    void Step(float delta) override;
    void Save(TmoxFiler& writer) const override;

    TmoxPoint Position; // the current value
    TmoxPoint Target;
    TmoxPoint Speed; // pixels per second along x and y
};

class TmoxSimpleBlender : public TmoxBasicBlender {
public:
    TmoxSimpleBlender(float start, float target, float time);
    explicit TmoxSimpleBlender(TmoxFiler& reader);

    void Step(float delta) override;
    void Save(TmoxFiler& writer) const override;

    float Value = 0; // the current value
    float Speed = 0;
    float Target = 0;
};

} // namespace lumbrix
