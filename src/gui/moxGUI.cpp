/*
 * Holds a set of controls in two lists: controls_ owns them in the order of adding, and
 * draw_order_ points at the same ones with the topmost in front. Adding and removing keep both
 * lists and each control's gui_ pointer in step, then settle the focus. Key events other than Tab
 * go to the focused control alone; the rest reach it first and then the others in turn until one
 * consumes them. Controls are called back in the middle of these steps and may change the lists or
 * the focus, so state is looked up again afterwards.
 */
#include "gui/moxGUI.h"

#include "engine/input/moxKeyCodes.h"
#include "gui/moxPointer.h"

#include <algorithm>

namespace lumbrix {

TmoxGUI::~TmoxGUI() {
    // The lists and back pointers are cut before anything is freed, so a control being destroyed
    // no longer finds itself in this GUI.
    focused_ = nullptr;
    draw_order_.clear();
    for (auto& control : controls_)
        control->gui_ = nullptr;
    // Later controls may refer to earlier ones (a menu to its owner's items):
    // free them last added first.
    while (!controls_.empty())
        controls_.pop_back();
}

void TmoxGUI::Add(std::unique_ptr<TmoxControl> control) {
    TmoxControl* raw = control.get();
    controls_.push_back(std::move(control));
    draw_order_.insert(draw_order_.begin(), raw);
    // Must precede CheckFocus: IsFocusable accepts only a control whose gui_ is this GUI.
    raw->gui_ = this;
    CheckFocus();
}

std::unique_ptr<TmoxControl> TmoxGUI::RemoveControl(TmoxControl* control) {
    const int index = IndexOf(control);
    if (index < 0)
        return nullptr;
    // The focus is given up while the control is still listed, so its Changed() still runs with a
    // GUI around it.
    if (focused_ == control)
        SetFocus(nullptr);
    // Losing the focus may have changed the list.
    const int now = IndexOf(control);
    if (now < 0)
        return nullptr;
    // Ownership moves out first; the erase below then drops an empty slot and frees nothing.
    std::unique_ptr<TmoxControl> taken = std::move(controls_[static_cast<std::size_t>(now)]);
    controls_.erase(controls_.begin() + now);
    std::erase(draw_order_, control);
    taken->gui_ = nullptr;
    CheckFocus();
    return taken;
}

// Works on a control that is already being destroyed. Its pointer is released, not reset, as
// deleting it again would free it twice, and focused_ is cleared directly because SetFocus would
// call Changed() on it.
void TmoxGUI::Forget(TmoxControl* control) {
    const int index = IndexOf(control);
    if (index >= 0) {
        (void)controls_[static_cast<std::size_t>(index)].release();
        controls_.erase(controls_.begin() + index);
    }
    std::erase(draw_order_, control);
    control->gui_ = nullptr;
    if (focused_ == control) {
        focused_ = nullptr;
        CheckFocus();
    }
}

int TmoxGUI::IndexOf(const TmoxControl* control) const {
    if (control == nullptr)
        return -1;
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == control)
            return static_cast<int>(i);
    return -1;
}

bool TmoxGUI::IsFocusable(const TmoxControl* control) const {
    return control != nullptr && control->gui_ == this && control->Visible() &&
           control->Enabled() && control->CanFocus();
}

void TmoxGUI::SetFocus(TmoxControl* control) {
    // Contains comes first because it only compares addresses: a pointer to a control that is not
    // here is refused without being dereferenced.
    if (control != nullptr && (!Contains(control) || !IsFocusable(control)))
        return;
    TmoxControl* old = focused_;
    focused_ = control;
    // The old control already sees that it has lost the focus.
    if (old != nullptr)
        old->Changed();
    // The old control's Changed() may itself have moved the focus; in that case the newer choice
    // stands and this control is not told.
    if (control != nullptr && focused_ == control) {
        if (focus_to_front_)
            BringToFront(control);
        control->Changed();
    }
}

void TmoxGUI::CheckFocus() {
    if (focused_ != nullptr && focused_->Visible() && focused_->Enabled())
        return;
    // Starts from the control that can no longer hold the focus, so it passes to the next one in
    // order, or is cleared when no control can take it.
    FocusNext(false);
}

void TmoxGUI::FocusNext(bool keep) {
    FocusStep(keep, 1);
}

