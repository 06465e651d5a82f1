#pragma once
// The scene in which a quest is played: the text pane with its choices, the
// system and inventory menus, the action menus, the wait indicators, the
// quest's decorators and the save/load screen, over the quest host, which
// runs the quest and tells the scene what it waits for.
//
// The scene's code lies in several files: the screen and drawing here, the
// host's reports (choices, menus, waits, echoes) in lxMainSceneHost.cpp,
// input, timers and the system menu's commands in lxMainSceneInput.cpp, the
// keys and the keyboard focus in lxMainSceneKeys.cpp, the reader's
// settings in lxMainSceneSettings.cpp, what is read aloud in
// lxMainSceneSpeech.cpp, and the live reload of debug mode in
// lxMainSceneReload.cpp.

#include "app/lxContinueWriter.h"
#include "app/lxFileWatch.h"
#include "app/lxMainMenus.h"
#include "app/lxNarrator.h"
#include "app/lxNotices.h"
#include "app/lxQuestLaunch.h"
#include "app/lxReaderSettings.h"
#include "app/lxScene.h"
#include "app/lxTextLog.h"
#include "app/lxWaitIndicator.h"
#include "base/geometry.h"
#include "game/lxEngineDevices.h"
#include "game/lxQuestHost.h"
#include "gui/lxReaderLook.h"
#include "gui/lxSkinLooks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

class TlxConfirmScene;
class TlxContext;
class TlxInspector;
class TlxKeySheetScene;
class TlxSaveLoadScene;
class TlxSettingsScene;
class TlxTextPane;
class TlxWindowPane;
class TmoxGUI;
class TmoxMenu;
class TmoxSprite;

class TlxMainScene : public TlxScene, private IlxHostListener {
public:
    // Statements one run of the quest may execute before it is stopped.
    static constexpr std::uint64_t kStatementLimit = TlxQuestHost::kDefaultStatementLimit;

    TlxMainScene(TmoxApplication& application, const TlxSkin& skin, TlxDefaultLook& defaults,
                 TlxQuestLaunch launch);
    ~TlxMainScene() override;

    void Load() override;
    void Unload() override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;
    void ChildClosed() override;

    const TlxQuestLaunch& Launch() const { return launch_; }

    // For the scripted driver and for tests: the main pane's text as it is
    // laid out, one entry a line shown (cp1251).
    std::vector<std::string> PaneLines() const;
    // Where choice button `number` (from 1) is drawn, in screen coordinates;
    // none when there is no such button on the screen.
    std::optional<TmoxRect> ChoiceButtonRect(int number) const;

    // --- Settings, before Load ----------------------------------------------

    // Saves and the continue point in this folder instead of the user's
    // save store.
    void SetSaveFolder(std::filesystem::path folder) { save_folder_ = std::move(folder); }
    void SetStatementLimit(std::uint64_t limit) { statement_limit_ = limit; }
    void SetSeed(std::optional<std::uint32_t> seed) { seed_ = seed; }
    // Told of the reader's answers; not owned.
    void SetAnswerObserver(IlxAnswerObserver* observer) { answer_observer_ = observer; }
    // Where the reader's settings are read and kept (it outlives the scene);
    // without one the defaults hold and nothing is written.
    void SetSettingsStore(TlxSettingsStore* store) { store_ = store; }
    // Where speech goes when the reader turns it on: "file:PATH" writes it
    // into a file, empty speaks through speech-dispatcher.
    void SetSpeechOutput(std::string where);
    // Speech through the device `open` gives (for tests).
    void SetSpeechDevice(TlxNarrator::TOpen open) { narrator_ = TlxNarrator(std::move(open)); }

    // --- The player's commands ----------------------------------------------

    // At their anchors; nothing when not enabled.
    void OpenSystemMenu();
    void OpenInventoryMenu();
    void Restart();
    // "Начать игру заново": asks first, and restarts on "Да".
    void AskRestart();
    void OpenLoad();
    // F5 and F9.
    void QuickSave();
    void QuickLoad();
    // Ctrl+Z (Backspace, "Назад") and Ctrl+Y.
    void Undo();
    void Redo();
    void ToggleLog();
    void ToggleMute();
    // Reading aloud on or off, kept with the reader's settings.
    void ToggleSpeech();
    // Debug mode only.
    void Reload();
    // Debug mode only: opens the inspector over the screen, or closes it.
    void ToggleInspector();
    // While open; the game stands still meanwhile.
    TlxInspector* Inspector() const { return inspector_.get(); }
    void CopyTextToClipboard();
    // The settings screen and the sheet of the keys, over the scene.
    void OpenSettings();
    void OpenKeySheet();
    // The reader changed the settings: they are kept and take effect.
    void ChangeSettings(const TlxReaderSettings& settings);
    // The keyboard focus to the next (previous) link, choice button or
    // active decorator in reading order, around again after the last.
    void FocusStep(bool forward);
    // "\r\n" + text + "\r\n\r\n" in red, and a line in the engine log.
    void ShowError(const std::string& text);
    // Runs what the GUI asked for while it handled an event; the scene does
    // this after every event and at every update.
    void RunPending();

