/*
 * Runs a quest from loading to its end: the sources become code, a context is made over the code,
 * and the interpreter executes it until the quest needs the player. RunQuest is the hub: it looks
 * at the state the context stopped in and sets the matching wait, or settles a save or load itself
 * and goes round again. Actions such as ChooseButton and SubmitInput check that wait, hand the
 * context an answer and call RunQuest. A quest must be loaded first, since without a context these
 * actions refuse. The listener hears of changes to the wait, choices and menus.
 */
#include "game/lxQuestHost.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/numbers.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "game/lxContext.h"
#include "game/lxHostMenus.h"
#include "game/lxHostVariables.h"
#include "game/lxInterp.h"
#include "game/lxMarkup.h"
#include "game/lxQuestManifest.h"
#include "game/lxQuestReader.h"
#include "game/lxQuestValues.h"
#include "game/lxTargetProcessor.h"
#include "game/lxTextDecorator.h"
#include "gui/moxFramedButtonView.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr std::uint32_t kErrorColor = 0xFFFF0000;
constexpr std::uint32_t kQuestErrorColor = 0xFFFF4800;
constexpr std::uint32_t kDefaultEchoColor = 0xFF505050;
constexpr int kSlotCount = TlxSaveStore::kSlotCount;
constexpr int kQuickSlot = TlxSaveStore::kQuickSlot;
// Between the steps of a menu's path in an echo.
constexpr std::string_view kPathArrow = " -> ";
constexpr int kMaxAutomaticRounds = 1000;

// A quest error as the text shows it. Out of the error handler's lambda:
// clang 14 crashes on these literals inside it.
std::string QuestErrorText(const std::string& message, const std::string& location) {
    return std::string("\r\nОШИБКА: \""_cp) + message + std::string("\" в "_cp) + location +
           "\r\n\r\n";
}

// A number written by the interpreter into an operator argument, or nothing.
std::optional<double> ParseNumber(std::string_view text) {
    return ParseDecimal(cp1251::TrimBlanks(text));
}

// Milliseconds for a wait, 1000 when the text is not a number.
int WaitMilliseconds(std::string_view text) {
    const double ms = ParseNumber(text).value_or(1000);
    // Zero and negative times give 0, and anything from INT_MAX up is clamped before the
    // conversion to int could overflow. In between the time is rounded, so 250.5 becomes 251.
    if (ms <= 0)
        return 0;
    return ms >= INT_MAX ? INT_MAX : static_cast<int>(std::lround(ms));
}

// The application's default look of text buttons (its place in the default
// texture, each look 44 x 44 with a left part of 20 and a middle part of 4),
// without a texture to draw and without letters: text buttons are made, placed
// and measured as in the window, and can be chosen.
ImoxFramedButtonViewRef DevicelessButtonView() {
    return std::make_shared<TmoxFramedButtonView>(nullptr, 567, 47, 44, 44, 20, 4, nullptr);
}

std::string NameWithoutFolder(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Marks the answers given while it lives as given inside another.
class TInnerAnswer {
public:
    // The destructor clears the flag instead of restoring its earlier value, so two guards on one
    // flag must not overlap.
    explicit TInnerAnswer(bool& flag) : flag_(flag) { flag_ = true; }
    ~TInnerAnswer() { flag_ = false; }
    TInnerAnswer(const TInnerAnswer&) = delete;
    TInnerAnswer& operator=(const TInnerAnswer&) = delete;

private:
    bool& flag_;
};

} // namespace

// --- Output forwarding -------------------------------------------------------

void TlxQuestHost::TOutput::HostText(const std::string& text, const TlxTextStyle& style) {
    // The listener is looked up at the time of the call, so a changed listener takes effect at
    // once; with none set, the output is dropped.
    if (host_.listener_)
        host_.listener_->HostText(text, style);
}

void TlxQuestHost::TOutput::HostLink(const std::string& text, const std::string& key,
                                     const TlxTextStyle& style) {
    if (host_.listener_)
        host_.listener_->HostLink(text, key, style);
}

void TlxQuestHost::TOutput::HostPicture(const std::string& name, std::uint8_t align) {
    if (host_.listener_)
        host_.listener_->HostPicture(name, align);
}

void TlxQuestHost::TOutput::HostClearText() {
    if (host_.listener_)
        host_.listener_->HostClearText();
}

void TlxQuestHost::TOutput::HostLinksDisabled() {
    if (host_.listener_)
        host_.listener_->HostLinksDisabled();
}

void TlxQuestHost::TOutput::HostSound(const TlxSoundRequest& request) {
    if (host_.listener_)
        host_.listener_->HostSound(request);
}

// --- Construction and settings -------------------------------------------------

std::unique_ptr<TLUMXContext> MakePlayerContext(const TlxContextArgs& args) {
    return std::make_unique<TlxContext>(args.Code, args.QuestFolder, args.QuestTitle, args.Stage);
}

