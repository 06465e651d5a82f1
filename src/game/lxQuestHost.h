#pragma once
// The quest host: loads a quest, owns its code, interpreter and context, runs
// the interpreter after every answer of the player, and turns the run state
// into what the player may do next. It shows nothing itself: everything goes
// to a listener as data, and the text front end and the main scene both sit
// on it. The operations keep the names of the paths they serve (a button, a
// link, a menu entry, an inventory entry, typed text, a key, a mouse button,
// an elapsed timer, a chosen slot).

#include "core/lumxCode.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "game/lxHostAnswers.h"
#include "game/lxHostTypes.h"
#include "game/lxListenerPane.h"
#include "game/lxQuestDialect.h"
#include "game/lxResources.h"
#include "game/lxSaveStore.h"
#include "game/lxStage.h"
#include "game/lxTimeline.h"
#include "game/lxWindow.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TLUMXInterpreter;

// A quest source that could not be decoded, with the name of its file.
class ElxQuestFileError : public ELUMXLoadError {
public:
    ElxQuestFileError(const std::string& message, std::string file)
        : ELUMXLoadError(message), file_(std::move(file)) {}
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// What a context is created with.
struct TlxContextArgs {
    const TLUMXCode& Code;
    std::string QuestFolder; // cp1251, with a trailing separator
    std::string QuestTitle;  // the quest file's name without folder, cp1251
    const TlxStage& Stage;
};

using TlxContextFactory = std::function<std::unique_ptr<TLUMXContext>(const TlxContextArgs&)>;
using TlxInterpreterFactory = std::function<std::unique_ptr<TLUMXInterpreter>()>;

// The player's context (TlxContext) on the args' stage.
std::unique_ptr<TLUMXContext> MakePlayerContext(const TlxContextArgs& args);

struct TlxHostSetup {
    // Defaults: the player's context and interpreter.
    TlxContextFactory MakeContext;
    TlxInterpreterFactory MakeInterpreter;
    // What the stage leaves empty the host supplies: a pane and a sound
    // device that report to the listener, no window, the packs and the
    // quest's folder for resources, and a default look of text buttons that
    // draws nothing.
    TlxStage Stage;
};

class TlxQuestHost {
public:
    explicit TlxQuestHost(TlxHostSetup setup = {});
    ~TlxQuestHost();

    TlxQuestHost(const TlxQuestHost&) = delete;
    TlxQuestHost& operator=(const TlxQuestHost&) = delete;

    // --- Settings --------------------------------------------------------------

    // May be none; the listener must outlive the host or be replaced first.
    void SetListener(IlxHostListener* listener) { listener_ = listener; }
    // Debug mode reports quest run-time errors with their location and lets
    // saves of another quest version load.
    void SetDebugMode(bool debug) { debug_ = debug; }
    bool DebugMode() const { return debug_; }
    // Seeds "rnd" of every new context; none seeds from the system.
    void SetSeed(std::optional<std::uint32_t> seed) { seed_ = seed; }
    // Statements one run may execute before ELUMXStatementLimit leaves the
    // operation that started it (0: no limit).
    void SetStatementLimit(std::uint64_t limit);
    // The limit every front end plays with unless told otherwise: far more
    // than any quest runs between two waits, and reached in seconds by one
    // that never waits.
    static constexpr std::uint64_t kDefaultStatementLimit = 10'000'000;
    // Puts save slots into this folder instead of beside the quest (for
    // tests and automatic play); empty: beside the quest.
    void SetSaveFolder(std::filesystem::path folder) { save_folder_ = std::move(folder); }
    // Puts saves into the quest's own folder of the save store under
    // `data_folder` (the user's, see UserDataFolder): "saves/<quest key>";
    // saves beside the quest are still read. Wins over SetSaveFolder; takes
    // effect with the next LoadQuest.
    void UseSaveStore(std::filesystem::path data_folder) { store_root_ = std::move(data_folder); }
    // A packed quest: the archive or program file that carries it, whose
    // path names the quest in the store and beside which its older saves
    // lie.
    void SetQuestCarrier(std::filesystem::path carrier) { carrier_ = std::move(carrier); }
    // Takes the ".qs2" key set from this file instead of beside the program.
    void SetQs2KeyFile(std::filesystem::path path) { qs2_key_file_ = std::move(path); }
    // A packed quest: its files are read from these packs only; null: from
    // the disk.
    void SetQuestPacks(TmoxResources* packs) { quest_packs_ = packs; }
    // Receives a line for the program's log with every error shown (the
    // window player writes them to the engine log); none by default.
    void SetLogSink(std::function<void(const std::string&)> sink) { log_sink_ = std::move(sink); }
    // Plays quests in this dialect whatever their manifest says; none: the
    // manifest decides.
    void SetDialect(std::optional<TLUMXDialect> forced) { forced_dialect_ = forced; }
    // Told of every answer the host takes (recording a game); none by default.
    void SetAnswerObserver(IlxAnswerObserver* observer) { answer_observer_ = observer; }
    // The dialect of the loaded quest and why it was chosen.
    const TlxDialectChoice& DialectChoice() const { return dialect_choice_; }

