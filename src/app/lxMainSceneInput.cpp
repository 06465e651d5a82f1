// The main scene's input and timing: events to decorators and the GUI, key
// waits, shortcuts, the wait timer, and the system menu's commands.

#include "app/lxConfirmScene.h"
#include "app/lxInspector.h"
#include "app/lxMainScene.h"
#include "app/lxSaveLoadScene.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Keys that end no key wait: the modifiers and the lock keys.
bool IsModifierKey(int key) {
    return key == vk::Shift || key == vk::Control || key == vk::Menu || key == vk::Capital ||
           key == vk::NumLock || key == vk::Scroll;
}

// The quest's pointer decorator, as the child scenes draw it too.
class TCursor : public IlxCursor {
public:
    explicit TCursor(TlxBaseDecorator& decorator) : decorator_(&decorator) {}
    void MoveTo(float x, float y) override {
        decorator_->SetX(x);
        decorator_->SetY(y);
    }
    void Render() override { decorator_->DrawIfVisible(); }
    TlxBaseDecorator* Decorator() const { return decorator_; }

private:
    // Not owned, and the quest may free it. Update compares it with the context's current pointer
    // every frame and replaces this wrapper when they differ.
    TlxBaseDecorator* decorator_;
};

} // namespace

// The handlers for clicks and finished input only queue their work. The host's answer can clear
// the buttons or restart the input, which must not happen while the pane is still inside its own
// event.
void TlxMainScene::InstallPaneEvents() {
    pane_->OnButtonClick = [this](int number) {
        Defer([this, number] {
            if (TlxContext* context = PlayerContext())
                action_datum_ = context->ButtonMenuAlign();
            // Read before ChooseButton, which may remove the buttons and with them the rectangle
            // an action menu opens at.
            action_rect_ = pane_->ButtonRect(number);
            host_->ChooseButton(number);
        });
    };
    pane_->OnLinkClick = [this](TmoxTextPane& sender, const TmoxRect& rect,
                                const std::string& target) {
        // Copied now, since the deferred call runs later, when the pane may no longer hold this
        // click.
        std::string text = sender.ClickedLinkText();
        Defer([this, rect, target, text = std::move(text)] {
            if (TlxContext* context = PlayerContext())
                action_datum_ = context->LinkMenuAlign();
            action_rect_ = rect;
            host_->ChooseLink(target, text);
        });
    };
    pane_->OnInputDone = [this](TmoxTextPane& sender) {
        std::string text = sender.InputText();
        Defer([this, text = std::move(text)] { host_->SubmitInput(text); });
    };
    pane_->OnStateChange = [this](TmoxTextPane&) { UpdateIndicator(); };
    pane_->OnPrint = [this](TmoxTextPane&, const std::string& text, TmoxColor, TmoxAlign) {
        log_.Append(text);
        SpeakPrinted(text);
    };
}

// --- Frames --------------------------------------------------------------------------

void TlxMainScene::Update(float delta) {
    // Nothing is updated until the screen is built.
    if (!gui_)
        return;
    RunPending();
    // While the inspector is open the rest of the frame is skipped, so decorators, the wait timer
    // and notices all stand still.
    if (inspector_) {
        inspector_->Update(delta);
        return;
    }
    ReloadWhenChanged(delta);
    OpenSlotsIfWanted();
    TlxContext* context = PlayerContext();
    TlxBaseDecorator* cursor = context ? context->CursorDecorator() : nullptr;
    if (context)
        context->Decorators().UpdateAll(delta);
    // Updating may free the pointer's decorator: ask again.
    cursor = context ? context->CursorDecorator() : nullptr;
    // The wrapper is kept as long as it points at the same decorator; without one it is dropped
    // and the system pointer comes back below.
    auto* own = dynamic_cast<TCursor*>(cursor_.get());
    if (!cursor) {
        cursor_.reset();
    } else if (!own || own->Decorator() != cursor) {
        cursor_ = std::make_unique<TCursor>(*cursor);
    }
    SetCursor(cursor_.get());
    if (save_load_)
        save_load_->SetCursor(cursor_.get());
    if (gCore) {
        if (cursor_)
            cursor_->MoveTo(gCore->MouseX(), gCore->MouseY());
        gCore->SetHideMouse(cursor_ != nullptr);
    }
    gui_->Update(delta);
    UpdateWaitTimer(delta);
    indicator_.Update(delta);
    UpdatePointerShape();
    notices_.Update(delta);
    // A second run, for what the GUI or the timer queued in this frame, so that the continue point
    // and the speech below see the result.
    RunPending();
    KeepContinue(false);
    SpeakChanges();
}