TlxQuestHost::TlxQuestHost(TlxHostSetup setup) : setup_(std::move(setup)), output_(*this) {
    if (!setup_.MakeContext)
        setup_.MakeContext = MakePlayerContext;
    if (!setup_.MakeInterpreter)
        setup_.MakeInterpreter = [] { return std::make_unique<TlxInterpreter>(); };
    stage_ = setup_.Stage;
    if (!stage_.Pane)
        stage_.Pane = &listener_pane_;
    if (!stage_.Sound)
        stage_.Sound = &listener_sound_;
    if (!stage_.Window)
        stage_.Window = &no_window_;
    if (!stage_.Resources)
        stage_.Resources = &disk_resources_;
    if (!stage_.DefaultButtonView)
        stage_.DefaultButtonView = DevicelessButtonView();
    interpreter_ = setup_.MakeInterpreter();
    // Errors are counted even when nobody sees them; the text is made only with debugging on and a
    // listener present. The interpreter's line number is one higher than the index LineLocation
    // takes: an error at 12 is looked up as 11.
    interpreter_->OnError = [this](const std::string& message, int line_index) {
        ++quest_errors_;
        if (!debug_ || !listener_)
            return;
        const std::string location = code_ ? code_->LineLocation(line_index - 1) : std::string();
        const std::string text = QuestErrorText(message, location);
        NoteOwnText(text, kQuestErrorColor);
        listener_->HostQuestError(text, kQuestErrorColor);
    };
}

TlxQuestHost::~TlxQuestHost() {
    // The context refers to the code.
    context_.reset();
}

void TlxQuestHost::SetStatementLimit(std::uint64_t limit) {
    // Kept here as well as in the interpreter, because RunQuest caps its automatic rounds only
    // when a limit is set.
    statement_limit_ = limit;
    interpreter_->SetStatementLimit(limit);
}

// --- Quest lifecycle -----------------------------------------------------------

void TlxQuestHost::Start(const std::filesystem::path& quest_file) {
    LoadQuest(quest_file);
    RunQuest();
}

void TlxQuestHost::LoadQuest(const std::filesystem::path& quest_file) {
    stage_.Pane->Clear();
    const std::string title = cp1251::FromUtf8(quest_file.filename().string());

    TlxQuestReader reader(quest_file.parent_path());
    if (!qs2_key_file_.empty())
        reader.SetQs2KeyFile(qs2_key_file_);
    TlxDialectChoice dialect = ChooseQuestDialect(quest_file, forced_dialect_);
    reader.SetEncoding(dialect.Encoding);
    reader.SetPacks(quest_packs_);
    std::vector<std::string> files = QuestFilesToLoad(quest_file, dialect.Dialect);
    // The first file in load order is passed as the main one, and for a folder quest that need not
    // be quest_file: with "_lib.qst" and "start.qst" it is "_lib.qst", and "start.qst" goes in as
    // an extra file.
    const std::string main_file = files.front();
    files.erase(files.begin());
    // The new code is built aside and replaces code_ only after Load has returned, so an exception
    // from the load leaves the old code and context in place.
    auto code = std::make_unique<TLUMXCode>();
    code->SetDialect(dialect.Dialect);
    // A file that is missing or cannot be opened contributes no lines; one
    // that cannot be decoded ends the load, and the game that was running
    // stays as it was.
    const TLUMXCodeReader read = [&](const std::string& name) -> std::string {
        try {
            return reader.Read(name);
        } catch (const ElxQuestFileUnreadable&) {
            ShowError(std::string("Файл "_cp) + NameWithoutFolder(name) +
                      std::string(" не найден"_cp));
            return {};
        } catch (const ELUMXLoadError& e) {
            throw ElxQuestFileError(e.what(), name);
        }
    };
    code->Load(main_file, read, files);
    dialect_choice_ = std::move(dialect);
    // The old context refers to the old code, so it has to go before code_ is replaced below.
    context_.reset();
    quest_file_ = quest_file;
    quest_title_ = title;
    quest_errors_ = 0;
    code_ = std::move(code);
    disk_resources_.SetFolder(quest_file.parent_path());
    PlaceSaves(quest_file);
    // The pane was cleared before the load. It is not cleared again here, after messages about
    // missing files may have been shown.
    NewContext(false);
}

void TlxQuestHost::PlaceSaves(const std::filesystem::path& quest_file) {
    const std::optional<TlxQuestManifest> manifest = ReadQuestManifest(quest_file);
    // Undo stays on when there is no manifest. With it off the timeline is limited to one point,
    // under the same byte limit.
    undo_enabled_ = !(manifest && manifest->Flag("lumbrix_undo") == false);
    timeline_.SetLimits(undo_enabled_ ? TlxTimeline::kMaxPoints : 1, TlxTimeline::kMaxBytes);
    // Beside the quest, or beside the file that carries it.
    const std::filesystem::path beside =
        carrier_.empty() ? quest_file : carrier_.parent_path() / quest_file.filename();
    // Without a store root the saves go into the save folder, or beside the quest if there is
    // none, and the store gets no second place.
    if (store_root_.empty()) {
        const std::filesystem::path base =
            save_folder_.empty() ? beside : save_folder_ / quest_file.filename();
        store_.SetBase(cp1251::PathFromUtf8(base.string()), std::string());
        return;
    }
    const std::string ifid =
        manifest ? manifest->Field("urqw_game_ifid").value_or(std::string()) : std::string();
    // The key is made from the carrying file when there is one, else from the quest file, together
    // with the manifest's identifier, which may be empty.
    const std::filesystem::path folder =
        store_root_ / "saves" / QuestStoreKey(carrier_.empty() ? quest_file : carrier_, ifid);
    // The store gets two places. With root "/s", key "K" and quest "/q/a.qst" they are
    // "/s/saves/K/a.qst" and "/q/a.qst".
    store_.SetBase(cp1251::PathFromUtf8((folder / quest_file.filename()).string()),
                   cp1251::PathFromUtf8(beside.string()));
    std::string reason;
    // A folder that cannot be made costs only a notice, which is also logged; the quest still
    // starts.
    if (!store_.MakeFolder(reason))
        Notice(std::string("Сохранения недоступны: не удалось создать папку "_cp) +
                   cp1251::PathFromUtf8(folder.string()) + " (" + cp1251::FromUtf8(reason) + ")",
               true);
}

