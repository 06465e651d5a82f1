/*
 * Moves decorators through time. Each update steps the blends of colour, turn, scale and position
 * first and the script last, so a command starts from the state reached in that frame. RunScript
 * draws the parameter values and hands each command to the virtual ExecuteCommand, which falls
 * from the graphic through the coloured to the base class until one handles it. The setters ending
 * in Now drop a running blend, while the plain setters used by the updates leave it alone. Saving
 * and loading go through the same classes, base first, and must keep their fields in the same
 * order.
 */
#include "game/lxDecorator.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "engine/moxCore.h"
#include "game/lxDecoratorList.h"
#include "game/lxQuestValues.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Script times are milliseconds; decorators count seconds. Times that are
// not above 0 make the change at once.
float Seconds(double ms) {
    // 1500 gives 1.5. Zero, negative, infinite and NaN times all give 0.
    const double seconds = ms / 1000;
    return std::isfinite(seconds) && seconds > 0 ? static_cast<float>(seconds) : 0.0f;
}

// A colour component: rounded, reduced modulo 256, a negative remainder 0.
TmoxColor Component(double value) {
    if (!std::isfinite(value))
        return 0;
    // 300 becomes 44, and 255.6 rounds to 256 and so becomes 0. fmod keeps the sign, so -10 stays
    // negative and ends as 0, not 246.
    const double rest = std::fmod(std::nearbyint(value), 256.0);
    return rest > 0 ? static_cast<TmoxColor>(rest) : 0;
}

} // namespace

// --- Every decorator -----------------------------------------------------------

TlxBaseDecorator::~TlxBaseDecorator() = default;

// p is indexed without a check, so the command must hold the values its kind needs, such as two
// for a move.
void TlxBaseDecorator::ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) {
    switch (command.Kind) {
    case dsMove: {
        // A relative move counts from where the decorator is now, even in mid-glide: at x 40 on
        // the way to 100, a step of 10 aims at 50.
        const float x = static_cast<float>(command.Relative ? X() + p[0] : p[0]);
        const float y = static_cast<float>(command.Relative ? Y() + p[1] : p[1]);
        const float time = p.size() > 2 ? Seconds(p[2]) : 0;
        if (time > 0) {
            MoveTo(time, x, y);
        } else {
            SetXNow(x);
            SetYNow(y);
        }
        if (p.size() > 2)
            ScriptWaitAfter(command, p[2]);
        return;
    }
    case dsPause:
        script_wait_ = Seconds(p[0]);
        return;
    case dsRestart:
        // RunScript adds 1 after the command, so -1 becomes 0, the first command. This also keeps
        // a restart in last place from counting as the end of the script.
        script_pos_ = -1;
        return;
    case dsDelete:
        // Only sets the mark, since this method is still running on the decorator.
        Kill();
        return;
    default:
        return;
    }
}

void TlxBaseDecorator::ScriptWaitAfter(const TlxDSCommand& command, double ms) {
    if (!command.NoWait)
        script_wait_ = Seconds(ms);
}

void TlxBaseDecorator::MoveTo(float seconds, float x, float y) {
    move_ = std::make_unique<TmoxPositionBlender>(TmoxPoint{x_, y_}, TmoxPoint{x, y}, seconds);
    move_->Start();
}

void TlxBaseDecorator::SetXNow(float x) {
    // One blender moves both axes, so this ends the glide in y as well. Left running, it would
    // overwrite x at the next update.
    StopMove();
    SetX(x);
}

void TlxBaseDecorator::SetYNow(float y) {
    StopMove();
    SetY(y);
}

void TlxBaseDecorator::SetZ(float z) {
    z_ = z;
    // Drawing and events rely on the list being in depth order. A decorator without an owner is
    // sorted when it is added.
    if (owner_)
        owner_->Sort();
}

