// What the main scene reads aloud while the reader has speech on: the
// quest's text as it appears, the echo of an answer, then what the quest
// waits for (the choices, a key, typed text); the keyboard focus when it
// moves and the menus' items as they are selected. The text comes from the
// pane's additions, the rest from the host's reports and the scene's own
// controls.

#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "engine/moxCore.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"
#include "gui/moxMenu.h"

namespace lumbrix {
namespace {

std::string Utf8(const std::string& cp1251_text) {
    return cp1251::ToUtf8(cp1251_text);
}

// A menu item as it is said: its caption and what is special about it.
std::string ItemWords(const TmoxMenuItem& item) {
    std::string words = Utf8(item.Caption());
    if (item.HasItems())
        words += ", подменю";
    if (item.Checkable())
        words += item.CheckState() ? ", включено" : ", выключено";
    if (!item.Enabled())
        words += ", недоступно";
    return words;
}

} // namespace

void TlxMainScene::SetSpeechOutput(std::string where) {
    speech_output_ = where;
    narrator_ = TlxNarrator(
        [where = std::move(where)](std::string* error) { return OpenSpeech(where, error); });
}

void TlxMainScene::ToggleSpeech() {
    TlxReaderSettings settings = store_->Settings();
    settings.Speech = settings.Speech != 0 ? 0 : 1;
    ChangeSettings(settings);
}

void TlxMainScene::ApplySpeech(const std::optional<TlxReaderSettings>& before) {
    const TlxReaderSettings& settings = store_->Settings();
    TmoxVoice voice;
    voice.Language = voice_language_;
    voice.Rate = settings.SpeechRate;
    // The reader's 100 % is the voice's own loudness.
    voice.Volume = settings.SpeechVolume - 100;
    narrator_.SetVoice(voice);

    const bool on = settings.Speech != 0;
    if (before ? before->Speech == settings.Speech : !on)
        return;
    if (!on) {
        narrator_.SetOn(false);
        return;
    }
    if (narrator_.SetOn(true)) {
        // Switched on by the reader: what stands on the screen is read.
        if (before) {
            narrator_.Say("Чтение вслух включено.");
            SpeakAgain();
        }
        return;
    }
    // At the start (speech kept on from an earlier run) the log says it; a
    // reader who asks is told on the screen too, once.
    if (!before || !host_) {
        if (gCore)
            gCore->LogString("speech: " + narrator_.Problem());
        return;
    }
    if (speech_notice_given_)
        return;
    speech_notice_given_ = true;
    if (gCore)
        gCore->LogString("speech: " + narrator_.Problem());
    host_->Echo(cp1251::FromUtf8(speech_output_.empty()
                                     ? "Чтение вслух недоступно: нет speech-dispatcher"
                                     : "Чтение вслух недоступно: " + narrator_.Problem()));
    pane_->AutoScroll();
}

void TlxMainScene::SpeakPrinted(const std::string& text) {
    if (!printing_echo_)
        narrator_.Text(Utf8(text));
}

void TlxMainScene::SpeakEcho(const std::string& echo) {
    narrator_.Say(Utf8(EchoWords(echo)));
}

void TlxMainScene::SpeakWait() {
    if (!narrator_.Speaking() || !host_)
        return;
    narrator_.Flush();
    switch (host_->Wait().Kind) {
    case TlxWaitKind::Choice: {
        const std::vector<TlxChoice>& choices = host_->Choices();
        for (std::size_t i = 0; i < choices.size(); ++i)
            narrator_.Say(std::to_string(i + 1) + ". " + Utf8(choices[i].Caption));
        break;
    }
    case TlxWaitKind::Input:
        narrator_.SayOnce("Введите ответ и нажмите Enter.");
        break;
    case TlxWaitKind::AnyKey:
        narrator_.SayOnce("Нажмите любую клавишу.");
        break;
    case TlxWaitKind::SaveSlot:
        narrator_.Say("Выберите ячейку, чтобы сохранить игру.");
        break;
    case TlxWaitKind::LoadSlot:
        narrator_.Say("Выберите ячейку, чтобы загрузить игру.");
        break;
    // A pause goes on by itself; the end needs no words.
    case TlxWaitKind::Pause:
    case TlxWaitKind::Quit:
    case TlxWaitKind::None:
        break;
    }
}

void TlxMainScene::SpeakAgain() {
    if (const TlxContext* context = PlayerContext())
        narrator_.Text(Utf8(context->TextLog()) + "\n");
    SpeakWait();
}

void TlxMainScene::SpeakChanges() {
    if (!pane_)
        return;
    SpeakFocus();
    SpeakMenus();
    narrator_.Flush();
}

void TlxMainScene::SpeakFocus() {
    const int focus = pane_->FocusIndex();
    const bool moved =
        focus_moved_ || focus != spoken_focus_ || focused_decorator_ != spoken_decorator_;
    focus_moved_ = false;
    spoken_focus_ = focus;
    spoken_decorator_ = focused_decorator_;
    if (!moved)
        return;
    if (!focused_decorator_.empty()) {
        narrator_.Interrupt(Utf8(focused_decorator_));
    } else if (const int button = pane_->FocusedButton(); button > 0) {
        const std::vector<TlxChoice>& choices = host_->Choices();
        if (button <= static_cast<int>(choices.size()))
            narrator_.Interrupt(std::to_string(button) + ". " +
                                Utf8(choices[static_cast<std::size_t>(button - 1)].Caption));
    } else if (const std::string link = pane_->FocusedLinkText(); !link.empty()) {
        narrator_.Interrupt(Utf8(link) + ", ссылка");
    }
}

void TlxMainScene::SpeakMenus() {
    const TmoxMenu* root = nullptr;
    const char* title = nullptr;
    if (action_menu_ && action_menu_->Visible()) {
        root = action_menu_;
        title = "Меню";
    } else if (inventory_menu_ && inventory_menu_->Visible()) {
        root = inventory_menu_;
        title = "Инвентарь";
    } else if (system_menu_ && system_menu_->Visible()) {
        root = system_menu_;
        title = "Системное меню";
    }
    if (!root) {
        spoken_root_ = spoken_menu_ = nullptr;
        spoken_item_ = -1;
        return;
    }
    const bool opened = root != spoken_root_;
    if (opened) {
        spoken_root_ = root;
        spoken_menu_ = nullptr;
        narrator_.Interrupt(title);
    }
    const TmoxMenu* menu = root;
    while (menu->SubMenu() && menu->SubMenu()->Visible())
        menu = menu->SubMenu();
    if (menu == spoken_menu_ && menu->Selected() == spoken_item_)
        return;
    spoken_menu_ = menu;
    spoken_item_ = menu->Selected();
    if (spoken_item_ < 0 || !menu->Root())
        return;
    const TmoxMenuItem* item = menu->Root()->Item(static_cast<std::size_t>(spoken_item_));
    if (!item)
        return;
    if (opened)
        narrator_.Say(ItemWords(*item));
    else
        narrator_.Interrupt(ItemWords(*item));
}

} // namespace lumbrix