void TlxQuestHost::NewContext(bool clear_text) {
    if (!code_)
        return;
    // The old context is destroyed before the next one is made, so that two of them are not at
    // work on one stage.
    context_.reset();
    std::string folder = cp1251::PathFromUtf8(quest_file_.parent_path().string());
    // The folder is handed over with a closing slash, "quests/a" as "quests/a/"; an empty path
    // stays empty, since a lone slash would mean the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    context_ = setup_.MakeContext({*code_, folder, quest_title_, stage_});
    // The seed is given to every new context, so a restarted quest begins from the same seed as
    // before.
    if (seed_)
        context_->SeedRandom(*seed_);
    context_->SetSavedHook([this](const std::string& file) {
        // The slots' saves get pictures; the debugging reload's file does not.
        for (int slot = 0; slot <= kQuickSlot; ++slot)
            if (file == store_.WriteFileName(slot) && listener_)
                listener_->HostSaved(file);
    });
    // Recorded points and kept answers belong to the game that has just ended and must not mix
    // with the new one.
    timeline_.Clear();
    pending_answers_.clear();

    // Sounds started by the old game would otherwise play on into the new one.
    stage_.Sound->StopMusic(0);
    stage_.Sound->StopAllSamples();

    action_menu_.clear();
    inventory_menu_.clear();
    inventory_enabled_ = false;
    choices_.clear();
    slot_mode_ = TSlotMode::None;
    if (listener_) {
        listener_->HostActionMenuChanged();
        listener_->HostInventoryChanged();
        listener_->HostChoicesChanged();
    }
    if (clear_text)
        stage_.Pane->Clear();
    SetWait({});
}

void TlxQuestHost::Restart() {
    if (!code_)
        return;
    // Reported before anything changes, so the observer, which is given the host, still sees the
    // game being left.
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Restart));
    NewContext(true);
    RunQuest();
}

// Reloads changed sources without losing the game: the state is saved to a temporary file, the
// quest is loaded anew and the state is read back into the new context. If the state cannot be
// saved, nothing is reloaded.
bool TlxQuestHost::Reload() {
    if (!code_ || !context_)
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Reload));
    const std::filesystem::path file = store_.Folder() / kDebugSaveName;
    const std::string file_name = cp1251::PathFromUtf8(file.string());
    const std::string location = context_->GetVariable("current_loc").AsText();
    if (!context_->SaveToFile(file_name, location, std::string())) {
        ShowError(std::string("Не удалось сохранить состояние для перезагрузки"_cp));
        return false;
    }
    bool loaded = false;
    try {
        LoadQuest(quest_file_);
        context_->LoadFromFile(file_name, true);
        loaded = true;
    } catch (const ELUMXStatementLimit&) {
        // This exception leaves the function and skips the removal below, so the temporary file is
        // deleted here first.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        throw;
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // The quest runs after a failure too: in the old context if the new sources could not be
    // loaded, else in the new one as the failed load left it.
    RunQuest();
    return loaded;
}

void TlxQuestHost::RunQuest() {
    if (!context_)
        return;
    // Rounds after the first come from saves and loads that needed no player. With a statement
    // limit set, round 1001 throws; without one there is no cap.
    for (int round = 1;; ++round) {
        // SAVE and LOAD answered by the host run the quest on at once; a
        // quest that saves and loads in a circle would never stop.
        if (statement_limit_ > 0 && round > kMaxAutomaticRounds) {
            SetWait({});
            throw ELUMXStatementLimit("The quest saves and loads without stopping");
        }
        // Choices and menus belong to the stop before this run, so they go before the quest
        // executes, also on rounds that follow a save or load.
        DropChoices();
        DropActionMenu();
        // New text first scrolls until its beginning reaches the top.
        stage_.Pane->SetMoreMark();
        try {
            interpreter_->Execute(*context_);
        } catch (const ELUMXStatementLimit&) {
            // The old wait is over although the run failed; it is replaced before the exception
            // leaves, so that it cannot accept further answers.
            SetWait({});
            throw;
        } catch (const std::exception& e) {
            // The statement that failed would fail again on every resume:
            // wait for a choice, which moves on from it.
            context_->SetState(rsWaiting);
            ShowError(e.what());
        }
        // This depends on the state the run ended in, so it has to follow Execute.
        ActivateActionSources();
        switch (context_->State()) {
        case rsInput:
            DisableInventory();
            RecordPoint();
            SetWait({TlxWaitKind::Input, 0});
            return;
        case rsAnyKey:
            DisableInventory();
            RecordPoint();
            // An empty argument gives a time of 0, which means no timer: TimerElapsed ignores such
            // a wait. A text that is not a number gives 1000 ms.
            SetWait({TlxWaitKind::AnyKey,
                     context_->OpArg(2).empty() ? 0 : WaitMilliseconds(context_->OpArg(2))});
            return;
        case rsQuit:
            DisableInventory();
            SetWait({TlxWaitKind::Quit, 0});
            return;
        case rsPause:
            ShowChoices();
            RecordPoint();
            SetWait({TlxWaitKind::Pause, WaitMilliseconds(context_->OpArg(1))});
            return;
        case rsSave:
            // False means that a slot list is open and the player must choose. True means the
            // answer is already set, and the next round carries the quest on.
            if (!PrepareSave())
                return;
            continue;
        case rsLoad:
            // The quest itself asked to load, so there is no earlier wait to return to, and one
            // left from before must not be used.
            resume_wait_ = {TlxWaitKind::LoadSlot, 0};
            // When the automatic save in slot 0 is the only one, there is nothing to choose and it
            // is loaded without a list.
            if (!store_.OnlyAutoSaveExists()) {
                OpenSlotList(TSlotMode::Load);
                return;
            }
            if (!LoadSave(0)) {
                ResumeAfterFailedLoad();
                return;
            }
            continue;
        default:
            ShowChoices();
            RecordPoint();
            SetWait({TlxWaitKind::Choice, 0});
            return;
        }
    }
}

