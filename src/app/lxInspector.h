#pragma once
// The inspector of debug mode (F12 in the main scene): an overlay over the
// screen that shows the running quest's state in a text pane of the GUI's
// own, in the menu font: the current location and line, the PROC stack, the
// inventory, the decorators and the variables (filtered by name). A click on
// the filter or on a variable's value starts typing at the end of the text;
// Enter applies it, and an edited variable takes its value at once.

#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class TlxQuestHost;
class TmoxGUI;
class TmoxTextPane;
struct TmoxInputEvent;

class TlxInspector {
public:
    static constexpr TmoxColor kBackground = 0xF8101820;

    TlxInspector(TlxQuestHost& host, ImoxFontRef font, float width, float height);
    ~TlxInspector();

    TlxInspector(const TlxInspector&) = delete;
    TlxInspector& operator=(const TlxInspector&) = delete;

    // Shows the quest's state as it is now.
    void Refresh();
    // Takes every event; false when it asks to be closed (F12 or Escape
    // while nothing is typed).
    bool ProcessEvent(TmoxInputEvent& event);
    void Update(float delta);
    void Render();

    // Only variables whose name holds this text (any letter case; cp1251).
    void SetFilter(std::string filter);
    const std::string& Filter() const { return filter_; }
    // Gives the variable the typed value: a text between double quotes is a
    // string, a number a number, anything else a string as typed. False
    // when the quest has no such variable.
    bool EditVariable(const std::string& name, const std::string& typed);
    // Starts typing a new value for the variable, or the filter for "".
    void StartTyping(const std::string& variable);

    TmoxTextPane& Pane() const { return *pane_; }

    // Targets of the pane's links.
    static constexpr const char* kFilterTarget = "filter";
    static constexpr const char* kVariablePrefix = "var:";

private:
    void LinkClicked(const std::string& target);
    void InputDone();
    void Line(const std::string& text, TmoxColor color);

    TlxQuestHost& host_;
    ImoxFontRef font_;
    float width_;
    float height_;
    std::unique_ptr<TmoxGUI> gui_;
    TmoxTextPane* pane_ = nullptr;
    std::string filter_;
    bool typing_ = false;
    std::string typing_for_; // the variable, or empty for the filter
    // What a click or Enter asked for, done once the pane has handled the event.
    std::function<void()> pending_;
};

} // namespace lumbrix