void TlxBaseDecorator::UpdateMove(float delta) {
    if (!move_)
        return;
    // The results go through SetX and SetY because SetXNow and SetYNow would free the blender
    // while it is still being read.
    move_->StepIfActive(delta);
    // Whole pixels, truncated toward zero.
    SetX(std::trunc(move_->Position.X));
    SetY(std::trunc(move_->Position.Y));
    if (!move_->Active)
        move_.reset();
}

void TlxBaseDecorator::SetScript(std::optional<TlxDSScript> script) {
    // RunScript indexes the commands without testing for an empty list, so an empty one has to
    // become none here.
    if (script && script->empty())
        script.reset();
    script_ = std::move(script);
    script_wait_ = 0;
    script_pos_ = 0;
    script_cut_reported_ = false;
    RunScript();
}

void TlxBaseDecorator::RunScript() {
    static const std::function<double()> kNoRandom;
    const std::function<double()>& random = owner_ ? owner_->RandomSource() : kNoRandom;
    for (int run = 0; script_; ++run) {
        // script_pos_ stays as it is, so the next pass begins with the command this one did not
        // reach.
        if (run == kMaxScriptCommandsPerPass) {
            if (!script_cut_reported_ && gCore) {
                const std::string name = owner_ ? owner_->NameOf(this) : std::string();
                gCore->Log("Script of decorator \"%s\" runs %d commands without a wait; "
                           "it goes on at the next frame",
                           name.c_str(), kMaxScriptCommandsPerPass);
            }
            script_cut_reported_ = true;
            return;
        }
        const TlxDSCommand& command = (*script_)[static_cast<std::size_t>(script_pos_)];
        // Five values hold the longest colour command, four components and a time. They are drawn
        // anew on every run, so a repeated command with a range gets fresh numbers.
        std::array<double, 5> values{};
        const std::size_t count = std::min(command.Params.size(), values.size());
        for (std::size_t i = 0; i < count; ++i)
            values[i] = command.Params[i].GetValue(random);
        const bool no_wait = command.NoWait;
        ExecuteCommand(command, std::span<const double>(values.data(), count));
        ++script_pos_;
        // With 3 commands, position 3 ends the script at once, and a wait set by the last command
        // no longer matters. A restart has brought the position to 0 by now and passes on.
        if (static_cast<std::size_t>(script_pos_) >= script_->size()) {
            // command refers into script_, so it must not be used after this.
            script_.reset();
            return;
        }
        // The death test ends the pass even when the removing command is marked to go straight on.
        if (!no_wait || dead_)
            return;
    }
}

void TlxBaseDecorator::UpdateScript(float delta) {
    if (!script_)
        return;
    script_wait_ -= delta;
    if (script_wait_ > 0)
        return;
    // Time beyond the wait is dropped: 0.1 s left and a frame of 0.25 s give 0, not -0.15, so the
    // next wait starts in full from this frame.
    script_wait_ = 0;
    RunScript();
}

void TlxBaseDecorator::Update(float delta) {
    UpdateMove(delta);
    UpdateScript(delta);
}

void TlxBaseDecorator::SaveToFiler(TmoxFiler& filer) const {
    filer.WriteSingle(x_);
    filer.WriteSingle(y_);
    filer.WriteSingle(z_);
    filer.WriteBool(visible_);
    // A flag goes before each optional part, so that LoadBaseRecord knows whether to read it.
    filer.WriteBool(move_ != nullptr);
    if (move_)
        move_->Save(filer);
    filer.WriteBool(script_.has_value());
    if (script_) {
        filer.WriteSingle(script_wait_);
        filer.WriteInt(script_pos_);
        SaveScript(filer, *script_);
    }
}