    // --- Quest lifecycle -------------------------------------------------------

    // LoadQuest, then RunQuest.
    void Start(const std::filesystem::path& quest_file);
    // Clears the text and loads the quest code; missing files are reported as
    // errors and contribute no lines. Then NewContext. A file that cannot be
    // decoded throws ElxQuestFileError and leaves the loaded game as it was.
    void LoadQuest(const std::filesystem::path& quest_file);
    // A fresh context for the loaded code: music and sounds stop, the menus
    // empty, nothing runs yet.
    void NewContext(bool clear_text);
    // Executes the quest with the answer in the context and shows what it
    // waits for next. A run that exceeds the statement limit throws
    // ELUMXStatementLimit and leaves the wait None; other errors that leave
    // the interpreter are shown as error lines.
    void RunQuest();
    // The Restart menu item: NewContext with a clear screen, RunQuest.
    void Restart();
    // After LoadQuest: the game goes on from the continue point the last
    // session left (true, with a notice). A continue point of another
    // version of the quest, or a damaged one, is set aside under another
    // name with a notice, and nothing is loaded (false): the caller starts
    // the quest afresh.
    bool ResumeFromContinue();
    // Loads the quest's files again and goes on where the quest stands, with
    // its variables (a debugging aid): the state passes through the file
    // kDebugSaveName beside the saves, which is deleted afterwards. False
    // (with the error shown) when the state cannot be carried over.
    bool Reload();
    static constexpr const char* kDebugSaveName = "$$LUMX_DEBUG$$";

    // --- The player's answers (false: not possible now, nothing done) ---------

    // Choice button `number`, from 1. A phantom does nothing; a "%" button
    // opens its action menu.
    bool ChooseButton(int number);
    // A link with the action key it carries and the text it shows.
    bool ChooseLink(const std::string& key, const std::string& link_text);
    // A click on a decorator that carries an action key: no echo.
    bool ChooseDecoratorAction(const std::string& key);
    // A leaf of the open action menu.
    bool ChooseMenuEntry(const TlxMenuPath& path);
    void CloseActionMenu();
    // A leaf of the inventory menu.
    bool ChooseInventoryEntry(const TlxMenuPath& path);
    // The text typed at an INPUT.
    bool SubmitInput(const std::string& text);
    // A key at an ANYKEY: its character code, or its scan code with
    // `is_syskey` for keys without a character. Code 0 (a lone modifier)
    // keeps waiting.
    bool PressKey(int code, bool is_syskey);
    // A mouse button at an ANYKEY: 0 left, 1 right, 2 middle.
    bool PressMouseButton(int button);
    // The time of a PAUSE, or the limit of an ANYKEY, has run out.
    bool TimerElapsed();
    // The slot list's answer: a slot number, or -1 for none.
    bool ChooseSlot(int slot);

    // --- Saving and loading on the player's request ---------------------------

    // Saves the exact state at the current wait into `slot` (0 to 7), as a
    // SAVE without location would; "save_success" tells the outcome.
    bool SaveGame(int slot);
    // The Load menu item: loads the autosave at once when it is the only
    // save, otherwise waits for a slot (LoadSlot).
    void OpenLoadMenu();
    // Loads `slot` and runs on; a failed load is shown as an error and the
    // game goes on unchanged.
    bool LoadGame(int slot);
    // Loads `slot` into the context without running; false (with the error
    // shown) when the file is refused. Slots 0 to 7, the quick slot and the
    // continue point.
    bool LoadSave(int slot);
    // F5 and F9: the quick slot, each with a notice.
    bool QuickSave();
    bool QuickLoad();

