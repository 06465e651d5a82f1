/*
 * Wraps one engine sprite per decorator and keeps the two in step. The decorator holds the lasting
 * state (hot spot, colour, flips), and SetSprite copies it into whatever sprite is attached, so a
 * sprite can be made after that state is known. Saving writes the base record first and then the
 * kind's own fields; each Load starts from an object without a sprite, reads in exactly that
 * order, and only then builds the sprite. Playback settings live in the sprite itself and are
 * therefore restored after SetSprite.
 */
#include "game/lxSpriteDecorators.h"

#include "core/lumxFiler.h"
#include "core/lumxTargets.h"
#include "game/lxResources.h"

#include <cmath>

namespace lumbrix {
namespace {

// Writes the four numbers in array order with no count before them, so LoadPiece must read exactly
// as many.
void SavePiece(TmoxFiler& filer, const TlxPiece& piece) {
    for (std::int32_t v : piece)
        filer.WriteInt(v);
}

TlxPiece LoadPiece(TmoxFiler& filer) {
    TlxPiece piece{};
    for (std::int32_t& v : piece)
        v = filer.ReadInt();
    return piece;
}

} // namespace

// --- What every sprite kind shares ----------------------------------------------

void TlxBasicSpriteDecorator::Draw() {
    sprite_->RenderEx(X(), Y(), AngleRad(), Scale(), 0);
}

void TlxBasicSpriteDecorator::SetColor(TmoxColor color) {
    TlxGraphicDecorator::SetColor(color);
    // An object made for Load has no sprite yet. The base class keeps the value, and SetSprite
    // passes it on later; the hot spot setters work the same way.
    if (sprite_)
        sprite_->SetColor(color);
}

void TlxBasicSpriteDecorator::SetHotX(int x) {
    TlxGraphicDecorator::SetHotX(x);
    if (sprite_)
        sprite_->SetHotX(x);
}

void TlxBasicSpriteDecorator::SetHotY(int y) {
    TlxGraphicDecorator::SetHotY(y);
    if (sprite_)
        sprite_->SetHotY(y);
}

void TlxBasicSpriteDecorator::SetFlipX(bool flip) {
    flip_x_ = flip;
    // Unlike the colour and hot spot setters, this one needs a sprite in place, as does SetFlipY.
    sprite_->SetFlipX(flip);
}

void TlxBasicSpriteDecorator::SetFlipY(bool flip) {
    flip_y_ = flip;
    sprite_->SetFlipY(flip);
}

// The sprite must not be null. Its own colour, hot spot and flips are overwritten by the
// decorator's, so anything set on it beforehand in those respects is lost.
void TlxBasicSpriteDecorator::SetSprite(std::shared_ptr<TmoxSprite> sprite) {
    sprite_ = std::move(sprite);
    sprite_->SetHotX(HotX());
    sprite_->SetHotY(HotY());
    sprite_->SetColor(Color());
    sprite_->SetFlipX(flip_x_);
    sprite_->SetFlipY(flip_y_);
}

void TlxBasicSpriteDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxGraphicDecorator::SaveToFiler(filer);
    filer.WriteBool(flip_x_);
    filer.WriteBool(flip_y_);
}

void TlxBasicSpriteDecorator::LoadSpriteRecord(TmoxFiler& filer) {
    LoadGraphicRecord(filer);
    // The flags are set directly, because the setters would reach for a sprite that does not exist
    // until the kind's Load attaches one.
    flip_x_ = filer.ReadBool();
    flip_y_ = filer.ReadBool();
}

// --- Rectangles ------------------------------------------------------------------

TlxRectangleDecorator::TlxRectangleDecorator(float width, float height, TmoxColor color, float x,
                                             float y, float z)
    : TlxBasicSpriteDecorator(color, x, y, z) {
    SetSprite(std::make_shared<TmoxRectangle>(width, height, color));
}

void TlxRectangleDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBasicSpriteDecorator::SaveToFiler(filer);
    // Sizes are saved as whole numbers, so a rectangle 10.6 wide comes back 11 wide after loading.
    filer.WriteInt(RoundToInt(Sprite().Width()));
    filer.WriteInt(RoundToInt(Sprite().Height()));
}

std::unique_ptr<TlxRectangleDecorator> TlxRectangleDecorator::Load(TmoxFiler& filer) {
    auto decorator = std::make_unique<TlxRectangleDecorator>(TLoading{});
    decorator->LoadSpriteRecord(filer);
    const auto width = static_cast<float>(filer.ReadInt());
    const auto height = static_cast<float>(filer.ReadInt());
    // The colour is the one just read by LoadSpriteRecord, which is why the record has to be
    // loaded first.
    decorator->SetSprite(std::make_shared<TmoxRectangle>(width, height, decorator->Color()));
    return decorator;
}