    // --- What the scene shows (while loaded) --------------------------------

    TlxQuestHost* Host() const { return host_.get(); }
    TlxContext* PlayerContext() const;
    TlxTextPane* Pane() const { return pane_; }
    TmoxGUI* GUI() const { return gui_.get(); }
    TmoxMenu* SystemMenu() const { return system_menu_; }
    TmoxMenu* InventoryMenu() const { return inventory_menu_; }
    TmoxMenu* ActionMenu() const { return action_menu_; }
    TmoxBitButton* SystemButton() const { return system_button_; }
    TmoxBitButton* InventoryButton() const { return inventory_button_; }
    const TlxSystemMenuItems& SystemItems() const { return items_; }
    const TlxMainLook& Look() const { return look_; }
    const TlxSkinMenuPlace& SystemMenuPlace() const { return system_place_; }
    const TlxSkinMenuPlace& InventoryMenuPlace() const { return inventory_place_; }
    bool SystemEnabled() const { return system_enabled_; }
    const TlxWaitIndicator& Indicator() const { return indicator_; }
    // Seconds left of a pause or a key wait's limit; none when no timer runs.
    std::optional<float> WaitTimer() const {
        return timer_running_ ? std::optional<float>(wait_timer_) : std::nullopt;
    }
    TlxSaveLoadScene* SaveLoadScene() const { return save_load_.get(); }
    TlxSettingsScene* SettingsScene() const { return settings_scene_.get(); }
    TlxKeySheetScene* KeySheet() const { return key_sheet_.get(); }
    TlxConfirmScene* ConfirmScene() const { return confirm_.get(); }
    const TlxNotices& Notices() const { return notices_; }
    const TlxTextLog& TextLog() const { return log_; }
    const TlxReaderSettings& ReaderSettings() const { return store_->Settings(); }
    // The decorator the keyboard focus is on; empty when none is.
    const std::string& FocusedDecorator() const { return focused_decorator_; }
    const TlxNarrator& Narrator() const { return narrator_; }

    // A key the scene knows: what must be held with it, when it acts, and
    // what the sheet of the keys says of it. A row without an action is a
    // line of the sheet for a key another part handles.
    enum TKeyWhen : std::uint8_t {
        kwBeforeKeyWait, // even while the quest waits for any key
        kwFirst,         // before the menus, the decorators and the pane hear it
        kwUnclaimed,     // when none of them took it
    };
    struct TKeyBinding {
        int Key = 0;   // virtual key
        int Flags = 0; // efCtrl, efAlt and efShift that must be held, exactly
        TKeyWhen When = kwFirst;
        bool (TlxMainScene::*Act)() = nullptr; // false: not now, the key goes on
        const char* Keys = nullptr;            // on the sheet, UTF-8; null: not shown
        const char* Help = nullptr;
    };
    static std::span<const TKeyBinding> KeyBindings();
    // The lines of the sheet of the keys: the keys, then what they do (UTF-8).
    static std::vector<std::pair<std::string, std::string>> KeySheetLines();

private:
    // IlxHostListener: echoes, errors, choices, menus, waits and the title.
    void HostEcho(const std::string& text, std::uint32_t color) override;
    void HostError(const std::string& text, std::uint32_t color) override;
    void HostQuestError(const std::string& text, std::uint32_t color) override;
    void HostChoicesChanged() override;
    void HostInventoryChanged() override;
    void HostActionMenuChanged() override;
    void HostWaitChanged() override;
    void HostTitleChanged(const std::string& title) override;
    void HostNotice(const std::string& text) override;
    void HostSaved(const std::string& file_name) override;

    void BuildScreen();
    void PlaceMenus(float width, float height);
    void CreateHost();
    // The system menu's items and what they do; "Назад" when `undo`.
    void InstallSystemMenu(bool undo);
    // Hands the continue point to the writer when the quest stands at a new
    // one, or, with `now`, whatever it is.
    void KeepContinue(bool now);
    void InstallPaneEvents();
    std::filesystem::path QuestPath() const;
    // Runs `call`, showing what leaves it as an error line: the quest goes on.
    void Guarded(const std::function<void()>& call);
    void Defer(std::function<void()> call) { pending_.push_back(std::move(call)); }
    void PrintLine(const std::string& text, TmoxColor color);
    void UpdateIndicator();
    void StartLog(bool echo);
    void StopLog();
    // The key wait's answer to a key or a mouse button; true when consumed.
    bool AnyKeyEvent(TmoxInputEvent& event);
    bool ShortcutKey(TmoxInputEvent& event);
    // The first row of `when` for the key that acts on it; true when one did.
    bool BoundKey(TmoxInputEvent& event, TKeyWhen when);
    // The key table's actions.
    bool KeyFullScreen();
    bool KeyQuickSave();
    bool KeyQuickLoad();
    bool KeyUndo();
    bool KeyRedo();
    bool KeyBackspaceUndo();
    bool KeyCopy();
    bool KeyReload();
    bool KeyInspector();
    bool KeyKeySheet();
    bool KeySettings();
    bool KeyFocusNext();
    bool KeyFocusPrevious();
    bool KeyActivateFocus();
    bool KeyInventory();
    bool KeySystemMenu();
    bool KeySpeech();
    bool KeyHush();
    // The scene's look from the skin's and the settings; `before` are the
    // settings that were in effect (the screen mode changes only with them).
    void ApplySettings(const std::optional<TlxReaderSettings>& before);
    void UpdatePointerShape();
    void RenderDecoratorFocus();
    void OpenMenu(TmoxMenu& menu, TmoxBitButton* button, const TlxSkinMenuPlace& place);
    void OpenSlotsIfWanted();
    void UpdateWaitTimer(float delta);
    // Debug mode: watches the loaded quest's files, and reloads the quest
    // when they change and have no errors.
    void WatchQuestFiles();
    void ReloadWhenChanged(float delta);
    // The linter's error lines (UTF-8) for the quest's files as they are
    // now; empty when there are none.
    std::string QuestFileErrors() const;
    bool PaneIdle() const;

