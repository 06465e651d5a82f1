#pragma once
// The base of every control a TmoxGUI holds: position, visibility, enabled
// state, focus and the operations through which the GUI updates, draws and
// feeds it. A control is owned by its GUI once added; it may also live
// without a GUI (a quest's decorator button does), driven by its owner.

#include "engine/input/moxInput.h"

#include <cstdint>

namespace lumbrix {

class TmoxGUI;

class TmoxControl {
public:
    TmoxControl(float x, float y) : x_(x), y_(y) {}
    virtual ~TmoxControl();
    TmoxControl(const TmoxControl&) = delete;
    TmoxControl& operator=(const TmoxControl&) = delete;

    virtual float Height() const { return 0; }
    virtual float Width() const { return 0; }
    // Both store the value and let the GUI move the focus away from a control
    // that can no longer have it.
    virtual void SetEnabled(bool value);
    virtual void SetHeight(float value) { (void)value; }
    virtual void SetVisible(bool value);
    virtual void SetWidth(float value) { (void)value; }
    virtual void Update(float delta) { (void)delta; }
    // Edges included.
    virtual bool IsPointInside(float x, float y) const;
    virtual void ProcessEvent(TmoxInputEvent& event) { (void)event; }
    virtual void Render() {}
    // Called on the control that loses and on the one that gains the focus
    // (after the GUI has moved it), and after X or Y is set.
    virtual void Changed() {}

    void SetX(float x);
    void SetY(float y);
    // With a GUI: this is the GUI's control at the mouse; without one: the
    // pointer lies inside.
    bool IsMouseOver() const;
    bool IsFocused() const;
    // true: takes the focus when focusable; false: gives it up to the first
    // focusable control (which may be this one again).
    void SetFocused(bool value);

    bool CanFocus() const { return can_focus_; }
    void SetCanFocus(bool value) { can_focus_ = value; }
    TmoxGUI* GUI() const { return gui_; }
    // For the owner's use.
    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }
    float X() const { return x_; }
    float Y() const { return y_; }

protected:
    bool can_focus_ = false;
    // For controls that start hidden; no focus check.
    void InitVisible(bool value) { visible_ = value; }

private:
    friend class TmoxGUI;

    TmoxGUI* gui_ = nullptr;
    std::int32_t tag_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    float x_;
    float y_;
};

} // namespace lumbrix