// --- Images ----------------------------------------------------------------------

TlxSpriteDecorator::TlxSpriteDecorator(std::shared_ptr<ImoxTexture> texture, std::string file,
                                       int tx, int ty, int width, int height, float x, float y,
                                       float z)
    : TlxBasicSpriteDecorator(0xFFFFFFFF, x, y, z), file_(std::move(file)) {
    if (texture) {
        // The texture's own size, which the device may have rounded up.
        if (width == 0)
            width = TextureFullWidth(*texture) - tx;
        if (height == 0)
            height = TextureFullHeight(*texture) - ty;
        // A corner beyond the texture, such as tx = 300 in a width of 256, gives -44. One unusable
        // dimension empties the whole piece, so no sprite gets a negative size.
        if (width <= 0 || height <= 0)
            width = height = 0;
    }
    // The resolved numbers are kept, not the zeros that were passed in. Saves therefore hold the
    // real size, and Load uses it as it stands without measuring the texture again. Without a
    // texture the given numbers stay unchanged.
    piece_ = {tx, ty, width, height};
    SetSprite(std::make_shared<TmoxSprite>(std::move(texture), static_cast<float>(tx),
                                           static_cast<float>(ty), static_cast<float>(width),
                                           static_cast<float>(height)));
}

void TlxSpriteDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBasicSpriteDecorator::SaveToFiler(filer);
    filer.WriteString(file_);
    SavePiece(filer, piece_);
}

std::unique_ptr<TlxSpriteDecorator> TlxSpriteDecorator::Load(TmoxFiler& filer,
                                                             IlxResources& resources) {
    auto decorator = std::make_unique<TlxSpriteDecorator>(TLoading{});
    decorator->LoadSpriteRecord(filer);
    decorator->file_ = filer.ReadString();
    decorator->piece_ = LoadPiece(filer);
    const TlxPiece& p = decorator->piece_;
    // The saved piece still gives the sprite its width and height when the texture comes back
    // null.
    decorator->SetSprite(std::make_shared<TmoxSprite>(
        resources.LoadTexture(decorator->file_), static_cast<float>(p[0]), static_cast<float>(p[1]),
        static_cast<float>(p[2]), static_cast<float>(p[3])));
    return decorator;
}

// --- Frame animations ----------------------------------------------------------------

TlxAnimationDecorator::TlxAnimationDecorator(std::shared_ptr<ImoxTexture> texture, std::string file,
                                             int tx, int ty, int frame_width, int frame_height,
                                             int frame_count, float x, float y, float z)
    : TlxBasicSpriteDecorator(0xFFFFFFFF, x, y, z),
      file_(std::move(file)), piece_{tx, ty, frame_width, frame_height} {
    SetSprite(std::make_shared<TmoxTimedAnimation>(
        std::move(texture), static_cast<float>(tx), static_cast<float>(ty),
        static_cast<float>(frame_width), static_cast<float>(frame_height), frame_count));
    // Both calls act on the animation, so they must follow SetSprite. The speed of 250 ms becomes
    // a frame time of 0.25 seconds and starts playback.
    SetAniType(1);
    SetAniSpeed(250);
}

void TlxAnimationDecorator::SetAniType(int type) {
    // After clamping, 7 counts as 2. Type 0 only clears the looped flag, 1 sets looped and cycled,
    // and 2 sets looped but clears cycled, which gives the back-and-forth run.
    type = type < 0 ? 0 : type > 2 ? 2 : type;
    TmoxTimedAnimation& a = animation();
    a.SetLooped(type != 0);
    a.SetCycled(type != 2);
    ani_type_ = type;
}

void TlxAnimationDecorator::SetAniSpeed(double ms) {
    TmoxTimedAnimation& a = animation();
    // Stopping returns early and leaves the frame time and direction as they were. NaN is treated
    // as 0 so that it never becomes a frame time.
    if (ms == 0 || std::isnan(ms)) {
        a.Stop();
        return;
    }
    // The sign carries only the direction: -250 gives 0.25 seconds a frame, played in reverse.
    a.SetFrameTime(static_cast<float>(std::fabs(ms) / 1000));
    a.SetReverse(ms < 0);
    a.Resume();
}

float TlxAnimationDecorator::GetAniSpeed() const {
    const TmoxTimedAnimation& a = animation();
    if (!a.Playing())
        return 0;
    // Converts seconds back to whole milliseconds and drops the fraction, so 33.4 reads as 33.
    // SaveToFiler stores this value, so the fraction does not survive a save either.
    const float ms = std::trunc(a.FrameTime() * 1000);
    return a.IsReverse() ? -ms : ms;
}