    // --- The states at the waits: Continue, undo and redo ---------------------

    // The quest's state is taken at every wait it reaches (a choice, INPUT,
    // ANYKEY, PAUSE) when it changed since the wait before.
    const TlxTimeline& Timeline() const { return timeline_; }
    TlxTimeline& Timeline() { return timeline_; }
    // Grows whenever the point the quest stands at changes (a new wait,
    // undo, redo): the continue point is written again.
    std::uint64_t PointSerial() const { return point_serial_; }
    // The continue file's bytes for the point the quest stands at, with the
    // pane's scroll of this moment; empty when there is no point.
    std::string ContinueBytes();
    // Writes them into the store at once (atomically); false, with a notice
    // the first time, when that fails.
    bool WriteContinue();
    // The point the quest stands at keeps where the pane is scrolled now,
    // unless the reader has gone on from it (before the session ends).
    void KeepScroll();
    // The file the continue point is written to.
    std::string ContinueFileName() const {
        return store_.WriteFileName(TlxSaveStore::kContinueSlot);
    }
    // The state of the quest as it stands, as a wait point (without answers).
    TlxWaitPoint CapturePoint();
    // Undo unless the quest's manifest switches it off ("lumbrix_undo": false).
    bool UndoEnabled() const { return undo_enabled_; }
    bool CanUndo() const;
    bool CanRedo() const;
    // Back to the wait before, or forward again, exactly as it was.
    bool Undo();
    bool Redo();

    // --- What the player sees -------------------------------------------------

    const TlxWait& Wait() const { return wait_; }
    const std::vector<TlxChoice>& Choices() const { return choices_; }
    // The decorators a click would send an action from now (click areas,
    // buttons and the links of texts that are shown and enabled), nearest
    // first: each with its action key and, as caption, the decorator's name
    // (for a link: the name, ": " and the link's text), for views that cannot
    // point and click.
    std::vector<TlxChoice> DecoratorChoices();
    const TlxMenu& InventoryMenu() const { return inventory_menu_; }
    bool InventoryEnabled() const { return inventory_enabled_; }
    const TlxMenu& ActionMenu() const { return action_menu_; }
    bool ActionMenuOpen() const { return !action_menu_.empty(); }
    // Links and decorator clicks work while the quest waits for a choice or
    // a pause.
    bool LinksEnabled() const;
    const std::string& Title() const { return title_; }
    // The quest file's name without folder, the default title.
    const std::string& QuestTitle() const { return quest_title_; }
    // Slots 0 to 7, the quick slot and the continue point.
    std::vector<TlxSlotInfo> Slots() const;
    const TlxSaveStore& SaveStore() const { return store_; }

    // Quest run-time errors reported since the quest was loaded.
    int QuestErrorCount() const { return quest_errors_; }
    bool Loaded() const { return code_ != nullptr; }
    bool Ended() const { return wait_.Kind == TlxWaitKind::Quit; }

    TLUMXContext* Context() { return context_.get(); }
    const TlxStage& Stage() const { return stage_; }
    // The pane the host reports through when the stage brings none.
    const TlxListenerPane& ListenerPane() const { return listener_pane_; }
    const TLUMXCode* Code() const { return code_.get(); }
    TLUMXInterpreter& Interpreter() { return *interpreter_; }

    // --- The host's own lines (also used by the views) ------------------------

    // The echo of a choice: "[text]" between line breaks, in the echo colour.
    void Echo(const std::string& text);
    // An error line in red, also written to the engine log when the engine runs.
    void ShowError(const std::string& text);
    // A notice, also written to the engine log when `log` is set.
    void Notice(const std::string& text, bool log = false);

private:
    enum class TEchoKind : std::uint8_t { Link, Button, Decorator };
    enum class TSlotMode : std::uint8_t { None, Save, Load };

    // Forwards the context's reports to the listener of the moment.
    class TOutput : public IlxHostListener {
    public:
        explicit TOutput(TlxQuestHost& host) : host_(host) {}
        void HostText(const std::string& text, const TlxTextStyle& style) override;
        void HostLink(const std::string& text, const std::string& key,
                      const TlxTextStyle& style) override;
        void HostPicture(const std::string& name, std::uint8_t align) override;
        void HostClearText() override;
        void HostLinksDisabled() override;
        void HostSound(const TlxSoundRequest& request) override;