void TmoxGUI::FocusPrev(bool keep) {
    FocusStep(keep, -1);
}

void TmoxGUI::FocusStep(bool keep, int step) {
    const int count = static_cast<int>(controls_.size());
    if (count == 0)
        return;
    const int start = IndexOf(focused_);
    // With no focus, a forward walk starts at the first control and a
    // backward one at the last.
    int i = start >= 0 ? start : (step > 0 ? -1 : count);
    // At most one full round; the start index ends it (or the edge, when no
    // control had the focus).
    for (int visited = 0; visited <= count; ++visited) {
        // With three controls and the focus on index 2, a forward step gives 3, wraps to 0, then
        // tries 1 and stops on reaching 2 again. Without a focus, a backward walk starts at 3,
        // tries 2, 1 and 0, and ends at -1.
        i += step;
        if (i >= count || i < 0) {
            if (start < 0)
                return;
            i = step > 0 ? 0 : count - 1;
        }
        if (i == start) {
            if (!keep)
                SetFocus(nullptr);
            return;
        }
        TmoxControl* control = controls_[static_cast<std::size_t>(i)].get();
        if (IsFocusable(control)) {
            SetFocus(control);
            return;
        }
    }
}

TmoxControl* TmoxGUI::ControlAtMouse() const {
    const TmoxPoint mouse = GuiMousePos();
    // The front of the list is the top, so the first hit wins. A disabled control counts too and
    // hides those beneath it from the search.
    for (TmoxControl* control : draw_order_)
        if (control->Visible() && control->IsPointInside(mouse.X, mouse.Y))
            return control;
    return nullptr;
}

TmoxControl* TmoxGUI::TopmostVisible() const {
    for (TmoxControl* control : draw_order_)
        if (control->Visible())
            return control;
    return nullptr;
}

void TmoxGUI::MoveInDrawOrder(TmoxControl* control, bool to_top) {
    const auto found = std::find(draw_order_.begin(), draw_order_.end(), control);
    if (found == draw_order_.end())
        return;
    draw_order_.erase(found);
    if (to_top)
        draw_order_.insert(draw_order_.begin(), control);
    else
        draw_order_.push_back(control);
}

void TmoxGUI::BringToFront(TmoxControl* control) {
    MoveInDrawOrder(control, true);
}

void TmoxGUI::SendToBack(TmoxControl* control) {
    MoveInDrawOrder(control, false);
}

void TmoxGUI::Update(float delta) {
    // By index: an update may add controls.
    for (std::size_t i = 0; i < controls_.size(); ++i)
        controls_[i]->Update(delta);
}

void TmoxGUI::ProcessEvent(TmoxInputEvent& event) {
    // Taken before the focused control sees it, so Tab cannot be handled by a control. With keep
    // set, a lone focused control stays focused.
    if (event.Type == etKeyDown && event.Key == vk::Tab) {
        FocusNext(true);
        event.Clear();
        return;
    }
    if (event.IsKeyEvent()) {
        if (focused_ != nullptr)
            focused_->ProcessEvent(event);
        return;
    }
    if (event.IsEmpty())
        return;
    // The focus moves before the event is delivered, so a focusable control that is clicked gets
    // the click first.
    if (event.Type == etButtonDown && event.Key == mbLeft) {
        TmoxControl* at = ControlAtMouse();
        if (at != nullptr && at != focused_)
            SetFocus(at);
    }
    // Remembered because its handler may move the focus; the loop below compares with this
    // pointer, not focused_, to avoid handing it the event twice.
    TmoxControl* first = focused_;
    if (first != nullptr)
        first->ProcessEvent(event);
    // By index, checking the bounds each time: a handler may remove controls.
    for (std::size_t i = 0; i < controls_.size() && !event.IsEmpty(); ++i) {
        TmoxControl* control = controls_[i].get();
        if (control != first && control->Visible() && control->Enabled())
            control->ProcessEvent(event);
    }
}

void TmoxGUI::Render() {
    // The loop holds iterators into draw_order_, so a control's Render must not add, remove or
    // restack controls.
    for (auto it = draw_order_.rbegin(); it != draw_order_.rend(); ++it)
        if ((*it)->Visible())
            (*it)->Render();
}

} // namespace lumbrix