void TlxAnimationDecorator::ShowFrame(std::int64_t index) {
    // Once stopped, GetAniSpeed reads 0, and the frame stays until SetAniSpeed is given a speed
    // other than 0.
    animation().Stop();
    animation().SetFrame(index);
}

void TlxAnimationDecorator::Update(float delta) {
    animation().UpdateIfPlaying(delta);
    TlxBasicSpriteDecorator::Update(delta);
}

void TlxAnimationDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBasicSpriteDecorator::SaveToFiler(filer);
    filer.WriteString(file_);
    SavePiece(filer, piece_);
    // The order from here on is the file format: Load must read the same fields with the same
    // types. A stopped animation is saved with speed 0, so its earlier speed is not kept.
    filer.WriteInt(FrameCount());
    filer.WriteInt(ani_type_);
    filer.WriteInt(CurrentFrame());
    filer.WriteSingle(GetAniSpeed());
    filer.WriteDouble(animation().Elapsed());
}

std::unique_ptr<TlxAnimationDecorator> TlxAnimationDecorator::Load(TmoxFiler& filer,
                                                                   IlxResources& resources) {
    auto decorator = std::make_unique<TlxAnimationDecorator>(TLoading{});
    TlxAnimationDecorator& d = *decorator;
    d.LoadSpriteRecord(filer);
    d.file_ = filer.ReadString();
    d.piece_ = LoadPiece(filer);
    // Held in locals because the animation they belong to cannot be built before the frame count
    // is known.
    const std::int32_t frame_count = filer.ReadInt();
    const std::int32_t ani_type = filer.ReadInt();
    const std::int32_t frame = filer.ReadInt();
    const float speed = filer.ReadSingle();
    const double elapsed = filer.ReadDouble();
    const TlxPiece& p = d.piece_;
    d.SetSprite(std::make_shared<TmoxTimedAnimation>(
        resources.LoadTexture(d.file_), static_cast<float>(p[0]), static_cast<float>(p[1]),
        static_cast<float>(p[2]), static_cast<float>(p[3]), frame_count));
    // The setters need the sprite attached just above. A saved speed of 0 stops the animation on
    // the restored frame, and the elapsed time goes in last so that neither the frame nor the
    // speed call can alter it.
    d.SetAniType(ani_type);
    d.animation().SetFrame(frame);
    d.SetAniSpeed(speed);
    d.animation().SetElapsed(elapsed);
    return decorator;
}

// --- Animated GIFs -------------------------------------------------------------------

TlxGIFDecorator::TlxGIFDecorator(std::shared_ptr<TmoxGIFSprite> sprite, std::string file, float x,
                                 float y, float z)
    : TlxBasicSpriteDecorator(0xFFFFFFFF, x, y, z), file_(std::move(file)) {
    SetSprite(std::move(sprite));
}

void TlxGIFDecorator::ShowGIFFrame(std::int64_t index) {
    // The speed of 0 keeps Update from moving on from the chosen frame.
    gif().SetFrame(index);
    SetGIFSpeed(0);
}

void TlxGIFDecorator::Update(float delta) {
    // Runs unconditionally, unlike the frame animation's update: whether the picture advances is
    // left to the sprite's own speed.
    gif().Update(delta);
    TlxBasicSpriteDecorator::Update(delta);
}

void TlxGIFDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBasicSpriteDecorator::SaveToFiler(filer);
    filer.WriteString(file_);
    // No time within the frame is written, only the speed and the frame number.
    filer.WriteInt(GIFSpeed());
    filer.WriteInt(GIFFrame());
}

std::unique_ptr<TlxGIFDecorator> TlxGIFDecorator::Load(TmoxFiler& filer, IlxResources& resources) {
    auto decorator = std::make_unique<TlxGIFDecorator>(TLoading{});
    TlxGIFDecorator& d = *decorator;
    d.LoadSpriteRecord(filer);
    d.file_ = filer.ReadString();
    const std::int32_t speed = filer.ReadInt();
    const std::int32_t frame = filer.ReadInt();
    // LoadGIF also supplies a sprite for a missing or damaged file, which SetSprite relies on.
    d.SetSprite(resources.LoadGIF(d.file_));
    // Playback is suspended while speed and frame are put back, and resumes only when both are
    // set.
    d.gif().Suspend();
    d.gif().SetSpeed(speed);
    d.gif().SetFrame(frame);
    d.gif().Resume();
    return decorator;
}

} // namespace lumbrix