    private:
        TlxQuestHost& host_;
    };

    bool Hides(const char* variable);
    // The quest waits for the reader: a choice, typed text, a key, a pause.
    bool AtWait() const;
    bool ChoiceWait() const;
    void SetWait(TlxWait wait);
    void DropChoices();
    void ShowChoices();
    void RebuildChoices();
    void RebuildInventoryMenu();
    void DisableInventory();
    void ShowActionMenu(const std::string& key, TEchoKind kind, const std::string& owner);
    // Empties the action menu without the reader asking.
    void DropActionMenu();
    void Answer(const std::string& answer);
    // Prepares the answer of a SAVE; false when it waits for a slot.
    bool PrepareSave();
    // After a failed load: the choices come back and the wait resumes.
    void ResumeAfterFailedLoad();
    // Back to the wait a player's slot list interrupted.
    void ResumeWait();
    // Decorator clicks wait while the quest waits for typed input or a key.
    void ActivateActionSources();
    // An answer that moved the quest on, kept for the next wait point; the
    // first one at a wait notes where the pane stood.
    void KeepAnswer(TlxAnswer answer);
    void RecordPoint();
    // Loads a point's state and takes up its wait; false (with the error
    // shown) when it cannot be loaded.
    bool RestorePoint(const TlxWaitPoint& point);
    // After a point's state is loaded: runs the quest to its wait without
    // taking a new point, then puts back the generator and the pane's scroll.
    void TakeUpWait(const std::string& random, float scroll);
    // Undo (`back`) or redo, the timeline already able to.
    bool StepThroughTimeline(bool back);
    // The header of a save file, without the context's state.
    std::string SaveHeader(const std::string& caption) const;
    // Names the save store for the loaded quest.
    void PlaceSaves(const std::filesystem::path& quest_file);
    // Moves a continue file that cannot be used out of the way; the name it
    // got, or empty when it could not be moved.
    std::string SetAside(const std::string& file_name);
    void OpenSlotList(TSlotMode mode);
    std::uint32_t EchoColor();
    // Tells the answer observer, unless the answer comes from within another.
    void NoteAnswer(const TlxAnswer& answer);
    // Text the host prints itself, kept with the pane's text when the host's
    // own pane is in use.
    void NoteOwnText(const std::string& text, std::uint32_t color);

    TlxHostSetup setup_;
    TOutput output_;
    TlxListenerPane listener_pane_{output_};
    TlxListenerSound listener_sound_{output_};
    TlxNoWindow no_window_;
    TlxDiskResources disk_resources_;
    TlxStage stage_;
    IlxHostListener* listener_ = nullptr;
    IlxAnswerObserver* answer_observer_ = nullptr;
    bool inner_answer_ = false;
    bool debug_ = false;
    std::optional<std::uint32_t> seed_;
    std::uint64_t statement_limit_ = 0;
    std::filesystem::path qs2_key_file_;
    std::filesystem::path save_folder_;
    std::filesystem::path store_root_;
    std::filesystem::path carrier_;
    std::function<void(const std::string&)> log_sink_;
    std::optional<TLUMXDialect> forced_dialect_;
    TlxDialectChoice dialect_choice_;
    TmoxResources* quest_packs_ = nullptr;

    std::filesystem::path quest_file_;
    std::string quest_title_;
    std::unique_ptr<TLUMXCode> code_;
    std::unique_ptr<TLUMXInterpreter> interpreter_;
    std::unique_ptr<TLUMXContext> context_;
    TlxSaveStore store_;
    TlxTimeline timeline_;
    std::vector<TlxAnswer> pending_answers_;
    std::uint64_t point_serial_ = 0;
    bool restoring_point_ = false;
    bool undo_enabled_ = true;
    bool continue_failed_ = false;

    TlxWait wait_;
    TlxWait resume_wait_; // the wait to go back to when a slot list closes
    TSlotMode slot_mode_ = TSlotMode::None;
    std::vector<TlxChoice> choices_;
    TlxMenu inventory_menu_;
    bool inventory_enabled_ = false;
    TlxMenu action_menu_;
    TEchoKind echo_kind_ = TEchoKind::Button;
    std::string menu_owner_caption_;
    std::string title_;
    int quest_errors_ = 0;
};

} // namespace lumbrix
