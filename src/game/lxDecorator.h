#pragma once
// Decorators: scene objects that a quest places by name over or under the
// text pane. This unit holds what every kind shares: position, depth,
// visibility, a glide, the script slot, and for the coloured kinds a colour
// with its blend, for the graphic kinds an angle, a rotation, a scale and a
// hot spot.

#include "core/lumxActions.h"
#include "engine/input/moxInput.h"
#include "engine/moxProtoObject.h"
#include "engine/moxTypes.h"
#include "engine/render/moxBlenders.h"
#include "game/lxDecorScript.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace lumbrix {

class TlxDecoratorList;
class TmoxFiler;

// Decorators that trigger quest actions (texts with links, click areas,
// buttons). They react only while both Active (switched by the main scene)
// and Enabled (the quest's own switch) are on.
class IlxActionSource {
public:
    virtual ~IlxActionSource() = default;

    // A consumed event is cleared.
    virtual void ProcessEvent(TmoxInputEvent& event) = 0;
    virtual TLUMXActionPtr FindAction(std::string_view key) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual std::uint8_t GetMenuAlign() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetMenuAlign(std::uint8_t code) = 0;

    // What the keyboard reaches of the source while it works: the rectangle
    // on the screen of its clickable part, and a click on it. A source
    // without such a part (or not working now) answers none.
    virtual std::optional<TmoxRect> KeyTarget() const { return std::nullopt; }
    // Acts as a click on the key target; the action may free the source.
    virtual void ActivateKeyTarget() {}
};

// Type codes, as saved games hold them.
enum TlxDecoratorType : std::uint8_t {
    dtNone = 0,
    dtText = 1,
    dtRectangle = 2,
    dtImage = 3,
    dtAnimation = 4,
    dtGIF = 5,
    dtClickArea = 6,
    dtImageButton = 7,
    dtTextButton = 8,
};

// The most script commands one pass may run. A script that never waits (its
// commands take no time and it repeats) is cut there, and goes on from where
// it stood at the next update, so that it cannot hold up the frame.
inline constexpr int kMaxScriptCommandsPerPass = 256;

class TlxBaseDecorator : public TmoxProtoObject {
public:
    TlxBaseDecorator(float x, float y, float z) : x_(x), y_(y), z_(z) {}
    ~TlxBaseDecorator() override;

    // One script command with its parameters' values, drawn in order; each
    // kind handles the commands that concern it and passes the rest on.
    // Commands no kind handles do nothing.
    virtual void ExecuteCommand(const TlxDSCommand& command, std::span<const double> p);
    virtual void Draw() = 0;
    virtual void SetX(float x) { x_ = x; }
    virtual void SetY(float y) { y_ = y; }
    virtual TlxDecoratorType TypeCode() const { return dtNone; }
    virtual float Height() const = 0;
    virtual float Width() const = 0;
    // The decorator's record, without its name and type code.
    virtual void SaveToFiler(TmoxFiler& filer) const;
    // The glide, then the script.
    virtual void Update(float delta);
    virtual IlxActionSource* GetActionSource() { return nullptr; }