void TlxMainScene::UpdateWaitTimer(float delta) {
    // Time counts only while the pane is idle: a pause does not run down while text is still
    // appearing or waits to be scrolled.
    if (!timer_running_ || !PaneIdle())
        return;
    wait_timer_ -= delta;
    if (wait_timer_ > 0)
        return;
    // Cleared before the host is called, because TimerElapsed can lead to a new wait whose timer
    // would otherwise be wiped. With 0.05 s left and a frame of 0.1 s the wait ends now, and the
    // extra 0.05 s is dropped.
    timer_running_ = false;
    wait_timer_ = 0;
    Guarded([this] { host_->TimerElapsed(); });
}

// --- Events --------------------------------------------------------------------------

void TlxMainScene::ProcessEvent(TmoxInputEvent& event) {
    if (!gui_)
        return;
    if (inspector_) {
        // False from the inspector means it is done, and it is destroyed here.
        if (!inspector_->ProcessEvent(event))
            inspector_.reset();
        return;
    }
    // Handlers clear the event once they take it, so the mouse answer at the end needs this copy.
    const TmoxInputEvent original = event;
    // A click on a control or into an open menu is not an answer to a key wait.
    const bool menu_open = dynamic_cast<TmoxMenu*>(gui_->TopmostVisible()) != nullptr;
    const TmoxControl* under_pointer = gui_->ControlAtMouse();
    const bool on_quest = !menu_open && (under_pointer == nullptr || under_pointer == pane_);
    // A key or a click silences what is being said, as screen readers do;
    // Shift and Alt may be starting a key of their own.
    if ((event.Type == etKeyDown && !IsModifierKey(event.Key)) || event.Type == etButtonDown)
        narrator_.Stop();
    Guarded([&] {
        if (event.Type == etKeyDown && ShortcutKey(event))
            return;
        // An open menu hears first.
        if (auto* menu = dynamic_cast<TmoxMenu*>(gui_->TopmostVisible()))
            menu->ProcessEvent(event);
        TlxContext* context = PlayerContext();
        const TlxBaseDecorator* cursor = context ? context->CursorDecorator() : nullptr;
        if (context && !event.IsEmpty())
            context->Decorators().OfferEventOverGUI(event, cursor);
        if (!event.IsEmpty())
            gui_->ProcessEvent(event);
        // Asked again, since the decorators and the GUI may have run code that changed the
        // context.
        context = PlayerContext();
        if (context && !event.IsEmpty())
            context->Decorators().OfferEventUnderGUI(event, context->CursorDecorator());
        if (event.Type == etKeyDown)
            BoundKey(event, kwUnclaimed);
        // Tests the copy, so a click on the pane answers the key wait even if something above has
        // consumed it.
        if (original.Type == etButtonDown && on_quest && host_ &&
            host_->Wait().Kind == TlxWaitKind::AnyKey && PaneIdle()) {
            // Left, right and middle become 0, 1 and 2; other buttons do not answer the wait.
            const int button = original.Key == mbLeft     ? 0
                               : original.Key == mbRight  ? 1
                               : original.Key == mbMiddle ? 2
                                                          : -1;
            if (button >= 0) {
                event.Clear();
                host_->PressMouseButton(button);
            }
        }
    });
    RunPending();
    SpeakChanges();
}

// Three steps in a fixed order: keys that work even during a key wait, then the key wait itself,
// then the ordinary shortcuts. Moving the last step up would let a shortcut swallow the key the
// quest waits for.
bool TlxMainScene::ShortcutKey(TmoxInputEvent& event) {
    if (BoundKey(event, kwBeforeKeyWait))
        return true;
    if (PaneIdle() && host_ && host_->Wait().Kind == TlxWaitKind::AnyKey && AnyKeyEvent(event))
        return true;
    return BoundKey(event, kwFirst);
}

bool TlxMainScene::AnyKeyEvent(TmoxInputEvent& event) {
    // A key that gives a character is passed by its low byte, so "A" is 65 with is_syskey false. A
    // key without one is passed by its scan code with is_syskey true.
    int code = event.Char & 0xFF;
    bool is_syskey = false;
    if (code == 0 && !IsModifierKey(event.Key)) {
        code = event.ScanCode;
        is_syskey = true;
    }
    // The modifiers reach the host as code 0 and are consumed like the rest, so no shortcut sees a
    // key during the wait.
    event.Clear();
    host_->PressKey(code, is_syskey);
    return true;
}

