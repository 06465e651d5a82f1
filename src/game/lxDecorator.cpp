#include "game/lxDecorator.h"

#include "core/lumxFiler.h"
#include "game/lxDecoratorList.h"

#include <cmath>
#include <numbers>

namespace lumbrix {

// --- Every decorator -----------------------------------------------------------

TlxBaseDecorator::~TlxBaseDecorator() = default;

void TlxBaseDecorator::ExecuteCommand(const TlxDSCommand& /*command*/) {}

void TlxBaseDecorator::MoveTo(float seconds, float x, float y) {
    move_ = std::make_unique<TmoxPositionBlender>(TmoxPoint{x_, y_}, TmoxPoint{x, y}, seconds);
    move_->Start();
}

void TlxBaseDecorator::SetXNow(float x) {
    StopMove();
    SetX(x);
}

void TlxBaseDecorator::SetYNow(float y) {
    StopMove();
    SetY(y);
}

void TlxBaseDecorator::SetZ(float z) {
    z_ = z;
    if (owner_)
        owner_->Sort();
}

void TlxBaseDecorator::UpdateMove(float delta) {
    if (!move_)
        return;
    move_->StepIfActive(delta);
    // Whole pixels, truncated toward zero.
    SetX(std::trunc(move_->Position.X));
    SetY(std::trunc(move_->Position.Y));
    if (!move_->Active)
        move_.reset();
}

void TlxBaseDecorator::SetScript(std::optional<TlxDSScript> script) {
    if (script && script->empty())
        script.reset();
    script_ = std::move(script);
    script_wait_ = 0;
    script_pos_ = 0;
}

void TlxBaseDecorator::UpdateScript(float /*delta*/) {
    // Scripts hold still until the script language runs them.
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
    }
}

// --- Coloured decorators ---------------------------------------------------------

void TlxColoredDecorator::SetColorNow(TmoxColor color) {
    color_blend_.reset();
    SetColor(color);
}

void TlxColoredDecorator::BlendColor(TmoxColor target, float seconds) {
    color_blend_ = std::make_unique<TmoxColorBlender>(color_, target, seconds);
    color_blend_->Start();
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
    if (angle >= 360 || angle <= -360)
        angle -= std::trunc(angle / 360) * 360;
    if (angle < 0)
        angle += 360;
    // A tiny negative angle rounds up to 360 when added; a full turn is 0.
    if (angle >= 360 || !std::isfinite(angle))
        angle = 0;
    angle_ = angle;
    angle_rad_ = angle * std::numbers::pi_v<float> / 180;
}

void TlxGraphicDecorator::SetAngleNow(float degrees) {
    rot_speed_ = 0;
    turn_.reset();
    SetAngle(degrees);
}

void TlxGraphicDecorator::TurnBy(float delta, float seconds) {
    rot_speed_ = 0;
    turn_ = std::make_unique<TmoxSimpleBlender>(angle_, angle_ + delta, seconds);
    turn_->Start();
}

void TlxGraphicDecorator::SetRotSpeed(float speed) {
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

void TlxGraphicDecorator::Update(float delta) {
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
