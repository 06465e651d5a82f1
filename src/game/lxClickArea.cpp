/*
 * Turns a left press over an invisible rectangle into the action of its target. The rectangle is
 * derived from the position and size, so the constructor, the position setters and Load each
 * compute it again. Mouse and keyboard both end in the processor's Fire, and both require active_
 * and enabled_ to be set.
 */
#include "game/lxClickArea.h"

#include "core/lumxFiler.h"
#include "game/lxContext.h"
#include "game/lxWindow.h"

namespace lumbrix {

TlxClickAreaDecorator::TlxClickAreaDecorator(TlxContext& context, float width, float height,
                                             float x, float y, float z)
    : TlxBaseDecorator(x, y, z), context_(context), width_(width), height_(height),
      processor_(context) {
    UpdateArea();
}

void TlxClickAreaDecorator::UpdateArea() {
    // The members run X1, X2, Y1, Y2: position 10, 20 with size 100 by 30 gives 10, 110, 20, 50.
    area_ = {X(), X() + width_, Y(), Y() + height_};
}

void TlxClickAreaDecorator::SetX(float x) {
    TlxBaseDecorator::SetX(x);
    UpdateArea();
    context_.Window().RefreshMousePos();
}

void TlxClickAreaDecorator::SetY(float y) {
    TlxBaseDecorator::SetY(y);
    UpdateArea();
    context_.Window().RefreshMousePos();
}

void TlxClickAreaDecorator::ProcessEvent(TmoxInputEvent& event) {
    if (!active_ || !enabled_)
        return;
    // The position comes from the window, not from the event, and points on the edges count as
    // inside.
    const float mx = context_.Window().MouseX();
    const float my = context_.Window().MouseY();
    if (mx < area_.X1 || mx > area_.X2 || my < area_.Y1 || my > area_.Y2)
        return;
    if (event.Type == etButtonDown && event.Key == 1) {
        event.Clear();
        // Last: the action may free this area.
        processor_.Fire(area_, menu_align_);
    } else if (event.Type == etMouseMove && !event.IsHandledMove()) {
        // Nothing behind the area shows hover.
        event.MarkMoveHandled();
    }
}

std::optional<TmoxRect> TlxClickAreaDecorator::KeyTarget() const {
    if (!active_ || !enabled_)
        return std::nullopt;
    return area_;
}

void TlxClickAreaDecorator::ActivateKeyTarget() {
    if (active_ && enabled_)
        processor_.Fire(area_, menu_align_);
}

void TlxClickAreaDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBaseDecorator::SaveToFiler(filer);
    processor_.SaveToFiler(filer);
    filer.WriteSingle(width_);
    filer.WriteSingle(height_);
    filer.WriteBool(enabled_);
    filer.WriteByte(menu_align_);
}

// Reads the fields in the order SaveToFiler writes them. UpdateArea has to follow, because the
// constructor computed the rectangle from zeros.
std::unique_ptr<TlxClickAreaDecorator> TlxClickAreaDecorator::Load(TmoxFiler& filer,
                                                                   TlxContext& context) {
    auto area = std::make_unique<TlxClickAreaDecorator>(context, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    area->LoadBaseRecord(filer);
    area->processor_.SetTarget(filer.ReadString());
    area->width_ = filer.ReadSingle();
    area->height_ = filer.ReadSingle();
    area->enabled_ = filer.ReadBool();
    area->menu_align_ = filer.ReadByte();
    area->active_ = true;
    area->UpdateArea();
    return area;
}

} // namespace lumbrix