void TlxQuestHost::ActivateActionSources() {
    // The setup may supply a context of another class, which has no action sources to switch. For
    // the player's own context they are off only while the quest waits for input or a key.
    if (auto* player = dynamic_cast<TlxContext*>(context_.get()))
        player->SetActionSourcesActive(context_->State() != rsInput &&
                                       context_->State() != rsAnyKey);
}

// Handles the quest's SAVE by its arguments. With a caption and a slot it saves there at once,
// with a caption alone it asks the player for a slot, and with no caption it uses slot 0.
bool TlxQuestHost::PrepareSave() {
    const std::string& caption = context_->OpArg(2);
    const std::string& slot_text = context_->OpArg(3);
    if (!caption.empty() && !slot_text.empty()) {
        const std::optional<double> number = ParseNumber(slot_text);
        int slot = 0;
        // The range is tested before the conversion, which drops any fraction. A negative or too
        // large number, or a text that is none, leaves slot 0.
        if (number && *number >= 0 && *number <= kSlotCount - 1)
            slot = static_cast<int>(*number);
        Answer(store_.WriteFileName(slot));
        return true;
    }
    if (!caption.empty()) {
        // No wait of the player's was interrupted. ResumeWait recognises this case by the state
        // rsSave instead.
        resume_wait_ = {};
        OpenSlotList(TSlotMode::Save);
        return false;
    }
    const std::string file = store_.WriteFileName(0);
    Answer(file);
    // Fills in the argument the quest left empty. The reference `caption` names the same argument,
    // so its earlier value is gone from here on.
    context_->OpArg(2) = TlxSaveStore::DefaultCaption(0);
    if (!Hides(lxvar::kHideSaveEcho))
        Echo(std::string("Сохранение в "_cp) + file);
    return true;
}

void TlxQuestHost::OpenSlotList(TSlotMode mode) {
    // Set before SetWait, so a listener that reacts to the new wait finds the list already open
    // and ChooseSlot ready to accept a slot.
    slot_mode_ = mode;
    SetWait({mode == TSlotMode::Save ? TlxWaitKind::SaveSlot : TlxWaitKind::LoadSlot, 0});
}

// --- Waits, choices and menus --------------------------------------------------

bool TlxQuestHost::Hides(const char* variable) {
    // Any number but 0 hides the echo. A context must exist, which the callers have made sure of.
    return context_->GetVariable(variable).AsNumber() != 0;
}

bool TlxQuestHost::ChoiceWait() const {
    return context_ && (wait_.Kind == TlxWaitKind::Choice || wait_.Kind == TlxWaitKind::Pause);
}

bool TlxQuestHost::LinksEnabled() const {
    return ChoiceWait();
}

void TlxQuestHost::SetWait(TlxWait wait) {
    // Stored before the listener is told, so that it reads the new wait and not the old one.
    wait_ = wait;
    if (listener_)
        listener_->HostWaitChanged();
}

void TlxQuestHost::DropChoices() {
    if (choices_.empty())
        return;
    choices_.clear();
    if (listener_)
        listener_->HostChoicesChanged();
}

void TlxQuestHost::ShowChoices() {
    RebuildChoices();
}

void TlxQuestHost::RebuildChoices() {
    RebuildInventoryMenu();
    choices_.clear();
    const bool markup = code_->Dialect().HtmlMarkup();
    // With markup on, a caption "<b>Go</b>" is stored as "Go". ChooseButton later uses this stored
    // caption for the echo and for the variable with the last caption, so tags do not reach those
    // either.
    for (const TLUMXButton& button : context_->Buttons())
        choices_.push_back({markup ? MarkupPlainText(button.Caption) : button.Caption, button.Key});
    if (listener_)
        listener_->HostChoicesChanged();
    std::string title = context_->GetVariable("gametitle").AsText();
    // The title is compared with the last one, so the listener hears of it only when it has
    // changed.
    if (title != title_) {
        title_ = std::move(title);
        if (listener_)
            listener_->HostTitleChanged(title_);
    }
}

