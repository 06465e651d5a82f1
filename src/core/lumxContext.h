#pragma once
// The state of one running quest: variables, inventory, buttons and the
// actions behind them, the menu being built, the interpreter's call stack,
// the run state with the arguments of the waiting operator, and the host's
// answer. Its virtual operations are the points where the player's own
// context adds system variables, text output, music and sound.

#include "core/lumxActions.h"
#include "core/lumxCode.h"
#include "core/lumxOperators.h"
#include "core/lumxValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumbrix {

class TmoxFiler;

// What the interpreter waits for.
enum TLUMXRunState : std::uint8_t {
    rsRunning = 0,
    rsWaiting = 1,    // a choice
    rsInput = 2,      // a line of text for the variable OpArg(1)
    rsAnyKey = 3,     // a key for the variable OpArg(1) (may be empty), time limit OpArg(2)
    rsQuit = 4,       // the quest has ended
    rsPause = 5,      // OpArg(1) milliseconds to elapse; buttons stay usable
    rsSave = 6,       // a save: location OpArg(1), caption OpArg(2), slot OpArg(3)
    rsLoad = 7,       // the player may load a save
    rsNotStarted = 8, // nothing has run yet
};

struct TLUMXInventoryItem {
    std::string Name;
    double Count = 0;
};

struct TLUMXVariable {
    std::string Name; // as first assigned
    TLUMXValue Value;
};

// Variables by name in any letter case, hashed by their upper-case names.
class TLUMXVariableTable {
public:
    TLUMXVariableTable();
    TLUMXVariableTable(const TLUMXVariableTable& other);
    TLUMXVariableTable(TLUMXVariableTable&& other) noexcept;
    TLUMXVariableTable& operator=(const TLUMXVariableTable& other);
    TLUMXVariableTable& operator=(TLUMXVariableTable&& other) noexcept;
    ~TLUMXVariableTable() = default;

    const TLUMXValue* Find(std::string_view name) const;
    TLUMXValue* Find(std::string_view name);
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Stores the value; a new name is added with this spelling.
    void Set(std::string_view name, const TLUMXValue& value);
    bool Erase(std::string_view name);
    void Clear();
    std::size_t Size() const { return entries_.size(); }
    // The table order of save files: by upper-case name, which is the order
    // of cp1251::LessNoCase.
    std::vector<const TLUMXVariable*> Sorted() const;

    // Stamps unique in the process, for the places TLUMXVarRef keeps: a value
    // found while SlotsStamp is unchanged is still where it was (stored
    // values never move while they exist), and a name missing while
    // NamesStamp is unchanged is still missing.
    std::uint64_t SlotsStamp() const { return slots_stamp_; }
    std::uint64_t NamesStamp() const { return names_stamp_; }

private:
    // Keys are the upper-case names; lookups fold the letters on the fly, so
    // that finding a name builds no string.
    struct TFoldHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct TFoldEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    void Restamp();

    std::unordered_map<std::string, TLUMXVariable, TFoldHash, TFoldEqual> entries_;
    std::uint64_t slots_stamp_;
    std::uint64_t names_stamp_;
};

// A variable name that a statement or an expression reads or writes again
// and again. It remembers, for the context that used it last, whether the
// name is a system variable and where its stored value was found, so that a
// loop does not classify and hash the name at every turn. Any context may
// use any reference: what it remembers is checked against stamps first.
class TLUMXVarRef {
public:
    TLUMXVarRef() = default;
    explicit TLUMXVarRef(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

private:
    friend class TLUMXContext;

    std::string name_;
    std::uint64_t classified_for_ = 0; // the stamp of the context that classified it
    bool system_ = false;
    bool watched_ = false;
    TLUMXValue* value_ = nullptr; // valid while the table's SlotsStamp is value_stamp_
    std::uint64_t value_stamp_ = 0;
    std::uint64_t missing_stamp_ = 0; // the table's NamesStamp when the name was missing
};

class TLUMXContext {
public:
    // The code must outlive the context. The base reset runs here; a derived
    // context whose Reset or InitSystemVariables adds to the base calls
    // Reset() again at the end of its own constructor, since a constructor
    // cannot reach the overrides.
    explicit TLUMXContext(const TLUMXCode& code);
    virtual ~TLUMXContext();

    TLUMXContext(const TLUMXContext&) = delete;
    TLUMXContext& operator=(const TLUMXContext&) = delete;

    const TLUMXCode& Code() const { return *code_; }

    // --- Variables ---------------------------------------------------------

