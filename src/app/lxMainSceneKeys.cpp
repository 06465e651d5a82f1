// The main scene's keys, as one table (a new key is a new row), and the
// keyboard focus over the pane's links and buttons and the quest's active
// decorators.

#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/moxFocusRing.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"

#include <algorithm>

namespace lumbrix {
namespace {

constexpr int kKeyComma = 0xBC; // the virtual key of "," (and "<")
// Only these modifiers are compared, and they must match exactly: Ctrl+Shift+Z finds no row, since
// the Ctrl+Z row asks for efCtrl alone.
constexpr int kHeldFlags = efCtrl | efAlt | efShift;

} // namespace

// Each row serves both BoundKey, which reads the key, the flags, the stage and the action, and
// KeySheetLines, which reads the two texts. A row without texts works but is not listed, as
// Ctrl+R; a row without an action is listed but never dispatched, as the digits.
std::span<const TlxMainScene::TKeyBinding> TlxMainScene::KeyBindings() {
    using S = TlxMainScene;
    // Rows are tried in order; the first of the key's stage that acts wins.
    static constexpr TKeyBinding kKeys[] = {
        {vk::F5, 0, S::kwBeforeKeyWait, &S::KeyQuickSave, "F5", "быстрое сохранение"},
        {vk::F9, 0, S::kwBeforeKeyWait, &S::KeyQuickLoad, "F9", "быстрая загрузка"},
        {'Z', efCtrl, S::kwBeforeKeyWait, &S::KeyUndo, "Ctrl+Z, Backspace",
         "назад, к прошлому выбору"},
        {vk::Back, 0, S::kwBeforeKeyWait, &S::KeyBackspaceUndo, nullptr, nullptr},
        {'Y', efCtrl, S::kwBeforeKeyWait, &S::KeyRedo, "Ctrl+Y", "вперёд, к отменённому выбору"},
        {'C', efCtrl, S::kwBeforeKeyWait, &S::KeyCopy, "Ctrl+C", "скопировать весь текст"},
        {'R', efCtrl, S::kwFirst, &S::KeyReload, nullptr, nullptr},
        {vk::F12, 0, S::kwFirst, &S::KeyInspector, nullptr, nullptr},
        {vk::Return, efAlt, S::kwFirst, &S::KeyFullScreen, "Alt+Enter", "во весь экран или в окне"},
        {vk::F1, 0, S::kwFirst, &S::KeyKeySheet, "F1", "эта памятка"},
        {kKeyComma, efCtrl, S::kwFirst, &S::KeySettings, "Ctrl+,", "настройки"},
        {vk::Tab, efShift, S::kwFirst, &S::KeyFocusPrevious, nullptr, nullptr},
        {vk::Tab, 0, S::kwFirst, &S::KeyFocusNext, "Tab, Shift+Tab",
         "к следующей (предыдущей) ссылке или кнопке"},
        {vk::Return, 0, S::kwFirst, &S::KeyActivateFocus, "Enter, пробел",
         "выбрать то, что обведено рамкой"},
        {vk::Space, 0, S::kwFirst, &S::KeyActivateFocus, nullptr, nullptr},
        {0, 0, S::kwFirst, nullptr, "1–9, 0", "выбрать вариант по номеру (0 — десятый)"},
        {0, 0, S::kwFirst, nullptr, "стрелки, PgUp, PgDn, Home, End, колесо", "листать текст"},
        {vk::Control, efCtrl, S::kwBeforeKeyWait, &S::KeyHush, "Ctrl", "замолчать"},
        {'V', 0, S::kwUnclaimed, &S::KeySpeech, "V", "читать вслух или молчать"},
        {'I', 0, S::kwUnclaimed, &S::KeyInventory, "I", "инвентарь"},
        {vk::Escape, 0, S::kwUnclaimed, &S::KeySystemMenu, "Esc", "системное меню"},
    };
    // The array is static, so the span stays valid after the return.
    return kKeys;
}

std::vector<std::pair<std::string, std::string>> TlxMainScene::KeySheetLines() {
    std::vector<std::pair<std::string, std::string>> lines;
    // Both texts must be there, for a std::string cannot be built from a null pointer.
    for (const TKeyBinding& binding : KeyBindings())
        if (binding.Keys && binding.Help)
            lines.emplace_back(binding.Keys, binding.Help);
    return lines;
}

// Offers a key press to the rows of one stage. True means that an action took the key and the
// event is cleared; otherwise the event is left as it was for whoever comes next.
bool TlxMainScene::BoundKey(TmoxInputEvent& event, TKeyWhen when) {
    if (event.Type != etKeyDown)
        return false;
    for (const TKeyBinding& binding : KeyBindings()) {
        // The test for a null action keeps the call below valid. Plain Enter skips the Alt+Enter
        // row because its flags are 0, and so reaches KeyActivateFocus.
        if (binding.When != when || !binding.Act || binding.Key != event.Key ||
            (event.Flags & kHeldFlags) != binding.Flags)
            continue;
        // An action that returns false has declined the key, and the search goes on with the rows
        // below it.
        if ((this->*binding.Act)()) {
            event.Clear();
            return true;
        }
    }
    return false;
}

// --- The table's actions ------------------------------------------------------------

bool TlxMainScene::KeyQuickSave() {
    QuickSave();
    // The key counts as used whatever came of the save, so the event is cleared.
    return true;
}

bool TlxMainScene::KeyQuickLoad() {
    QuickLoad();
    return true;
}

bool TlxMainScene::KeyUndo() {
    Undo();
    return true;
}

bool TlxMainScene::KeyRedo() {
    Redo();
    return true;
}

// Backspace goes back only where it types nothing and answers no key wait.
bool TlxMainScene::KeyBackspaceUndo() {
    // Without a host the wait is None, which the next test turns away before host_ is used again.
    const TlxWaitKind wait = host_ ? host_->Wait().Kind : TlxWaitKind::None;
    if ((wait != TlxWaitKind::Choice && wait != TlxWaitKind::Pause) || pane_->State() == psInput ||
        !host_->UndoEnabled())
        return false;
    Undo();
    return true;
}

bool TlxMainScene::KeyCopy() {
    // While the pane is busy the key is declined, not swallowed.
    if (!PaneIdle())
        return false;
    CopyTextToClipboard();
    return true;
}

bool TlxMainScene::KeyReload() {
    if (!launch_.Debug || !PaneIdle())
        return false;
    Reload();
    return true;
}

bool TlxMainScene::KeyInspector() {
    if (!launch_.Debug || !PaneIdle())
        return false;
    ToggleInspector();
    return true;
}

bool TlxMainScene::KeyFullScreen() {
    TlxReaderSettings settings = store_->Settings();
    settings.FullScreen = gCore && gCore->Windowed() ? 1 : 0;
    ChangeSettings(settings);
    return true;
}

bool TlxMainScene::KeyKeySheet() {
    OpenKeySheet();
    // F1 is used up even when another child scene is open and OpenKeySheet does nothing.
    return true;
}

bool TlxMainScene::KeySettings() {
    OpenSettings();
    return true;
}

bool TlxMainScene::KeyFocusNext() {
    // An open menu keeps Tab: it closes the menu, as the GUI has it.
    if (dynamic_cast<TmoxMenu*>(gui_->TopmostVisible()))
        return false;
    FocusStep(true);
    return true;
}

bool TlxMainScene::KeyFocusPrevious() {
    // Shift+Tab is left to an open menu too, as in KeyFocusNext.
    if (dynamic_cast<TmoxMenu*>(gui_->TopmostVisible()))
        return false;
    FocusStep(false);
    return true;
}

bool TlxMainScene::KeyActivateFocus() {
    // Only a decorator's focus is the scene's; the pane acts on its own.
    if (focused_decorator_.empty())
        return false;
    TlxContext* context = PlayerContext();
    // A copy, so that a change of focused_decorator_ during the activation cannot touch the name
    // in use.
    const std::string name = focused_decorator_;
    // When the decorator cannot be activated, its focus is dropped and the key goes on to others.
    if (!context || !context->Decorators().ActivateKeyTarget(name)) {
        focused_decorator_.clear();
        return false;
    }
    return true;
}

bool TlxMainScene::KeyInventory() {
    // The host is tested before it is asked. With the menu already open the key is declined, so
    // the event stays for the menu.
    if (inventory_menu_->Visible() || !host_ || !host_->InventoryEnabled())
        return false;
    // Where there is a button, the key takes the same path as a click on it.
    if (inventory_button_)
        inventory_button_->Click();
    else
        OpenInventoryMenu();
    return true;
}

bool TlxMainScene::KeySpeech() {
    // A letter of typed text is the text's.
    if (pane_->InputOpen())
        return false;
    ToggleSpeech();
    return true;
}

bool TlxMainScene::KeyHush() {
    // Stop also forgets the unfinished line and the last words said, so SayOnce may say the same
    // prompt again.
    narrator_.Stop();
    // Ctrl goes on: held with another key it is that key's.
    return false;
}

bool TlxMainScene::KeySystemMenu() {
    // Esc is declined while this menu is open or the system menu is disabled.
    if (system_menu_->Visible() || !system_enabled_)
        return false;
    if (system_button_)
        system_button_->Click();
    else
        OpenSystemMenu();
    return true;
}

// --- The keyboard focus ---------------------------------------------------------------

void TlxMainScene::FocusStep(bool forward) {
    // Said even when it lands where it was (the only link or button).
    focus_moved_ = true;
    TlxContext* context = PlayerContext();
    // The targets are asked for anew at each step, so an index is never kept between steps, only
    // the name. Without a context the list is empty and the focus stays within the pane.
    const std::vector<TlxDecoratorList::TKeyTarget> targets =
        context ? context->Decorators().KeyTargets(context->CursorDecorator())
                : std::vector<TlxDecoratorList::TKeyTarget>{};
    // Focus is held either by the pane or by a decorator, so the pane's is cleared as the name is
    // set.
    const auto focus_target = [&](std::size_t index) {
        pane_->ClearFocus();
        focused_decorator_ = targets[index].Name;
    };
    const auto at = std::find_if(targets.begin(), targets.end(), [&](const auto& target) {
        return cp1251::EqualNoCase(target.Name, focused_decorator_);
    });
    // A remembered name that is no longer among the targets falls through and is handled as if no
    // decorator had the focus.
    if (!focused_decorator_.empty() && at != targets.end()) {
        // From one decorator to the next; past the ends to the pane.
        const auto index = static_cast<std::size_t>(at - targets.begin());
        // With three targets, forward from index 1 goes to 2, but from 2 it leaves the list, as 3
        // < 3 fails; backward leaves it from index 0.
        if (forward ? index + 1 < targets.size() : index > 0) {
            focus_target(forward ? index + 1 : index - 1);
            return;
        }
        focused_decorator_.clear();
        if (pane_->FocusStep(forward))
            return;
        // The pane took no focus, so the step wraps within the decorators. The list holds at least
        // the one just found, so size() - 1 cannot wrap below zero; a single target gets the focus
        // back.
        focus_target(forward ? 0 : targets.size() - 1);
        return;
    }
    focused_decorator_.clear();
    // The pane's links and buttons come first in reading order, the
    // decorators after them.
    if (!forward && pane_->FocusIndex() == 0 && !targets.empty()) {
        // Backward from the pane's first item, index 0, the order closes into a ring at the last
        // decorator.
        focus_target(targets.size() - 1);
        return;
    }
    if (pane_->FocusStep(forward))
        return;
    // The pane had no further step to take in this direction, so the decorators are next: forward
    // enters at the first, backward at the last.
    if (!targets.empty()) {
        focus_target(forward ? 0 : targets.size() - 1);
        return;
    }
    // Around again within the pane.
    pane_->FocusStep(forward);
}

// Looks the focused decorator up again by name at each call, so the ring follows its present
// rectangle. If it is not among the targets nothing is drawn, and the name is kept.
void TlxMainScene::RenderDecoratorFocus() {
    if (focused_decorator_.empty())
        return;
    TlxContext* context = PlayerContext();
    if (!context)
        return;
    for (const auto& target : context->Decorators().KeyTargets(context->CursorDecorator()))
        if (cp1251::EqualNoCase(target.Name, focused_decorator_)) {
            DrawFocusRing(target.Rect, pane_->FocusRingColor());
            return;
        }
}

void TlxMainScene::UpdatePointerShape() {
    if (!gCore || !pane_)
        return;
    bool hand = false;
    // Under a child scene, or while cursor_ is set, the shape stays an arrow whatever lies below.
    if (!Child() && !cursor_) {
        const TmoxLinkSliceCacheItem* link = pane_->Root().Hovered();
        hand = link && link->Slice->Active && link->Slice->Enabled && pane_->State() == psIdle;
        // Decorators are asked only when no usable link is under the pointer.
        if (!hand) {
            TlxContext* context = PlayerContext();
            hand = context && context->Decorators().KeyTargetAt(gCore->MouseX(), gCore->MouseY(),
                                                                context->CursorDecorator());
        }
    }
    // Set on both outcomes, so that a hand turns back into an arrow once the pointer leaves its
    // target.
    gCore->SetCursorShape(hand ? TmoxCursorShape::Hand : TmoxCursorShape::Arrow);
}

} // namespace lumbrix