void TlxQuestHost::RebuildInventoryMenu() {
    inventory_menu_ = BuildInventoryMenu(*context_);
    // An empty inventory stays disabled whatever the quest's variable says.
    inventory_enabled_ =
        context_->GetVariable("inventory_enabled").AsNumber() != 0 && !inventory_menu_.empty();
    if (listener_)
        listener_->HostInventoryChanged();
}

void TlxQuestHost::DisableInventory() {
    if (!inventory_enabled_)
        return;
    // Only the flag changes. The entries stay, and ChooseInventoryEntry refuses them until the
    // menu is rebuilt.
    inventory_enabled_ = false;
    if (listener_)
        listener_->HostInventoryChanged();
}

void TlxQuestHost::ShowActionMenu(const std::string& key, TEchoKind kind,
                                  const std::string& owner) {
    // Remembered for ChooseMenuEntry, which begins its echo with the owner's caption and picks the
    // hiding variable by the kind. The wait is left as it is, since opening a menu does not resume
    // the quest.
    echo_kind_ = kind;
    menu_owner_caption_ = owner;
    // Cleared first, so that a menu whose building fails is empty and does not keep the entries of
    // the one before.
    action_menu_.clear();
    try {
        action_menu_ = TlxActionMenuBuilder(*interpreter_, *context_).Build(key);
    } catch (const ELUMXStatementLimit&) {
        throw;
    } catch (const std::exception& e) {
        // A fault in the menu's location (a division by zero, say) costs the
        // menu, not the game.
        ShowError(e.what());
    }
    if (listener_)
        listener_->HostActionMenuChanged();
}

void TlxQuestHost::CloseActionMenu() {
    // Closing a menu that is not open is not reported as an answer. DropActionMenu serves the
    // cases where the host itself removes the menu, and reports nothing.
    if (action_menu_.empty())
        return;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::CloseMenu));
    DropActionMenu();
}

void TlxQuestHost::DropActionMenu() {
    if (action_menu_.empty())
        return;
    action_menu_.clear();
    if (listener_)
        listener_->HostActionMenuChanged();
}

void TlxQuestHost::Answer(const std::string& answer) {
    // Only stores the answer; the quest goes on at the next RunQuest. Buttons, links and menu
    // entries answer "b:" and a key, inventory entries "i:" and a label index, and input, keys and
    // save files answer with the bare text.
    context_->SetAnswer(answer);
}

std::uint32_t TlxQuestHost::EchoColor() {
    // A context of another class is asked through its variable, and the default applies when the
    // quest does not know that variable.
    if (auto* player = dynamic_cast<TlxContext*>(context_.get()))
        return player->EchoColor();
    if (!context_->IsKnownVariable("echocolor"))
        return kDefaultEchoColor;
    return NormaliseColor(context_->GetVariable("echocolor").AsNumber());
}

void TlxQuestHost::NoteOwnText(const std::string& text, std::uint32_t color) {
    // Only the host's built-in pane takes a note of such text; a pane given by the setup is left
    // alone here.
    if (stage_.Pane == &listener_pane_)
        listener_pane_.Note(text, color);
}

void TlxQuestHost::NoteAnswer(const TlxAnswer& answer) {
    // A load begun from a slot list or the load menu is part of an answer already reported, so it
    // is not reported a second time.
    if (answer_observer_ && !inner_answer_)
        answer_observer_->HostAnswered(*this, answer);
}

std::string EchoWords(std::string_view echo) {
    // Undoes the frame that Echo adds: "\r\n[Bag -> Key]\r\n\r\n" becomes "Bag, Key". Only one
    // pair of brackets is removed, so brackets inside a caption stay.
    while (!echo.empty() && (echo.front() == '\r' || echo.front() == '\n'))
        echo.remove_prefix(1);
    while (!echo.empty() && (echo.back() == '\r' || echo.back() == '\n'))
        echo.remove_suffix(1);
    if (echo.size() >= 2 && echo.front() == '[' && echo.back() == ']')
        echo = echo.substr(1, echo.size() - 2);
    std::string words(echo);
    for (std::size_t at; (at = words.find(kPathArrow)) != std::string::npos;)
        words.replace(at, kPathArrow.size(), ", ");
    return words;
}

void TlxQuestHost::Echo(const std::string& text) {
    const std::string line = "\r\n[" + text + "]\r\n\r\n";
    // An echo can be asked for when there is no context, and EchoColor needs one.
    const std::uint32_t color = context_ ? EchoColor() : kDefaultEchoColor;
    NoteOwnText(line, color);
    if (listener_)
        listener_->HostEcho(line, color);
}

void TlxQuestHost::ShowError(const std::string& text) {
    if (log_sink_)
        log_sink_(std::string("ОШИБКА: "_cp) + text);
    const std::string line = "\r\n" + text + "\r\n\r\n";
    NoteOwnText(line, kErrorColor);
    if (listener_)
        listener_->HostError(line, kErrorColor);
}

void TlxQuestHost::Notice(const std::string& text, bool log) {
    if (log && log_sink_)
        log_sink_(text);
    if (listener_)
        listener_->HostNotice(text);
}