    float X() const { return x_; }
    float Y() const { return y_; }
    // Higher values lie further back.
    float Z() const { return z_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // The list removes a dead decorator at its next update.
    bool Dead() const { return dead_; }
    void Kill() { dead_ = true; }
    TlxDecoratorList* Owner() const { return owner_; }
    void SetOwner(TlxDecoratorList* owner) { owner_ = owner; }

    // Glides from the current position to (x, y) in `seconds`.
    void MoveTo(float seconds, float x, float y);
    void StopMove() { move_.reset(); }
    bool Moving() const { return move_ != nullptr; }
    void SetXNow(float x);
    void SetYNow(float y);
    // Stores the depth and sorts the owner's list again.
    void SetZ(float z);
    void UpdateMove(float delta);
    // A dead decorator is already gone for the player, though its list
    // frees it only at its next update.
    void DrawIfVisible() {
        if (visible_ && !dead_)
            Draw();
    }

    // The script slot: the commands that run, the time left before the
    // next one and its index. No script runs when there is none.
    const std::optional<TlxDSScript>& Script() const { return script_; }
    // Replaces the running script and runs its first pass at once; none (or
    // an empty list) only stops the running one.
    void SetScript(std::optional<TlxDSScript> script);
    float ScriptWait() const { return script_wait_; }
    std::int32_t ScriptPos() const { return script_pos_; }
    // One pass: commands up to the first that waits, the end of the script,
    // the decorator's death or kMaxScriptCommandsPerPass. A script whose last
    // command has run is gone, even when that command started a glide.
    void RunScript();
    // Counts the wait down and runs the next pass when it is over.
    void UpdateScript(float delta);

protected:
    // Reads the base record into a decorator made for loading.
    void LoadBaseRecord(TmoxFiler& filer);
    // The script waits `ms` milliseconds after this command, unless the
    // command goes straight on.
    void ScriptWaitAfter(const TlxDSCommand& command, double ms);

private:
    std::unique_ptr<TmoxPositionBlender> move_;
    float x_;
    float y_;
    float z_;
    std::optional<TlxDSScript> script_;
    float script_wait_ = 0;
    std::int32_t script_pos_ = 0;
    // A script cut for never waiting is reported once.
    bool script_cut_reported_ = false;
    bool dead_ = false;
    bool visible_ = true;
    TlxDecoratorList* owner_ = nullptr;
};

class TlxColoredDecorator : public TlxBaseDecorator {
public:
    TlxColoredDecorator(TmoxColor color, float x, float y, float z)
        : TlxBaseDecorator(x, y, z), color_(color) {}

    virtual void SetColor(TmoxColor color) { color_ = color; }
    TmoxColor Color() const { return color_; }
    // Stops a running colour blend and sets the colour.
    void SetColorNow(TmoxColor color);
    // Blends from the current colour to `target` in `seconds`.
    void BlendColor(TmoxColor target, float seconds);
    bool Blending() const { return color_blend_ != nullptr; }

    // "col" with a colour, or with alpha, red, green and blue, and a time.
    void ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) override;
    void SaveToFiler(TmoxFiler& filer) const override;
    void Update(float delta) override;

protected:
    void LoadColoredRecord(TmoxFiler& filer);

private:
    TmoxColor color_;
    std::unique_ptr<TmoxColorBlender> color_blend_;
};

class TlxGraphicDecorator : public TlxColoredDecorator {
public:
    TlxGraphicDecorator(TmoxColor color, float x, float y, float z)
        : TlxColoredDecorator(color, x, y, z) {}

    virtual void SetHotX(int x) { hot_x_ = x; }
    virtual void SetHotY(int y) { hot_y_ = y; }
    int HotX() const { return hot_x_; }
    int HotY() const { return hot_y_; }

    // Degrees, kept in 0 <= angle < 360.
    float Angle() const { return angle_; }
    float AngleRad() const { return angle_rad_; }
    void SetAngle(float degrees);
    // Stops rotation and any running turn, then sets the angle.
    void SetAngleNow(float degrees);
    // Turns by `delta` degrees in `seconds`.
    void TurnBy(float delta, float seconds);
    bool Turning() const { return turn_ != nullptr; }
    // Degrees per second, for ever; stops a running turn.
    float RotSpeed() const { return rot_speed_; }
    void SetRotSpeed(float speed);
    float Scale() const { return scale_; }
    void ScaleTo(float target, float seconds);
    void SetScaleNow(float scale);
    bool Scaling() const { return scale_blend_ != nullptr; }

    // "ang", "rot", "rsp" and "scl".
    void ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) override;
    void SaveToFiler(TmoxFiler& filer) const override;
    void Update(float delta) override;

protected:
    void LoadGraphicRecord(TmoxFiler& filer);

private:
    float angle_ = 0;
    int hot_x_ = 0;
    int hot_y_ = 0;
    std::unique_ptr<TmoxSimpleBlender> turn_;
    std::unique_ptr<TmoxSimpleBlender> scale_blend_;
    float rot_speed_ = 0;
    float scale_ = 1;
    float angle_rad_ = 0;
};

} // namespace lumbrix
