/*
 * Shows the quest's state as text and links in a pane, and turns clicks and typed text into a new
 * filter or a new value. Refresh rebuilds the pane from the host's context, StartTyping replaces
 * it with a prompt, and InputDone applies the text through SetFilter or EditVariable, which on
 * success show the state again. The pane's callbacks only store a call in pending_; ProcessEvent
 * runs it after the GUI has handled the event, because the call clears the pane that sent it.
 */
#include "app/lxInspector.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxCode.h"
#include "core/lumxNumberFormat.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "game/lxContext.h"
#include "game/lxQuestHost.h"
#include "gui/moxGUI.h"
#include "gui/moxTextPane.h"

namespace lumbrix {

using namespace cp1251_literals;

namespace {

constexpr float kMargin = 20;
constexpr TmoxColor kTextColor = 0xFFE0E0E0;
constexpr TmoxColor kHeadingColor = 0xFFFFBB4F;
constexpr TmoxColor kQuietColor = 0xFF909090;
constexpr TmoxColor kLinkColor = 0xFF80B0FF;
constexpr TmoxColor kLinkHighlightColor = 0xFFFFFFFF;

// Strings are quoted to tell them from numbers: the string 5 shows as "5", the number as 5.
// EditVariable reads the same forms back.
std::string ValueText(const TLUMXValue& value) {
    if (value.IsString())
        return "\"" + value.AsText() + "\"";
    if (value.IsNumber())
        return FormatFloatPattern(value.AsNumber(), "0.###############");
    return std::string("(пусто)"_cp);
}

// The location whose code holds `line`: the label nearest above it.
std::string LocationOf(const TLUMXCode& code, int line) {
    int best = -1;
    for (int label = 0; label < code.LabelCount(); ++label) {
        const int at = code.LabelLine(label);
        if (at <= line && (best < 0 || at > code.LabelLine(best)))
            best = label;
    }
    return best < 0 ? std::string("(до первой метки)"_cp) : code.LabelName(best);
}

// Takes a line index counted from 0. An index outside the code is answered here, so the lookups
// below do not get it.
std::string Place(const TLUMXCode& code, int line) {
    if (line < 0 || line >= code.LineCount())
        return std::string("(вне кода)"_cp);
    return LocationOf(code, line) + " (" + code.LineLocation(line) + ")";
}

} // namespace

TlxInspector::TlxInspector(TlxQuestHost& host, ImoxFontRef font, float width, float height)
    : host_(host), font_(std::move(font)), width_(width), height_(height) {
    gui_ = std::make_unique<TmoxGUI>();
    auto pane =
        std::make_unique<TmoxTextPane>(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin);
    // The GUI takes ownership; pane_ is valid as long as gui_ keeps the control.
    pane_ = gui_->AddControl(std::move(pane));
    pane_->SetLinksEnabled(true);
    pane_->OnLinkClick = [this](TmoxTextPane&, const TmoxRect&, const std::string& target) {
        // The target is captured by copy, since the call runs after this callback has returned.
        pending_ = [this, target] { LinkClicked(target); };
    };
    pane_->OnInputDone = [this](TmoxTextPane&) { pending_ = [this] { InputDone(); }; };
    gui_->SetFocus(pane_);
    Refresh();
}

TlxInspector::~TlxInspector() = default;

void TlxInspector::Line(const std::string& text, TmoxColor color) {
    pane_->AddText(text + "\r\n", font_, color, 0);
}

void TlxInspector::Refresh() {
    // Clearing the pane ends any typing, so the flag must go with it; left set, it would make
    // LinkClicked ignore each click.
    typing_ = false;
    pane_->Clear();
    Line(std::string("Инспектор (F12 или Escape - закрыть)"_cp), kHeadingColor);
    TLUMXContext* context = host_.Context();
    const TLUMXCode* code = host_.Code();
    if (!context || !code) {
        Line(std::string("Квест не загружен."_cp), kQuietColor);
        return;
    }

    const TLUMXExecutionPoint& point = context->CurrentPoint();
    // The point's Line is one more than the index Place takes: 8 is looked up as 7, and 0 becomes
    // -1, which Place shows as outside the code.
    Line(std::string("Стоит в: "_cp) + Place(*code, point.Line - 1), kTextColor);
    std::string stack;
    // Walks outwards from the current point, so the nearest caller stands first; the current place
    // itself is not in the list.
    for (const TLUMXExecutionPoint* caller = point.Caller.get(); caller;
         caller = caller->Caller.get())
        stack += (stack.empty() ? "" : " <- ") + Place(*code, caller->Line - 1);
    Line(std::string("Стек PROC: "_cp) + (stack.empty() ? std::string("пуст"_cp) : stack),
         kTextColor);

    Line("", kTextColor);
    Line(std::string("Инвентарь:"_cp), kHeadingColor);
    for (const TLUMXInventoryItem& item : context->Inventory())
        Line("  " + item.Name + " - " + FormatFloatPattern(item.Count, "0.###"), kTextColor);
    if (context->Inventory().empty())
        Line(std::string("  (пусто)"_cp), kQuietColor);

    Line("", kTextColor);
    Line(std::string("Декораторы:"_cp), kHeadingColor);
    // Decorators are read from a TlxContext; with another kind of context the count stays 0 and
    // the section shows as empty.
    auto* player = dynamic_cast<TlxContext*>(context);
    const int count = player ? player->Decorators().Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TlxDecoratorList& list = player->Decorators();
        const TlxBaseDecorator& decorator = list.Decorator(i);
        Line("  " + list.Name(i) + ": x " + FormatFloatPattern(decorator.X(), "0.#") + ", y " +
                 FormatFloatPattern(decorator.Y(), "0.#") + ", z " +
                 FormatFloatPattern(decorator.Z(), "0.#") +
                 (decorator.Visible() ? std::string(", виден"_cp) : std::string(", скрыт"_cp)),
             kTextColor);
    }
    if (count == 0)
        Line(std::string("  (нет)"_cp), kQuietColor);
    Line("", kTextColor);
    // The text and the link after it share one line, which the empty Line call then ends.
    pane_->AddText(std::string("Переменные, фильтр: "_cp), font_, kHeadingColor, 0);
    pane_->AddLink(filter_.empty() ? std::string("(нет)"_cp) : "\"" + filter_ + "\"", kFilterTarget,
                   font_, kTextColor, kLinkColor, kLinkHighlightColor, 0);
    Line("", kTextColor);
    int shown = 0;
    for (const TLUMXVariable* variable : context->Variables().Sorted()) {
        if (!filter_.empty() &&
            cp1251::Upper(variable->Name).find(cp1251::Upper(filter_)) == std::string::npos)
            continue;
        pane_->AddText("  " + variable->Name + " = ", font_, kTextColor, 0);
        // The prefix keeps a variable named "filter" apart from the filter's own link: its target
        // is "var:filter".
        pane_->AddLink(ValueText(variable->Value), kVariablePrefix + variable->Name, font_,
                       kTextColor, kLinkColor, kLinkHighlightColor, 0);
        Line("", kTextColor);
        ++shown;
    }
    // Covers both a quest without variables and a filter that matches none.
    if (shown == 0)
        Line(std::string("  (ни одной)"_cp), kQuietColor);

