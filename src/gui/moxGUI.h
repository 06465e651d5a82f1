#pragma once
// A small retained-mode GUI: owns a set of controls, routes input events to
// them, keeps the keyboard focus and a drawing order, and updates and draws
// them once per frame. A scene that wants controls makes one GUI and forwards
// its update, events and drawing to it.

#include "engine/input/moxInput.h"
#include "gui/moxControl.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace lumbrix {

class TmoxGUI {
public:
    TmoxGUI() = default;
    virtual ~TmoxGUI();
    TmoxGUI(const TmoxGUI&) = delete;
    TmoxGUI& operator=(const TmoxGUI&) = delete;

    // Takes the control (null is ignored), puts it on top of the drawing
    // order and checks the focus; gives back the control.
    template <class T> T* AddControl(std::unique_ptr<T> control) {
        T* raw = control.get();
        if (raw != nullptr)
            Add(std::unique_ptr<TmoxControl>(std::move(control)));
        return raw;
    }
    // Takes the control out without freeing it: the caller receives it (null
    // when it is not here).
    std::unique_ptr<TmoxControl> RemoveControl(TmoxControl* control);

    // A control that is not here or not focusable is refused; null is taken.
    void SetFocus(TmoxControl* control);
    // Moves the focus on when the focused control is hidden or disabled, or
    // to the first focusable control when none has it.
    void CheckFocus();
    // The next (previous) focusable control in the order of adding, wrapping
    // around; with none, keep leaves the focus where it is, else clears it.
    void FocusNext(bool keep);
    void FocusPrev(bool keep);

    // The topmost visible control under the engine's pointer, or null.
    TmoxControl* ControlAtMouse() const;
    TmoxControl* TopmostVisible() const;
    void BringToFront(TmoxControl* control);
    void SendToBack(TmoxControl* control);

    // Every control, visible or not, in the order of adding.
    virtual void Update(float delta);
    virtual void ProcessEvent(TmoxInputEvent& event);
    // The visible controls from the bottom of the drawing order up.
    virtual void Render();

    // When set, a control that receives the focus goes to the top of the
    // drawing order.
    bool FocusToFront() const { return focus_to_front_; }
    void SetFocusToFront(bool value) { focus_to_front_ = value; }
    TmoxControl* Focused() const { return focused_; }
    // In the order of adding (which is the focus and event order).
    std::size_t Count() const { return controls_.size(); }
    TmoxControl* Control(std::size_t index) const { return controls_[index].get(); }
    // Index 0 is the top.
    const std::vector<TmoxControl*>& DrawOrder() const { return draw_order_; }
    bool Contains(const TmoxControl* control) const { return IndexOf(control) >= 0; }
    // Visible, enabled, able to take the focus and here.
    bool IsFocusable(const TmoxControl* control) const;

private:
    friend class TmoxControl;

    void Add(std::unique_ptr<TmoxControl> control);
    // A control freed while still here: drops it from the lists unfreed.
    void Forget(TmoxControl* control);
    void FocusStep(bool keep, int step);
    int IndexOf(const TmoxControl* control) const;
    void MoveInDrawOrder(TmoxControl* control, bool to_top);

    bool focus_to_front_ = true;
    std::vector<TmoxControl*> draw_order_;
    std::vector<std::unique_ptr<TmoxControl>> controls_;
    TmoxControl* focused_ = nullptr;
};

} // namespace lumbrix