    // A system variable, else the stored value, else the number 0.
    TLUMXValue GetVariable(std::string_view name);
    // A system variable takes the write itself; otherwise the value is stored
    // and VariableChanged follows.
    void SetVariable(std::string_view name, const TLUMXValue& value);
    bool IsKnownVariable(std::string_view name);
    // GetVariable for a known variable (IsKnownVariable), none otherwise.
    std::optional<TLUMXValue> KnownVariable(std::string_view name);
    bool DeleteVariable(std::string_view name);
    // The same through a reference, faster when it is used again.
    TLUMXValue GetVariable(TLUMXVarRef& ref);
    void SetVariable(TLUMXVarRef& ref, const TLUMXValue& value);
    std::optional<TLUMXValue> KnownVariable(TLUMXVarRef& ref);
    // The name is in the table of stored variables (system or not).
    bool HasStoredVariable(TLUMXVarRef& ref);
    // The stored value of a name that is no system variable; null for a
    // system variable and for a name not stored.
    const TLUMXValue* PlainVariable(TLUMXVarRef& ref) {
        return IsSystem(ref) ? nullptr : StoredValue(ref);
    }
    // Removes every stored variable, then InitSystemVariables.
    void ClearVariables();
    const TLUMXVariableTable& Variables() const { return variables_; }

    // Writes a number with NumberFormat, or in exponent form ("##.E-") beyond
    // ±10^10.
    std::string FormatNumber(double x) const;
    const std::string& NumberFormat() const { return number_format_; }
    // Adds 1 to the location's "count_" variable.
    void IncVisitCount(int label_index);

    // --- Inventory (in the order items were added; names in any case) -------

    // Adds `delta`; an absent item is added only for a positive delta, and an
    // item whose count falls to 0 or less is removed.
    void ChangeInventory(std::string_view item, double delta);
    void RemoveItem(std::string_view item);
    void ClearInventory();
    // The "idisp_" text of the item or its name, with " (count)" unless the
    // count is exactly 1.
    std::string InventoryCaption(int index);
    const std::vector<TLUMXInventoryItem>& Inventory() const { return inventory_; }
    const TLUMXInventoryItem* FindItem(std::string_view item) const;

    // --- Pseudo-random numbers ("rnd") -------------------------------------

    // Seeded from the system at construction; a fixed seed repeats a run.
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }
    // From 0 up to, not including, 1.
    double Random();
    // From 1 to `bound`, both included; `bound` must be at least 1.
    std::uint32_t RandomInt(std::uint32_t bound);
    // The generator's whole state as text, and back: the numbers after a
    // restored state are the numbers that followed the saved one. False
    // (nothing changed) for a text that is no such state.
    std::string RandomState() const;
    bool SetRandomState(const std::string& state);

    // --- Clock ("time") ----------------------------------------------------

    using TTickSource = std::function<std::uint32_t()>;
    // Milliseconds of a monotonic clock, wrapping at 2^32; tests may inject
    // their own.
    void SetTickSource(TTickSource source) { tick_source_ = std::move(source); }
    std::uint32_t TickCount() const { return tick_source_(); }

    // --- Buttons and actions -------------------------------------------------

    // Adds a choice (or, while a menu is built, a menu entry) leading to the
    // label `target`. A missing label gives a phantom with an empty key,
    // unless "hide_phantoms" is set outside a menu: then nothing is added.
    void AddButton(std::string_view target, const std::vector<std::string>& params,
                   std::uint8_t kind, std::string caption);
    // Adds a choice (or menu entry) for an action that was made already, such
    // as the code of a dialect's button.
    void AddActionButton(const TLUMXActionPtr& action, std::string caption);
    // Registers the action under its key in MenuActions while a menu is
    // built, else in `table`, else in Actions. A key already present keeps its
    // first action. Returns the key.
    std::string AddAction(const TLUMXActionPtr& action, TLUMXActionTable* table = nullptr);
    // Plain and code actions move the player (ExecuteAction); "!" and "%"
    // actions jump (or, during a pause, call) without the move's side
    // effects; a menu of actions adds its entries while a menu is built.
    // False when there is no action or its label is not in the code.
    bool PerformAction(TLUMXActionPtr action);
    // True when no action has the key or it is plain (or code, which moves
    // the player as a plain choice does).
    bool IsPlainAction(std::string_view key);
    // True when an action with the key exists and opens a menu: akMenu or
    // akActionList.
    bool IsMenuAction(std::string_view key);

    std::vector<TLUMXButton>& Buttons() { return buttons_; }
    std::vector<TLUMXButton>& MenuButtons() { return menu_buttons_; }
    TLUMXActionTable& Actions() { return actions_; }
    TLUMXActionTable& MenuActions() { return menu_actions_; }

