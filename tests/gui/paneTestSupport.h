#pragma once
// What the text pane tests share: a pane on the fake engine with the fixed
// font of guiTestSupport.h (6 pixels a character, 10 a line), a button view
// without a texture, a picture of any size, and a way to let a scroll run.

#include "gui/lxTextPane.h"
#include "gui/moxFramedButtonView.h"
#include "guiTestSupport.h"
#include "text/lxPictures.h"

#include <memory>
#include <string>

namespace lumbrix::guitest {

// A picture that takes room and draws nothing.
class TBlankPicture : public ImoxPicture {
public:
    TBlankPicture(float width, float height) : width_(width), height_(height) {}
    float Height() const override { return height_; }
    const std::string& GetName() const override { return name_; }
    float Width() const override { return width_; }
    void Draw(float, float) override {}

private:
    float width_;
    float height_;
    std::string name_ = "blank:0:0:0:0:255";
};

class PaneTest : public GuiInput {
protected:
    static constexpr TmoxColor kInk = 0xFFC0C0C0;

    // Caps of 12 around a middle tile of 4: a cut of 28.
    static ImoxFramedButtonViewRef View(const ImoxFontRef& font) {
        return std::make_shared<TmoxFramedButtonView>(nullptr, 0, 0, 29, 28, 12, 4, font);
    }
    // One paragraph per line of text.
    void Lines(TmoxTextPane& pane, int count, const std::string& prefix = "line") {
        for (int i = 0; i < count; ++i)
            pane.AddText(prefix + std::to_string(i) + "\r\n", font_, kInk, kAlignLeft);
    }
    // Lets the pane scroll until it stops or pauses (at most `seconds`).
    static void Settle(TmoxTextPane& pane, float seconds = 10) {
        for (float t = 0; t < seconds && pane.State() == psScrolling; t += 0.01f)
            pane.Update(0.01f);
    }
    static void Press(TmoxTextPane& pane, int key, int flags = 0, int character = 0) {
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        event.Flags = flags;
        event.Char = character;
        pane.ProcessEvent(event);
    }
    static void Wheel(TmoxTextPane& pane, int wheel, int flags = 0) {
        TmoxInputEvent event;
        event.Type = etWheel;
        event.Wheel = wheel;
        event.Flags = flags;
        pane.ProcessEvent(event);
    }
    // A pointer move through the engine, delivered to the pane.
    void MoveOn(TmoxTextPane& pane, int x, int y) {
        Feed(fake::Mouse(TmoxRawEventKind::MouseMove, x, y), pane);
    }
    void ClickOn(TmoxTextPane& pane, int x, int y) {
        MoveOn(pane, x, y);
        Feed(Button(TmoxRawEventKind::ButtonDown, mbLeft), pane);
        Feed(Button(TmoxRawEventKind::ButtonUp, mbLeft), pane);
    }

    ImoxFontRef font_ = std::make_shared<TFixedFont>();
};

} // namespace lumbrix::guitest
