#include "gui/moxControl.h"

#include "gui/moxGUI.h"
#include "gui/moxPointer.h"

namespace lumbrix {

TmoxControl::~TmoxControl() {
    // The GUI owns its controls and lets go of each before freeing it, so a
    // control only gets here still attached if its GUI is being torn down.
    if (gui_ != nullptr)
        gui_->Forget(this);
}

void TmoxControl::SetEnabled(bool value) {
    enabled_ = value;
    if (can_focus_ && gui_ != nullptr)
        gui_->CheckFocus();
}

void TmoxControl::SetVisible(bool value) {
    visible_ = value;
    if (can_focus_ && gui_ != nullptr)
        gui_->CheckFocus();
}

bool TmoxControl::IsPointInside(float x, float y) const {
    return x_ <= x && x <= x_ + Width() && y_ <= y && y <= y_ + Height();
}

void TmoxControl::SetX(float x) {
    x_ = x;
    Changed();
}

void TmoxControl::SetY(float y) {
    y_ = y;
    Changed();
}

bool TmoxControl::IsMouseOver() const {
    if (gui_ != nullptr)
        return gui_->ControlAtMouse() == this;
    const TmoxPoint mouse = GuiMousePos();
    return IsPointInside(mouse.X, mouse.Y);
}

bool TmoxControl::IsFocused() const {
    return gui_ != nullptr && gui_->Focused() == this;
}

void TmoxControl::SetFocused(bool value) {
    if (gui_ == nullptr)
        return;
    if (value) {
        if (visible_ && enabled_ && can_focus_)
            gui_->SetFocus(this);
        return;
    }
    TmoxGUI* gui = gui_;
    gui->SetFocus(nullptr);
    gui->CheckFocus();
}

} // namespace lumbrix
