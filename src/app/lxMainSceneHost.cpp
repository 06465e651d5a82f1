// The main scene's side of the quest host: what the host reports becomes
// pane text, choice buttons, menus, timers and indicators.

#include "app/lxConfirmScene.h"
#include "app/lxMainScene.h"
#include "app/lxSaveLoadScene.h"
#include "app/lxSavePicture.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxSaveFile.h"
#include "engine/moxCore.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/lxTheme.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr TmoxColor kErrorColor = 0xFFFF0000;

} // namespace

// Runs quest code at the scene's boundary: an exception becomes a red line in the pane and the
// scene carries on. Handlers are tried in order, so the statement limit, which has its own message
// naming the number, must stand above the general one.
void TlxMainScene::Guarded(const std::function<void()>& call) {
    try {
        call();
    } catch (const ELUMXStatementLimit&) {
        ShowError(std::string("Квест выполнил больше "_cp) + std::to_string(statement_limit_) +
                  std::string(" операторов без остановки."_cp));
    } catch (const ElxQuestFileError& e) {
        ShowError(e.what());
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TlxMainScene::RunPending() {
    // A call may queue more; each runs once, in order.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // Moved out of the queue before it runs: a call that defers another may make the vector
        // reallocate, which would destroy the function while it is running. The index loop is
        // needed for the same reason.
        std::function<void()> call = std::move(pending_[i]);
        Guarded(call);
    }
    pending_.clear();
}

void TlxMainScene::PrintLine(const std::string& text, TmoxColor color) {
    if (pane_)
        pane_->AddText(text, look_.TextFont, color, 0);
}

// The log line is written even when there is no pane yet; PrintLine then drops the text. The text
// is cp1251, so UTF-8 messages must be converted before they come here.
void TlxMainScene::ShowError(const std::string& text) {
    if (gCore)
        gCore->LogString(std::string("ОШИБКА: "_cp) + text);
    PrintLine("\r\n" + text + "\r\n\r\n", kErrorColor);
}

// --- The host's reports --------------------------------------------------------------

void TlxMainScene::HostEcho(const std::string& text, std::uint32_t color) {
    // Raised only while the pane takes the echo, so that what runs from the pane's OnPrint can
    // tell an echo from the quest's own text. The echo is spoken separately, below.
    printing_echo_ = true;
    PrintLine(text, color);
    printing_echo_ = false;
    SpeakEcho(text);
}

void TlxMainScene::HostError(const std::string& text, std::uint32_t color) {
    // The host has written the engine log line already.
    PrintLine(text, color);
}

void TlxMainScene::HostQuestError(const std::string& text, std::uint32_t color) {
    PrintLine(text, color);
}

void TlxMainScene::HostTitleChanged(const std::string& title) {
    if (gCore)
        gCore->SetTitle(title);
}

void TlxMainScene::HostNotice(const std::string& text) {
    notices_.Show(text);
}

void TlxMainScene::HostSaved(const std::string& file_name) {
    // The scene as it is at the save, without the player's notices.
    drawing_picture_ = true;
    std::string error;
    // The picture is drawn by an extra Render call with drawing_picture_ set. A failure costs only
    // the picture: it goes to the engine log and the reader is not told.
    const bool written = WriteSavePicture(
        [this] { Render(); }, DiskPath(TlxSaveStore::PictureFileName(file_name)), &error);
    drawing_picture_ = false;
    if (!written && gCore)
        gCore->LogString("No picture of the save " + file_name + ": " + error);
}

void TlxMainScene::KeepContinue(bool now) {
    if (!host_)
        return;
    // Failures are collected here, on a later call than the one that posted the bytes. The reader
    // is told of the first; continue_failed_ keeps the following ones quiet.
    if (std::optional<std::string> failure = continue_writer_.TakeFailure();
        failure && !continue_failed_) {
        continue_failed_ = true;
        host_->Notice(std::string("Не удалось записать место продолжения: "_cp) +
                          cp1251::FromUtf8(*failure),
                      true);
    }
    // Update calls this every frame, so an unchanged serial has to return before the bytes are
    // built.
    if (!now && host_->PointSerial() == written_serial_)
        return;
    // Noted before the folder is checked, so a missing folder is looked for once per new point and
    // not once per frame.
    written_serial_ = host_->PointSerial();
    // A store that could not be made has been named already.
    std::error_code ec;
    if (!std::filesystem::is_directory(host_->SaveStore().Folder(), ec))
        return;
    // Empty bytes are not posted, which leaves the continue file as it was.
    std::string bytes = host_->ContinueBytes();
    if (!bytes.empty())
        continue_writer_.Post(DiskPath(host_->ContinueFileName()), std::move(bytes));
}

void TlxMainScene::HostChoicesChanged() {
    if (!pane_)
        return;
    // The whole row is rebuilt in the order of Choices(), since a click comes back as a button
    // number that goes straight to ChooseButton. HostWaitChanged enables the buttons once the
    // quest waits.
    pane_->ClearButtons();
    for (const TlxChoice& choice : host_->Choices())
        pane_->AddButton(choice.DisplayCaption());
}

void TlxMainScene::HostInventoryChanged() {
    if (!inventory_menu_)
        return;
    // An open menu is closed before its items are replaced and opened again afterwards, so the
    // reader keeps it on the screen while the inventory changes.
    const bool was_open = inventory_menu_->Visible();
    if (was_open)
        inventory_menu_->Close(false);
    // The choice is deferred because it can lead back into this method, which would refill the
    // menu while it is still handling the click.
    FillHostMenu(*inventory_menu_->Root(), host_->InventoryMenu(), [this](const TlxMenuPath& path) {
        Defer([this, path] { host_->ChooseInventoryEntry(path); });
    });
    inventory_menu_->UpdateSize();
    if (inventory_button_)
        inventory_button_->SetEnabled(host_->InventoryEnabled());
    // Not reopened when the quest has just disabled the inventory; a menu left without items stays
    // closed too, through OpenMenu.
    if (was_open && host_->InventoryEnabled())
        OpenInventoryMenu();
}

void TlxMainScene::HostActionMenuChanged() {
    if (!action_menu_)
        return;
    if (action_menu_->Visible())
        action_menu_->Close(false);
    FillHostMenu(*action_menu_->Root(), host_->ActionMenu(), [this](const TlxMenuPath& path) {
        Defer([this, path] { host_->ChooseMenuEntry(path); });
    });
    // Checked only after the refill, so a closed menu keeps no entries of an earlier one.
    if (!host_->ActionMenuOpen())
        return;
    if (TlxContext* context = PlayerContext()) {
        action_menu_->SetFont(context->MenuFont() ? context->MenuFont() : look_.MenuFont);
        // A reader's theme recolours the quest's menus too.
        action_menu_->SetStyle(ThemeOf(store_->Settings().Theme) ? look_.MenuStyle
                                                                 : context->MenuStyle());
    }
    action_menu_->UpdateSize();
    // The place was noted by the button or link handler just before it called the host, which is
    // why those handlers set action_rect_ first.
    action_menu_->Popup(action_rect_, action_datum_);
}

bool TlxMainScene::PaneIdle() const {
    return pane_ && pane_->State() == psIdle;
}

// Takes one of three paths: a slot list puts the current wait aside, a resumed wait gets its timer
// back, and any other wait starts afresh with the timer cleared. Only the last one speaks the
// wait.
void TlxMainScene::HostWaitChanged() {
    if (!pane_)
        return;
    // The quest ran: what the keyboard focus was on may be gone.
    focused_decorator_.clear();
    const TlxWait wait = host_->Wait();
    if (wait.Kind == TlxWaitKind::SaveSlot || wait.Kind == TlxWaitKind::LoadSlot) {
        // The wait the list interrupts keeps its time for when it closes.
        if (!slot_list_shown_) {
            // Only the first slot report keeps the timer. A second one before the list closes
            // would otherwise overwrite it with the timer already stopped below.
            slot_list_shown_ = true;
            kept_timer_running_ = timer_running_;
            kept_timer_ = wait_timer_;
        }
        timer_running_ = false;
        // Opened once the current event or child scene is done with.
        slots_wanted_ = true;
        UpdateIndicator();
        return;
    }
    const bool resumed = wait.Resumed && slot_list_shown_;
    slot_list_shown_ = false;
    // While the reader types or any key is awaited, links must not answer.
    pane_->SetLinksEnabled(wait.Kind != TlxWaitKind::Input && wait.Kind != TlxWaitKind::AnyKey);
    // An input resumes only if the pane is still taking text; otherwise it falls through and the
    // input is started again below.
    if (resumed && (wait.Kind != TlxWaitKind::Input || pane_->State() == psInput)) {
        // Nothing ran: typed text and timers go on where they were.
        timer_running_ = kept_timer_running_;
        wait_timer_ = kept_timer_;
        if (wait.Kind == TlxWaitKind::Choice || wait.Kind == TlxWaitKind::Pause)
            pane_->SetButtonsEnabled(true);
        UpdateIndicator();
        return;
    }
    timer_running_ = false;
    wait_timer_ = 0;
    switch (wait.Kind) {
    case TlxWaitKind::Choice:
    case TlxWaitKind::Pause:
        if (wait.Kind == TlxWaitKind::Pause) {
            timer_running_ = true;
            // Milliseconds to seconds: 1500 gives 1.5. A pause of 0 still starts the timer and
            // ends at the first update that finds the pane idle.
            wait_timer_ = static_cast<float>(wait.TimeMs) / 1000;
        }
        pane_->AutoScroll();
        pane_->SetButtonsEnabled(true);
        if (gCore)
            gCore->RefreshMousePos();
        break;
    case TlxWaitKind::Input: {
        const TlxContext* context = PlayerContext();
        const TlxTextStyle style = context ? context->Style() : TlxTextStyle{};
        pane_->StartInput(style.FontRef ? style.FontRef : look_.TextFont, style.Color, style.Align);
        pane_->AutoScroll();
        break;
    }
    case TlxWaitKind::AnyKey:
        // Unlike a pause, a key wait of 0 has no limit, so no timer runs.
        if (wait.TimeMs > 0) {
            timer_running_ = true;
            wait_timer_ = static_cast<float>(wait.TimeMs) / 1000;
        }
        pane_->AutoScroll();
        break;
    case TlxWaitKind::SaveSlot:
    case TlxWaitKind::LoadSlot:
        break;
    case TlxWaitKind::Quit:
        Application().Terminate();
        break;
    case TlxWaitKind::None:
        break;
    }
    UpdateIndicator();
    SpeakWait();
}

void TlxMainScene::UpdateIndicator() {
    if (!pane_ || !host_)
        return;
    TlxWaitIndicator::TKind kind = TlxWaitIndicator::ikNone;
    // A pane stopped for scrolling comes first, whatever the quest waits for; the wait's own
    // indicator shows only once the pane is idle.
    if (pane_->State() == psPaused) {
        kind = TlxWaitIndicator::ikScroll;
    } else if (pane_->State() == psIdle) {
        if (host_->Wait().Kind == TlxWaitKind::AnyKey)
            kind = TlxWaitIndicator::ikAnyKey;
        else if (host_->Wait().Kind == TlxWaitKind::Pause)
            kind = TlxWaitIndicator::ikTimer;
    }
    bool suppressed = false;
    if (TLUMXContext* context = host_->Context()) {
        // Read with kind - 1, so the order must match the values of TKind after ikNone. A variable
        // above 0 hides its indicator.
        static constexpr const char* kHides[] = {"hide_pause_indicator", "hide_anykey_indicator",
                                                 "hide_more_indicator"};
        if (kind != TlxWaitIndicator::ikNone)
            suppressed = context->GetVariable(kHides[kind - 1]).AsNumber() > 0;
    }
    indicator_.Want(kind, suppressed);
}

void TlxMainScene::OpenSlotsIfWanted() {
    // With another child open the wish is kept, and the next update tries again.
    if (!slots_wanted_ || Child() || !save_load_)
        return;
    slots_wanted_ = false;
    // The wait may have changed since the list was asked for; then the wish is dropped.
    const TlxWaitKind kind = host_->Wait().Kind;
    if (kind != TlxWaitKind::SaveSlot && kind != TlxWaitKind::LoadSlot)
        return;
    save_load_->ShowSlots(*host_);
    OpenChild(save_load_.get());
}

void TlxMainScene::ChildClosed() {
    if (confirm_ && Child() == confirm_.get()) {
        // Deferred, as the child is still being closed while this runs. A refusal needs no action:
        // the quest was never interrupted.
        if (confirm_->Confirmed())
            Defer([this] { Restart(); });
        return;
    }
    // The slot list is still being closed: the quest goes on after.
    if (save_load_ && Child() == save_load_.get())
        Defer([this] { save_load_->Apply(*host_); });
}

} // namespace lumbrix