// --- The player's answers ------------------------------------------------------

void TlxQuestHost::KeepAnswer(TlxAnswer answer) {
    // Only the first answer kept stores the scroll position, and it must do so before the quest
    // runs on and prints more text.
    if (pending_answers_.empty())
        if (TlxWaitPoint* point = timeline_.Current())
            point->Scroll = stage_.Pane->ScrollPosition();
    pending_answers_.push_back(std::move(answer));
}

bool TlxQuestHost::ChooseButton(int number) {
    if (!ChoiceWait() || number < 1 || number > static_cast<int>(choices_.size()))
        return false;
    // A copy, because DropChoices empties the list while the key and caption are still needed
    // afterwards.
    const TlxChoice choice = choices_[static_cast<std::size_t>(number - 1)];
    if (choice.Phantom())
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Button, number));
    // A key that stands for a menu opens it and leaves the quest waiting; no answer is set or kept
    // until an entry is chosen.
    if (context_->IsMenuAction(choice.Key)) {
        ShowActionMenu(choice.Key, TEchoKind::Button, choice.Caption);
        return true;
    }
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::Button, choice.Caption));
    Answer("b:" + choice.Key);
    context_->SetVariable(lxvar::kLastBtnCaption, TLUMXValue(choice.Caption));
    DropChoices();
    // An action that is not plain counts as local, and its echo can be hidden by a variable of its
    // own as well as by the one for all buttons.
    const bool local = !context_->IsPlainAction(choice.Key);
    if (!Hides(lxvar::kHideBtnEcho) && !(local && Hides(lxvar::kHideLocalEcho)))
        Echo(choice.Caption);
    // The echo has been printed by now, so it stands above the text the quest prints in reply.
    RunQuest();
    return true;
}

// Follows the path of ChooseButton, but takes the key and text from the caller and not from the
// list of choices, and has its own variable to hide the echo.
bool TlxQuestHost::ChooseLink(const std::string& key, const std::string& link_text) {
    if (!LinksEnabled() || key.empty())
        return false;
    NoteAnswer(TlxAnswer::OfKey(TlxAnswer::Link, key, link_text));
    if (context_->IsMenuAction(key)) {
        ShowActionMenu(key, TEchoKind::Link, link_text);
        return true;
    }
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::Link, link_text));
    Answer("b:" + key);
    context_->SetVariable(lxvar::kLastBtnCaption, TLUMXValue(link_text));
    DropChoices();
    const bool local = !context_->IsPlainAction(key);
    if (!Hides(lxvar::kHideLinkEcho) && !(local && Hides(lxvar::kHideLocalEcho)))
        Echo(link_text);
    RunQuest();
    return true;
}

bool TlxQuestHost::ChooseDecoratorAction(const std::string& key) {
    if (!LinksEnabled() || key.empty())
        return false;
    NoteAnswer(TlxAnswer::OfKey(TlxAnswer::Decorator, key));
    if (context_->IsMenuAction(key)) {
        ShowActionMenu(key, TEchoKind::Decorator, std::string());
        return true;
    }
    // A decorator has no caption, so nothing is echoed and the variable with the last caption
    // keeps its value.
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::Decorator, {}));
    Answer("b:" + key);
    DropChoices();
    RunQuest();
    return true;
}

std::vector<TlxChoice> TlxQuestHost::DecoratorChoices() {
    std::vector<TlxChoice> out;
    auto* player = dynamic_cast<TlxContext*>(context_.get());
    if (!player || !LinksEnabled())
        return out;
    TlxDecoratorList& list = player->Decorators();
    const TlxBaseDecorator* cursor = player->CursorDecorator();
    // Goes from the last decorator to the first, so the choices come out in the reverse of the
    // list's order.
    for (int i = list.Count() - 1; i >= 0; --i) {
        TlxBaseDecorator& decorator = list.Decorator(i);
        IlxActionSource* source = decorator.GetActionSource();
        // Leaves out what the player could not choose: the cursor, hidden or dead decorators, and
        // those whose action source is missing, inactive or disabled.
        if (&decorator == cursor || !decorator.Visible() || decorator.Dead() || !source ||
            !source->IsActive() || !source->IsEnabled())
            continue;
        if (auto* holder = dynamic_cast<IlxTargetHolder*>(&decorator)) {
            const std::string& key = holder->GetTargetProcessor().ActionKey();
            if (!key.empty())
                out.push_back({list.Name(i), key});
        } else if (auto* text = dynamic_cast<TlxTextDecorator*>(&decorator)) {
            // Each link of a text, after the text's name.
            for (const TlxDecorLink& link : text->Links())
                if (!link.Key.empty())
                    out.push_back({list.Name(i) + ": " + link.Text, link.Key});
        }
    }
    return out;
}