void TlxBaseDecorator::LoadBaseRecord(TmoxFiler& filer) {
    // The fields are set directly, without the virtual setters, and the script is not run here; it
    // goes on from its saved wait at the next update.
    x_ = filer.ReadSingle();
    y_ = filer.ReadSingle();
    z_ = filer.ReadSingle();
    visible_ = filer.ReadBool();
    if (filer.ReadBool())
        move_ = std::make_unique<TmoxPositionBlender>(filer);
    if (filer.ReadBool()) {
        script_wait_ = filer.ReadSingle();
        script_pos_ = filer.ReadInt();
        script_ = LoadScript(filer);
        // The position must name a command, since RunScript indexes with it: 3 commands allow 0 to
        // 2. The -1 of a restart does not reach a save, because RunScript raises it right after
        // the command.
        if (script_->empty())
            script_.reset();
        else if (script_pos_ < 0 || static_cast<std::size_t>(script_pos_) >= script_->size())
            throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
    }
}

// --- Coloured decorators ---------------------------------------------------------

void TlxColoredDecorator::SetColorNow(TmoxColor color) {
    // A blend left running would overwrite the new colour at the next update.
    color_blend_.reset();
    SetColor(color);
}

void TlxColoredDecorator::BlendColor(TmoxColor target, float seconds) {
    color_blend_ = std::make_unique<TmoxColorBlender>(color_, target, seconds);
    color_blend_->Start();
}

void TlxColoredDecorator::ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) {
    if (command.Kind != dsColor) {
        TlxBaseDecorator::ExecuteCommand(command, p);
        return;
    }
    // A colour, or alpha, red, green and blue; then perhaps a time.
    const bool components = p.size() >= 4;
    // The values 255, 255, 0, 0 pack to 0xFFFF0000. With fewer than four values, p[0] is the whole
    // colour.
    const TmoxColor color = components ? Component(p[0]) << 24 | Component(p[1]) << 16 |
                                             Component(p[2]) << 8 | Component(p[3])
                                       : NormaliseColor(p[0]);
    // Five values put the time at p[4], two put it at p[1]. With four or one there is no time, and
    // no wait is set.
    const std::size_t time_at = components ? 4 : 1;
    if (p.size() <= time_at) {
        SetColorNow(color);
        return;
    }
    const float time = Seconds(p[time_at]);
    if (time > 0)
        BlendColor(color, time);
    else
        SetColorNow(color);
    ScriptWaitAfter(command, p[time_at]);
}

void TlxColoredDecorator::Update(float delta) {
    if (color_blend_) {
        color_blend_->StepIfActive(delta);
        SetColor(color_blend_->Color);
        if (!color_blend_->Active)
            color_blend_.reset();
    }
    TlxBaseDecorator::Update(delta);
}

void TlxColoredDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBaseDecorator::SaveToFiler(filer);
    filer.WriteCardinal(color_);
    filer.WriteBool(color_blend_ != nullptr);
    if (color_blend_)
        color_blend_->Save(filer);
}

void TlxColoredDecorator::LoadColoredRecord(TmoxFiler& filer) {
    LoadBaseRecord(filer);
    color_ = filer.ReadCardinal();
    if (filer.ReadBool())
        color_blend_ = std::make_unique<TmoxColorBlender>(filer);
}

// --- Graphic decorators ------------------------------------------------------------

void TlxGraphicDecorator::SetAngle(float degrees) {
    float angle = degrees;
    // 725 loses two full turns and becomes 5; -400 becomes -40 and then 320. NaN fails these tests
    // and infinity turns into NaN, so both end as 0 below.
    if (angle >= 360 || angle <= -360)
        angle -= std::trunc(angle / 360) * 360;
    if (angle < 0)
        angle += 360;
    // A tiny negative angle rounds up to 360 when added; a full turn is 0.
    if (angle >= 360 || !std::isfinite(angle))
        angle = 0;
    angle_ = angle;
    // Both forms of the angle are stored, so a change to angle_ has to pass through here to keep
    // them equal.
    angle_rad_ = angle * std::numbers::pi_v<float> / 180;
}

void TlxGraphicDecorator::SetAngleNow(float degrees) {
    rot_speed_ = 0;
    turn_.reset();
    SetAngle(degrees);
}

void TlxGraphicDecorator::TurnBy(float delta, float seconds) {
    rot_speed_ = 0;
    // The target may lie outside one turn: 350 plus 20 runs to 370, which SetAngle wraps to 10.
    // This keeps the direction and the number of turns.
    turn_ = std::make_unique<TmoxSimpleBlender>(angle_, angle_ + delta, seconds);
    turn_->Start();
}