    // Speech: on or off and the voice as the settings have them; `before`
    // as in ApplySettings.
    void ApplySpeech(const std::optional<TlxReaderSettings>& before);
    // Text printed into the pane (cp1251), said as it appears.
    void SpeakPrinted(const std::string& text);
    // The echo of an answer, without its frame.
    void SpeakEcho(const std::string& echo);
    // What the quest now waits for: the choices, or the kind of the wait.
    void SpeakWait();
    // The text since the last answer and the wait, as when speech comes on.
    void SpeakAgain();
    // After an event or a frame: the focus or a menu's selection, when they
    // moved, and the rest of the text.
    void SpeakChanges();
    void SpeakFocus();
    void SpeakMenus();

    TlxQuestLaunch launch_;
    std::filesystem::path save_folder_;
    std::uint64_t statement_limit_ = kStatementLimit;
    std::optional<std::uint32_t> seed_;
    IlxAnswerObserver* answer_observer_ = nullptr;

    TlxMainLook skin_look_; // as the skin has it
    TlxMainLook look_;      // under the reader's theme
    TlxReaderLook text_look_;
    TlxSettingsStore default_store_;
    TlxSettingsStore* store_ = &default_store_;
    std::string focused_decorator_;
    std::unique_ptr<TmoxGUI> gui_;
    TlxTextPane* pane_ = nullptr;
    TmoxMenu* system_menu_ = nullptr;
    TmoxMenu* inventory_menu_ = nullptr;
    TmoxMenu* action_menu_ = nullptr;
    TmoxBitButton* system_button_ = nullptr;
    TmoxBitButton* inventory_button_ = nullptr;
    TlxSystemMenuItems items_;
    TlxSkinMenuPlace system_place_;
    TlxSkinMenuPlace inventory_place_;
    bool system_enabled_ = true;
    std::vector<std::unique_ptr<TmoxSprite>> decorations_;
    TlxWaitIndicator indicator_;

    std::unique_ptr<TlxWindowPane> window_pane_;
    TlxEngineSound sound_;
    TlxEngineWindow window_;
    std::unique_ptr<IlxResources> resources_;
    std::unique_ptr<TlxQuestHost> host_;
    std::unique_ptr<TlxSaveLoadScene> save_load_;
    std::unique_ptr<TlxSettingsScene> settings_scene_;
    std::unique_ptr<TlxKeySheetScene> key_sheet_;
    std::unique_ptr<TlxConfirmScene> confirm_;
    std::unique_ptr<IlxCursor> cursor_;

    // Where an action menu opens: the rectangle of what opened it.
    TmoxRect action_rect_{};
    std::uint8_t action_datum_ = 6;
    bool timer_running_ = false;
    float wait_timer_ = 0;
    bool slots_wanted_ = false;
    // The timer of the wait a slot list interrupted, for when it closes.
    bool slot_list_shown_ = false;
    bool kept_timer_running_ = false;
    float kept_timer_ = 0;
    TlxNotices notices_;
    bool drawing_picture_ = false;
    TlxContinueWriter continue_writer_;
    std::uint64_t written_serial_ = 0;
    bool continue_failed_ = false;
    std::vector<std::function<void()>> pending_;
    TlxTextLog log_;
    TlxFileWatch watch_;
    std::unique_ptr<TlxInspector> inspector_;

    std::string speech_output_;
    TlxNarrator narrator_;
    std::string voice_language_ = "ru";
    bool speech_notice_given_ = false;
    bool printing_echo_ = false;
    // What was said last of the focus and the menus, to tell a move.
    bool focus_moved_ = false;
    int spoken_focus_ = 0;
    std::string spoken_decorator_;
    const TmoxMenu* spoken_root_ = nullptr;
    const TmoxMenu* spoken_menu_ = nullptr;
    int spoken_item_ = -1;
};

} // namespace lumbrix
