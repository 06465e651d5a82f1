#pragma once
// The window as the player's context and its decorators see it: the mouse
// position in screen pixels and the full-screen switch.

namespace lumbrix {

class IlxWindow {
public:
    virtual ~IlxWindow() = default;

    virtual float MouseX() const = 0;
    virtual float MouseY() const = 0;
    // Controls under a resting pointer learn that something moved under it.
    virtual void RefreshMousePos() = 0;
    virtual void SetFullScreen(bool full_screen) = 0;
};

// No window: the pointer rests at the origin and nothing switches.
class TlxNoWindow : public IlxWindow {
public:
    float MouseX() const override { return 0; }
    float MouseY() const override { return 0; }
    void RefreshMousePos() override {}
    void SetFullScreen(bool /*full_screen*/) override {}
};

} // namespace lumbrix