void TlxGraphicDecorator::SetRotSpeed(float speed) {
    // A turn and a steady rotation exclude each other: both write the angle, and SaveToFiler
    // stores only one of them.
    turn_.reset();
    rot_speed_ = speed;
}

void TlxGraphicDecorator::ScaleTo(float target, float seconds) {
    scale_blend_ = std::make_unique<TmoxSimpleBlender>(scale_, target, seconds);
    scale_blend_->Start();
}

void TlxGraphicDecorator::SetScaleNow(float scale) {
    scale_blend_.reset();
    scale_ = scale;
}

void TlxGraphicDecorator::ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) {
    switch (command.Kind) {
    case dsAngle: {
        if (!command.Relative) {
            SetAngleNow(static_cast<float>(p[0]));
            return;
        }
        // Without a time the relative turn is a jump, which stops a steady rotation just as TurnBy
        // does.
        const float time = p.size() > 1 ? Seconds(p[1]) : 0;
        if (time > 0)
            TurnBy(static_cast<float>(p[0]), time);
        else
            SetAngleNow(static_cast<float>(angle_ + p[0]));
        if (p.size() > 1)
            ScriptWaitAfter(command, p[1]);
        return;
    }
    case dsRotSpeed:
        SetRotSpeed(static_cast<float>(p[0]));
        return;
    case dsScale: {
        const float time = p.size() > 1 ? Seconds(p[1]) : 0;
        if (time > 0)
            ScaleTo(static_cast<float>(p[0]), time);
        else
            SetScaleNow(static_cast<float>(p[0]));
        if (p.size() > 1)
            ScriptWaitAfter(command, p[1]);
        return;
    }
    default:
        TlxColoredDecorator::ExecuteCommand(command, p);
        return;
    }
}

void TlxGraphicDecorator::Update(float delta) {
    // At 90 degrees a second, a frame of 0.5 s adds 45. SetAngle wraps the sum, so the stored
    // angle does not keep growing.
    if (rot_speed_ != 0)
        SetAngle(angle_ + rot_speed_ * delta);
    if (turn_) {
        turn_->StepIfActive(delta);
        SetAngle(turn_->Value);
        if (!turn_->Active)
            turn_.reset();
    }
    if (scale_blend_) {
        scale_blend_->StepIfActive(delta);
        scale_ = scale_blend_->Value;
        if (!scale_blend_->Active)
            scale_blend_.reset();
    }
    TlxColoredDecorator::Update(delta);
}

void TlxGraphicDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxColoredDecorator::SaveToFiler(filer);
    filer.WriteSingle(angle_);
    filer.WriteSingle(angle_rad_);
    filer.WriteInt(hot_x_);
    filer.WriteInt(hot_y_);
    filer.WriteSingle(scale_);
    // True is followed by the turn's blender, false by the rotation speed; the loader must take
    // the same branch.
    filer.WriteBool(turn_ != nullptr);
    if (turn_)
        turn_->Save(filer);
    else
        filer.WriteSingle(rot_speed_);
    filer.WriteBool(scale_blend_ != nullptr);
    if (scale_blend_)
        scale_blend_->Save(filer);
}

void TlxGraphicDecorator::LoadGraphicRecord(TmoxFiler& filer) {
    LoadColoredRecord(filer);
    angle_ = filer.ReadSingle();
    angle_rad_ = filer.ReadSingle();
    hot_x_ = filer.ReadInt();
    hot_y_ = filer.ReadInt();
    scale_ = filer.ReadSingle();
    if (filer.ReadBool())
        turn_ = std::make_unique<TmoxSimpleBlender>(filer);
    else
        rot_speed_ = filer.ReadSingle();
    if (filer.ReadBool())
        scale_blend_ = std::make_unique<TmoxSimpleBlender>(filer);
}

} // namespace lumbrix