bool TlxQuestHost::ChooseMenuEntry(const TlxMenuPath& path) {
    if (!ChoiceWait() || action_menu_.empty() || path.empty())
        return false;
    const TlxMenu* level = &action_menu_;
    const TlxMenuEntry* entry = nullptr;
    std::string echo = menu_owner_caption_;
    // Each index picks an entry one level deeper. With owner "Box", path {1, 0} may give the echo
    // "Box -> Tools -> Hammer". A path that goes on below a plain entry finds no level and is
    // refused.
    for (int index : path) {
        if (!level || index < 0 || index >= static_cast<int>(level->size()))
            return false;
        entry = &(*level)[static_cast<std::size_t>(index)];
        echo += std::string(kPathArrow) + entry->Caption;
        level = entry->IsSubmenu() ? &entry->Items : nullptr;
    }
    // A path may also stop too early, on a submenu, or end on an entry that is disabled or has no
    // key.
    if (entry->IsSubmenu() || !entry->Enabled || entry->Key.empty())
        return false;
    NoteAnswer(TlxAnswer::OfPath(TlxAnswer::MenuEntry, path));
    // Copied because DropActionMenu below destroys the entries that `entry` points into.
    const std::string key = entry->Key;
    const std::string caption = entry->Caption;
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::MenuEntry, echo));
    Answer("b:" + key);
    context_->SetVariable(lxvar::kLastBtnCaption, TLUMXValue(caption));
    DropChoices();
    DropActionMenu();
    // The kind stored when the menu was opened decides which variable can hide the echo; a menu
    // opened from a decorator has none.
    if (echo_kind_ != TEchoKind::Decorator &&
        !Hides(echo_kind_ == TEchoKind::Link ? lxvar::kHideLinkEcho : lxvar::kHideBtnEcho)) {
        const bool local = !context_->IsPlainAction(key);
        if (!(local && Hides(lxvar::kHideLocalEcho)))
            Echo(echo);
    }
    RunQuest();
    return true;
}

bool TlxQuestHost::ChooseInventoryEntry(const TlxMenuPath& path) {
    // Inventory paths have at most two steps, an entry of the menu and one inside its submenu.
    if (!ChoiceWait() || !inventory_enabled_ || path.empty() || path.size() > 2)
        return false;
    const TlxMenuEntry* entry = nullptr;
    std::string echo;
    const TlxMenu* level = &inventory_menu_;
    for (int index : path) {
        if (!level || index < 0 || index >= static_cast<int>(level->size()))
            return false;
        entry = &(*level)[static_cast<std::size_t>(index)];
        echo = echo.empty() ? entry->Caption : echo + std::string(kPathArrow) + entry->Caption;
        level = entry->IsSubmenu() ? &entry->Items : nullptr;
    }
    // A negative label index marks an entry that has no action behind it.
    if (entry->IsSubmenu() || !entry->Enabled || entry->LabelIndex < 0)
        return false;
    NoteAnswer(TlxAnswer::OfPath(TlxAnswer::InventoryEntry, path));
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::InventoryEntry, echo));
    Answer("i:" + std::to_string(entry->LabelIndex));
    DropChoices();
    DropActionMenu();
    if (!Hides(lxvar::kHideInvEcho))
        Echo(echo);
    RunQuest();
    return true;
}

bool TlxQuestHost::SubmitInput(const std::string& text) {
    // An empty text is accepted too; only the kind of wait is tested.
    if (!context_ || wait_.Kind != TlxWaitKind::Input)
        return false;
    NoteAnswer(TlxAnswer::OfText(TlxAnswer::Input, text));
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::Input, text));
    Answer(text);
    RunQuest();
    return true;
}

bool TlxQuestHost::PressKey(int code, bool is_syskey) {
    if (!context_ || wait_.Kind != TlxWaitKind::AnyKey)
        return false;
    TlxAnswer key = TlxAnswer::Of(TlxAnswer::KeyPress, code);
    key.SysKey = is_syskey;
    NoteAnswer(key);
    context_->SetVariable(lxvar::kIsSyskey, TLUMXValue(is_syskey ? 1 : 0));
    // Code 0 updates the system key variable but does not answer, so the wait goes on although the
    // call succeeds.
    if (code == 0)
        return true;
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::KeyPress, std::to_string(code)));
    Answer(std::to_string(code));
    RunQuest();
    return true;
}

bool TlxQuestHost::PressMouseButton(int button) {
    if (!context_ || wait_.Kind != TlxWaitKind::AnyKey || button < 0 || button > 2)
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::MouseButton, button));
    KeepAnswer(TlxAnswer::OfShown(TlxAnswer::MouseButton, std::to_string(256 + button)));
    // Mouse buttons 0 to 2 answer "256" to "258", numbers above the one-byte key codes.
    Answer(std::to_string(256 + button));
    RunQuest();
    return true;
}

bool TlxQuestHost::TimerElapsed() {
    if (!context_)
        return false;
    // A key wait without a time is not ended by a timer, while a pause is ended whatever its time.
    // The key wait answers "0", which PressKey itself does not send, so the two can be told apart.
    if (wait_.Kind == TlxWaitKind::AnyKey && wait_.TimeMs > 0) {
        Answer("0");
    } else if (wait_.Kind == TlxWaitKind::Pause) {
        Answer(std::string());
    } else {
        return false;
    }
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Timer));
    KeepAnswer(TlxAnswer::Of(TlxAnswer::Timer));
    RunQuest();
    return true;
}