    // --- Call stack --------------------------------------------------------

    TLUMXExecutionPoint& CurrentPoint() { return *current_; }
    // The real call stack while a menu is built; none otherwise.
    const TLUMXExecutionPoint* SavedPoint() const { return saved_.get(); }

    // Drops the current line and continues at `line`.
    void GotoLine(int line);
    void GotoLabel(int label_index);
    // Pushes a frame that returns to the current one. Raises ELUMXRunTimeError
    // beyond kMaxCallDepth frames.
    void CallLine(int line);
    void CallLabel(int label_index);
    // Pops the current frame; without a caller this is a programming error
    // (std::logic_error).
    void ReturnFromProc();
    // Drops every caller; the current frame stays.
    void ForgetProcs();
    // Drops every caller and the current line.
    void ResetExecution();

    static constexpr int kMaxCallDepth = 100000;

    // --- Menu building -------------------------------------------------------

    // Sets the call stack and state aside and starts a fresh frame; menu
    // entries then go to MenuButtons and MenuActions. Misuse (nested begin,
    // end without begin) throws std::logic_error.
    void BeginMenuBuild(bool keep_menu_actions);
    void EndMenuBuild();
    bool BuildingMenu() const { return building_menu_; }

    // --- Run state and the host's answer -------------------------------------

    TLUMXRunState State() const { return state_; }
    void SetState(TLUMXRunState state) { state_ = state; }
    TLUMXRunState SavedState() const { return saved_state_; }
    // Arguments 1 to 3 of the operator that stopped the run.
    std::string& OpArg(int n);
    const std::string& OpArg(int n) const;
    void ClearOpArgs();
    const std::string& Answer() const { return answer_; }
    void SetAnswer(std::string answer) { answer_ = std::move(answer); }

    // --- Save files ----------------------------------------------------------
    // File names are cp1251 text, as quests and the host give them; they are
    // turned into UTF-8 paths on disk. Loading raises ELUMXRunTimeError for
    // every fault ("Файл сохранения испорчен" for damage, including a file
    // that ends early; "Файл сохранения от другой версии игры" for another
    // code digest; a file that cannot be opened) and then leaves the context
    // exactly as it was before the call.

    // Writes the file through a temporary file beside it, which replaces the
    // old file only once complete. Sets "save_success" to 1 or 0 and returns
    // the same; failures never propagate. The file itself holds
    // "save_success" 1, so that a quest that checks it after loading finds
    // the save it made.
    bool SaveToFile(const std::string& file_name, const std::string& location,
                    const std::string& caption);
    // Called with the file's name after every save file written.
    using TSavedHook = std::function<void(const std::string& file_name)>;
    void SetSavedHook(TSavedHook hook) { saved_hook_ = std::move(hook); }
    // The whole save: tag, caption, the current local time, code digest,
    // location and SaveToFiler. Stream failures raise EmoxStreamError.
    void SaveToStream(std::ostream& stream, const std::string& location,
                      const std::string& caption);
    void LoadFromFile(const std::string& file_name, bool ignore_version);
    // Unless `ignore_version`, the file must come from this quest code. A
    // save with a location restarts that location with the saved variables
    // and inventory; without, the saved position resumes exactly. Without
    // `keep_for_failure` the player's own state (decorators, text) is not
    // kept aside first, which saves the time of writing it, and a failure
    // leaves it as far as it was read: for states the caller made itself and
    // can load again.
    void LoadFromStream(std::istream& stream, bool ignore_version, bool keep_for_failure = true);
    // The same from bytes in memory.
    void LoadFromBytes(std::string_view bytes, bool ignore_version, bool keep_for_failure = true);
    // What SaveToFiler wrote, without a save file's header, as a save without
    // location loads; not kept for failure (see above).
    void LoadState(std::string_view state);
    // Caption and time of a save file (days since 30 December 1899, local
    // time). False, with an empty caption and 0, when the file is missing or
    // is not a save file; a file too short for its header raises
    // ELUMXRunTimeError.
    static bool ReadSaveHeader(const std::string& file_name, std::string& caption,
                               double& saved_at);

    // --- Extension points, in slot order -------------------------------------