    pane_->SetScrollY(0);
}

void TlxInspector::SetFilter(std::string filter) {
    filter_ = std::move(filter);
    Refresh();
}

// A name the quest does not have is refused rather than created, and the pane is then left as it
// was.
bool TlxInspector::EditVariable(const std::string& name, const std::string& typed) {
    TLUMXContext* context = host_.Context();
    if (!context || !context->Variables().Contains(name))
        return false;
    const std::string_view text = cp1251::TrimBlanks(typed);
    TLUMXValue value;
    // Quotes are tried before numbers, so "12" in quotes stays a string while a bare 12 becomes a
    // number. Blanks around the text are dropped, those inside the quotes kept. The length check
    // stops a single quote mark from serving as both ends; it is stored as typed.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        value = TLUMXValue(std::string(text.substr(1, text.size() - 2)));
    else if (const std::optional<double> number = TryParseNumber(text))
        value = TLUMXValue(*number);
    else
        value = TLUMXValue(std::string(text));
    context->SetVariable(name, value);
    Refresh();
    return true;
}

void TlxInspector::StartTyping(const std::string& variable) {
    // The typing takes the pane, at its top: input is always at the end.
    pane_->Clear();
    typing_ = true;
    typing_for_ = variable;
    Line(std::string("Инспектор (F12 - закрыть)"_cp), kHeadingColor);
    // The current value is shown above the prompt as a reminder; the input itself is not filled
    // with it.
    if (!variable.empty())
        if (const TLUMXContext* context = host_.Context())
            if (const TLUMXValue* value = context->Variables().Find(variable))
                Line(variable + " = " + ValueText(*value), kTextColor);
    Line(variable.empty() ? std::string("Фильтр (Enter - применить, Escape - отмена):"_cp)
                          : std::string("Новое значение "_cp) + variable +
                                std::string(" (число или \"текст\"; Enter - применить):"_cp),
         kHeadingColor);
    pane_->StartInput(font_, kLinkHighlightColor, 0);
}

void TlxInspector::LinkClicked(const std::string& target) {
    // A click during typing is ignored, as starting again would clear what has been typed.
    if (typing_)
        return;
    if (target == kFilterTarget)
        StartTyping({});
    else if (target.starts_with(kVariablePrefix))
        StartTyping(target.substr(std::string_view(kVariablePrefix).size()));
}

void TlxInspector::InputDone() {
    // Copied out first, because applying it leads to Refresh, which clears the pane.
    const std::string typed = pane_->InputText();
    if (typing_for_.empty())
        SetFilter(typed);
    else
        EditVariable(typing_for_, typed);
}

bool TlxInspector::ProcessEvent(TmoxInputEvent& event) {
    // F12 asks to close even in the middle of typing, whereas Escape then only drops the typing
    // and shows the state again.
    if (event.Type == etKeyDown && event.Key == vk::F12) {
        event.Clear();
        return false;
    }
    if (event.Type == etKeyDown && event.Key == vk::Escape) {
        event.Clear();
        if (!typing_)
            return false;
        Refresh();
        return true;
    }
    gui_->ProcessEvent(event);
    event.Clear();
    if (pending_) {
        // Moved out and the member emptied before the call, so a call that sets pending_ anew
        // neither replaces the function being run nor has its own request wiped afterwards.
        const std::function<void()> call = std::move(pending_);
        pending_ = nullptr;
        call();
    }
    return true;
}

void TlxInspector::Update(float delta) {
    gui_->Update(delta);
}

void TlxInspector::Render() {
    if (!gCore)
        return;
    // The background is filled first, as the GUI is drawn on top of it.
    gCore->FillRect(InitRect(0, 0, width_, height_), kBackground);
    gui_->Render();
}

} // namespace lumbrix