// --- Commands ------------------------------------------------------------------------

void TlxMainScene::OpenMenu(TmoxMenu& menu, TmoxBitButton* button, const TlxSkinMenuPlace& place) {
    (void)button;
    // Measured before it is placed, as the items may have changed since the last opening. An empty
    // menu is not shown.
    menu.UpdateSize();
    if (menu.ItemCount() == 0)
        return;
    menu.PopupAt(place.Datum, place.X, place.Y);
}

void TlxMainScene::OpenSystemMenu() {
    if (!system_menu_ || !system_enabled_ || system_menu_->Visible())
        return;
    // The items' states are worked out at each opening, since saves and undo steps come and go
    // during play.
    const bool loaded = host_ && host_->Context() != nullptr;
    items_.Restart->SetEnabled(loaded);
    items_.Load->SetEnabled(loaded && host_->SaveStore().AnySaveExists());
    if (items_.Undo)
        items_.Undo->SetEnabled(loaded && host_->CanUndo());
    OpenMenu(*system_menu_, system_button_, system_place_);
}

void TlxMainScene::OpenInventoryMenu() {
    if (!inventory_menu_ || !host_ || !host_->InventoryEnabled())
        return;
    OpenMenu(*inventory_menu_, inventory_button_, inventory_place_);
}

void TlxMainScene::Restart() {
    if (host_)
        host_->Restart();
}

void TlxMainScene::AskRestart() {
    // Only one child can be open at a time. The answer arrives in ChildClosed, which defers the
    // restart.
    if (!host_ || !confirm_ || Child())
        return;
    confirm_->SetQuestion(std::string("Начать игру заново?"_cp));
    OpenChild(confirm_.get());
}

void TlxMainScene::OpenLoad() {
    if (host_)
        host_->OpenLoadMenu();
}

void TlxMainScene::QuickSave() {
    if (host_)
        host_->QuickSave();
}

void TlxMainScene::QuickLoad() {
    if (host_)
        host_->QuickLoad();
}

void TlxMainScene::Undo() {
    // With undo switched off the key does nothing at all; the notice is for a quest that allows it
    // but has no earlier step.
    if (!host_ || !host_->UndoEnabled())
        return;
    if (!host_->Undo())
        notices_.Show(std::string("Назад некуда"_cp));
}

void TlxMainScene::Redo() {
    if (!host_ || !host_->UndoEnabled())
        return;
    if (!host_->Redo())
        notices_.Show(std::string("Вперёд некуда"_cp));
}

void TlxMainScene::ToggleMute() {
    // Copies the menu item's check mark to the sound and does not flip it, so the mark must have
    // been changed before this is called.
    if (gCore && items_.Mute)
        gCore->Sound().SetMute(items_.Mute->CheckState());
}

void TlxMainScene::Reload() {
    if (!host_ || !launch_.Debug)
        return;
    if (launch_.Packed) {
        ShowError(std::string("Ctrl+R не поддерживается в QSZ"_cp));
        return;
    }
    host_->Reload();
    // Watched anew, as the reloaded quest may consist of other files.
    WatchQuestFiles();
}

void TlxMainScene::CopyTextToClipboard() {
    const TlxContext* context = PlayerContext();
    if (!context || !gCore || !gCore->Window())
        return;
    // The context's log is cp1251, while the clipboard takes UTF-8.
    if (!gCore->Window()->SetClipboardText(cp1251::ToUtf8(context->TextLog())))
        gCore->LogString("Can't put the text on the clipboard");
}

void TlxMainScene::ToggleLog() {
    if (log_.Active())
        StopLog();
    else
        StartLog(true);
}

void TlxMainScene::StartLog(bool echo) {
    // On failure the caption stays as it was, so the menu still offers to start.
    if (!log_.Start(QuestPath())) {
        ShowError(std::string("Не удалось начать запись лога"_cp));
        return;
    }
    if (items_.Log)
        items_.Log->SetCaption(StopLogCaption());
    if (echo && host_) {
        host_->Echo(std::string("Запись лога в файл "_cp) +
                    cp1251::PathFromUtf8(log_.File().filename().string()));
        pane_->AutoScroll();
    }
}

void TlxMainScene::StopLog() {
    // Stopped before the echo, so the closing message is printed after the recording has ended.
    log_.Stop();
    if (items_.Log)
        items_.Log->SetCaption(StartLogCaption());
    if (host_) {
        host_->Echo(std::string("Запись лога остановлена"_cp));
        pane_->AutoScroll();
    }
}

} // namespace lumbrix