    // The move to a location chosen by the player: visit count, jump,
    // previous_loc and current_loc, the "common" location as a procedure.
    // A code action instead runs its code in place of the current line; the
    // run waits when the code ends without a jump. Buttons and all action
    // tables are emptied afterwards, also on failure.
    virtual bool ExecuteAction(TLUMXActionPtr action);
    // Reads back what SaveToFiler wrote. A derived context reads the base
    // state first and then its own. Damage raises ELUMXRunTimeError or
    // EmoxStreamError; the caller (LoadFromStream) restores the old state.
    virtual void LoadFromFiler(TmoxFiler& filer);
    // Variables, inventory, call stack, actions and buttons; a derived
    // context calls this first and then appends its own data.
    virtual void SaveToFiler(TmoxFiler& filer);
    // System variables are the names IsSystemVariable gives true for, which
    // depends on the name alone; GetSystemVariable and SetSystemVariable take
    // no other names.
    // "inv_<item>" (the count or 0) and "time"; nothing for other names.
    virtual std::optional<TLUMXValue> GetSystemVariable(std::string_view name);
    // fp_prec, tokens_delim, pi, inventory_enabled.
    virtual void InitSystemVariables();
    // "inv_" and "count_" names and "time".
    virtual bool IsSystemVariable(std::string_view name);
    // Actions, then MenuActions.
    virtual TLUMXActionPtr FindAction(std::string_view key);
    // Rebuilds NumberFormat when fp_prec changes.
    virtual void VariableChanged(std::string_view name, const TLUMXValue& value);
    // True for every name VariableChanged acts on, by the name alone; a
    // context that adds to VariableChanged adds here too. Writes through a
    // TLUMXVarRef call VariableChanged only for these names.
    virtual bool WatchesVariable(std::string_view name);
    // Takes writes of "inv_<item>" (sets the count, keeps the item at 0) and
    // of "time" (ignored).
    virtual bool SetSystemVariable(std::string_view name, const TLUMXValue& value);
    virtual void ClearButtons();
    virtual void ClearText() {}
    virtual void PlayMusic(const std::string& /*file*/, int /*fade_ms*/) {}
    virtual void StopMusic(int /*fade_ms*/) {}
    // Appends text to the output.
    virtual void OutText(const std::string& text) = 0;
    // Back to the state before the first run: no variables but the system
    // ones, no inventory, buttons or actions, one frame at line 0,
    // rsNotStarted.
    virtual void Reset();
    virtual void PlaySound(const std::string& /*file*/, int /*volume*/, bool /*loop*/) {}
    // An empty name stops every sound.
    virtual void StopSound(const std::string& /*file*/) {}
    // The built-in procedures; the result goes to "_result". False when the
    // name is not built in or too few parameters are given.
    virtual bool CallSystemProc(std::string_view name, const std::vector<TLUMXValue>& params);
    // "html true|false": HTML markup of printed text on or off, where the
    // output knows markup; nothing by default.
    virtual void SetMarkupEnabled(bool /*enabled*/) {}

private:
    struct TSavedState;

    // LoadFromStream's work, on a filer over the save.
    void LoadSave(TmoxFiler& filer, bool ignore_version, bool keep_for_failure,
                  bool with_header = true);

    bool IsLabel(int label_index) const;
    bool IsSystem(TLUMXVarRef& ref) {
        if (ref.classified_for_ != stamp_)
            Classify(ref);
        return ref.system_;
    }
    void Classify(TLUMXVarRef& ref);
    TLUMXValue* StoredValue(TLUMXVarRef& ref) {
        if (ref.value_stamp_ == variables_.SlotsStamp() && ref.value_)
            return ref.value_;
        return FindStoredValue(ref);
    }
    TLUMXValue* FindStoredValue(TLUMXVarRef& ref);
    void ClearActionTables();
    bool RunCode(const TLUMXActionPtr& action);
    bool AddListedEntries(const TLUMXActionPtr& action);
    std::string CommonLocationName();

    const TLUMXCode* code_;
    TLUMXActionTable actions_;
    TLUMXActionTable menu_actions_;
    std::vector<TLUMXButton> buttons_;
    std::vector<TLUMXInventoryItem> inventory_;
    std::string number_format_ = "0.##";
    std::unique_ptr<TLUMXExecutionPoint> current_;
    std::unique_ptr<TLUMXExecutionPoint> saved_;
    // A frame a procedure returned from, without chain or caller, for the
    // next call.
    std::unique_ptr<TLUMXExecutionPoint> spare_frame_;
    TLUMXRunState state_ = rsNotStarted;
    TLUMXRunState saved_state_ = rsNotStarted;
    bool building_menu_ = false;
    std::vector<TLUMXButton> menu_buttons_;
    std::array<std::string, 3> op_args_;
    std::string answer_;
    TLUMXVariableTable variables_;
    std::uint64_t stamp_; // unique in the process, for TLUMXVarRef
    std::mt19937 random_;
    TTickSource tick_source_;
    TSavedHook saved_hook_;
};

} // namespace lumbrix