bool TlxQuestHost::ChooseSlot(int slot) {
    if (!context_ || slot_mode_ == TSlotMode::None)
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Slot, slot));
    const TSlotMode mode = slot_mode_;
    // Reset before the quest runs on, since that run may open a new list whose mode must not be
    // wiped afterwards.
    slot_mode_ = TSlotMode::None;
    if (mode == TSlotMode::Save) {
        // Slot 0 or a number out of range answers with an empty file name, and the quest runs on
        // with that.
        Answer(slot > 0 && slot < kSlotCount ? store_.WriteFileName(slot) : std::string());
        RunQuest();
        return true;
    }
    if (slot >= 0 && slot < TlxSaveStore::kAllSlots) {
        const TInnerAnswer inner(inner_answer_);
        return LoadGame(slot);
    }
    // An invalid slot such as -1 closes the list without loading. The quest's own LOAD then runs
    // on, while a list the player opened gives way to the wait before it.
    if (context_->State() == rsLoad)
        RunQuest();
    else
        ResumeWait();
    return true;
}

// --- Saving and loading ----------------------------------------------------------

bool TlxQuestHost::SaveGame(int slot) {
    if (!context_ || slot < 0 || slot >= kSlotCount)
        return false;
    // Saving is allowed only while the quest waits for a choice, input, a key or a pause; with a
    // slot list open or the quest ended it is refused.
    if (wait_.Kind == TlxWaitKind::None || wait_.Kind == TlxWaitKind::Quit ||
        wait_.Kind == TlxWaitKind::SaveSlot || wait_.Kind == TlxWaitKind::LoadSlot)
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Save, slot));
    std::string reason;
    // A failure to make the folder is not reported here; the caller learns only whether SaveToFile
    // succeeded.
    store_.MakeFolder(reason);
    return context_->SaveToFile(store_.WriteFileName(slot), std::string(),
                                TlxSaveStore::DefaultCaption(slot));
}

void TlxQuestHost::OpenLoadMenu() {
    if (!context_)
        return;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::LoadMenu));
    // With a slot list already open, the remembered wait is kept; otherwise cancelling would lead
    // back to the list itself.
    if (wait_.Kind != TlxWaitKind::LoadSlot && wait_.Kind != TlxWaitKind::SaveSlot)
        resume_wait_ = wait_;
    if (store_.OnlyAutoSaveExists()) {
        const TInnerAnswer inner(inner_answer_);
        LoadGame(0);
        return;
    }
    OpenSlotList(TSlotMode::Load);
}

bool TlxQuestHost::LoadGame(int slot) {
    if (!context_)
        return false;
    NoteAnswer(TlxAnswer::Of(TlxAnswer::Load, slot));
    // The wait is noted before the attempt, so a failed load can return to it. An open load list
    // has already noted the right one.
    if (wait_.Kind != TlxWaitKind::LoadSlot)
        resume_wait_ = wait_;
    slot_mode_ = TSlotMode::None;
    if (!LoadSave(slot)) {
        ResumeAfterFailedLoad();
        return false;
    }
    // A loaded game has no later points.
    timeline_.ClearRedo();
    RunQuest();
    return true;
}

bool TlxQuestHost::LoadSave(int slot) {
    // Only fills the context and shows errors; the wait is left to the caller, which either runs
    // the quest or resumes. The range is wider than for SaveGame, up to kAllSlots.
    if (!context_ || slot < 0 || slot >= TlxSaveStore::kAllSlots)
        return false;
    try {
        context_->LoadFromFile(store_.SlotFileName(slot), debug_);
    } catch (const ELUMXStatementLimit&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    return true;
}

void TlxQuestHost::ResumeAfterFailedLoad() {
    // Whatever wait is resumed, choices are built afresh below where they are needed.
    DropChoices();
    if (context_->State() == rsLoad) {
        // The quest's LOAD shows the choices it had; any of them resumes it.
        ActivateActionSources();
        ShowChoices();
        SetWait({TlxWaitKind::Choice, 0});
        return;
    }
    ResumeWait();
}

void TlxQuestHost::ResumeWait() {
    if (context_->State() == rsSave) {
        // The quest's own SAVE still waits for its slot.
        OpenSlotList(TSlotMode::Save);
        return;
    }
    // A failed load may have put back the decorators, inactive.
    ActivateActionSources();
    // ResumeAfterFailedLoad has dropped the choices, so the two waits that offer them need them
    // built again before the wait is announced.
    if (resume_wait_.Kind == TlxWaitKind::Choice || resume_wait_.Kind == TlxWaitKind::Pause)
        RebuildChoices();
    TlxWait wait = resume_wait_;
    // Marks the wait as one taken up again, so a listener can tell it from a new one.
    wait.Resumed = true;
    SetWait(wait);
}

std::vector<TlxSlotInfo> TlxQuestHost::Slots() const {
    std::vector<TlxSlotInfo> slots(TlxSaveStore::kAllSlots);
    for (int i = 0; i < TlxSaveStore::kAllSlots; ++i) {
        TlxSlotInfo& info = slots[static_cast<std::size_t>(i)];
        info.FileName = store_.SlotFileName(i);
        // A save whose details cannot be read is listed as absent, so one damaged file does not
        // cost the player the whole list.
        try {
            info.Exists = store_.SlotInfo(i, info.Caption, info.SavedAt);
        } catch (const std::exception&) {
            info.Exists = false;
        }
    }
    return slots;
}

} // namespace lumbrix
