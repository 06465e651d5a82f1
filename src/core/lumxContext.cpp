/*
 * Carries a quest from one state to the next. GetVariable and SetVariable first ask the virtual
 * system-variable methods and then fall back to a table blind to letter case, whose stamps tell a
 * TLUMXVarRef whether its earlier search still holds. Choices become buttons whose keys lead to
 * actions; performing an action moves the current frame, and a player's move also counts the
 * visit, updates the location variables and empties the action tables. Calls link frames through
 * Caller, and one finished frame is kept for reuse. Between BeginMenuBuild and EndMenuBuild, new
 * buttons and actions go to the menu's own lists and a temporary frame does the running.
 */
#include "core/lumxContext.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxSplitter.h"
#include "core/lumxStamp.h"
#include "core/lumxSystemProcs.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr std::string_view kInvPrefix = "inv_";
constexpr std::string_view kCountPrefix = "count_";

// The cast keeps the low 32 bits of the millisecond count, so the reading starts again from 0
// about every 49.7 days.
std::uint32_t SteadyTicks() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::uint32_t SystemSeed() {
    std::random_device device;
    return device();
}

} // namespace

// --- Variable table ----------------------------------------------------------

namespace {

// The upper-case form of every byte, taken once from cp1251::ToUpper.
const std::array<unsigned char, 256>& FoldTable() {
    // Built on the first call. The index must be the byte as an unsigned char: a plain char may be
    // negative for letters above 127.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (std::size_t i = 0; i < upper.size(); ++i)
            upper[i] = static_cast<unsigned char>(cp1251::ToUpper(static_cast<char>(i)));
        return upper;
    }();
    return table;
}

} // namespace

// Folding while hashing gives "gold", "Gold" and the stored key "GOLD" one hash. TFoldEqual must
// fold with the same table, or names it calls equal could hash apart and never be found.
std::size_t TLUMXVariableTable::TFoldHash::operator()(std::string_view name) const {
    // FNV-1a over the upper-case letters.
    const auto& upper = FoldTable();
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= upper[static_cast<unsigned char>(c)];
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TLUMXVariableTable::TFoldEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    const auto& upper = FoldTable();
    // Identical bytes pass without the table, which is consulted only where the two spellings
    // differ.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] &&
            upper[static_cast<unsigned char>(a[i])] != upper[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

TLUMXVariableTable::TLUMXVariableTable() {
    Restamp();
}

TLUMXVariableTable::TLUMXVariableTable(const TLUMXVariableTable& other) : entries_(other.entries_) {
    Restamp();
}

TLUMXVariableTable::TLUMXVariableTable(TLUMXVariableTable&& other) noexcept
    : entries_(std::move(other.entries_)) {
    // The moved nodes keep their addresses but now belong to this table. Fresh stamps here, and
    // the new slots stamp that Clear gives `other`, force references that cached a pointer through
    // `other` to search again.
    Restamp();
    other.Clear();
}

// Assignment replaces both the nodes and the set of names, so neither a cached pointer nor a
// cached miss may outlive it; hence both stamps change.
TLUMXVariableTable& TLUMXVariableTable::operator=(const TLUMXVariableTable& other) {
    entries_ = other.entries_;
    Restamp();
    return *this;
}

TLUMXVariableTable& TLUMXVariableTable::operator=(TLUMXVariableTable&& other) noexcept {
    entries_ = std::move(other.entries_);
    Restamp();
    other.Clear();
    return *this;
}

// For a change of the whole contents. Smaller changes renew one stamp: Set the names stamp for a
// new name, Erase and Clear the slots stamp.
void TLUMXVariableTable::Restamp() {
    slots_stamp_ = NextUniqueStamp();
    names_stamp_ = NextUniqueStamp();
}

const TLUMXValue* TLUMXVariableTable::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() ? &it->second.Value : nullptr;
}

TLUMXValue* TLUMXVariableTable::Find(std::string_view name) {
    auto it = entries_.find(name);
    return it != entries_.end() ? &it->second.Value : nullptr;
}

// Set("Gold", 5) and then Set("GOLD", 7) leave one entry with key "GOLD", Name "Gold" and value 7.
// Only a new name renews names_stamp_, which ends cached misses; slots_stamp_ stays, because an
// insertion, even with a rehash, does not move existing nodes.
void TLUMXVariableTable::Set(std::string_view name, const TLUMXValue& value) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.try_emplace(cp1251::Upper(name)).first;
        it->second.Name = name;
        names_stamp_ = NextUniqueStamp();
    }
    it->second.Value = value;
}

bool TLUMXVariableTable::Erase(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    // Cached pointers may now dangle, so they must expire. Cached misses stay true, since removing
    // a name cannot make another one appear, and names_stamp_ is left alone.
    slots_stamp_ = NextUniqueStamp();
    return true;
}

void TLUMXVariableTable::Clear() {
    entries_.clear();
    slots_stamp_ = NextUniqueStamp();
}

std::vector<const TLUMXVariable*> TLUMXVariableTable::Sorted() const {
    std::vector<std::pair<std::string_view, const TLUMXVariable*>> keyed;
    keyed.reserve(entries_.size());
    for (const auto& [key, variable] : entries_)
        keyed.emplace_back(key, &variable);
    // Keys are unique, so the comparison is settled by the name and never reaches the pointers.
    // The views and the returned pointers refer into the table and hold only while the entries
    // exist.
    std::sort(keyed.begin(), keyed.end());
    std::vector<const TLUMXVariable*> out;
    out.reserve(keyed.size());
    for (const auto& entry : keyed)
        out.push_back(entry.second);
    return out;
}

// --- Context -----------------------------------------------------------------

TLUMXContext::TLUMXContext(const TLUMXCode& code)
    : code_(&code), current_(std::make_unique<TLUMXExecutionPoint>()), stamp_(NextUniqueStamp()),
      random_(SystemSeed()), tick_source_(SteadyTicks) {
    TLUMXContext::Reset();
}

TLUMXContext::~TLUMXContext() = default;

// --- Variables ---------------------------------------------------------------

TLUMXValue TLUMXContext::GetVariable(std::string_view name) {
    // A "count_" name is a system name by IsSystemVariable, yet the base GetSystemVariable returns
    // nothing for it, so its value comes from the table below.
    if (auto system = GetSystemVariable(name))
        return std::move(*system);
    const TLUMXValue* stored = variables_.Find(name);
    return stored ? *stored : TLUMXValue(0.0);
}

void TLUMXContext::SetVariable(std::string_view name, const TLUMXValue& value) {
    if (SetSystemVariable(name, value))
        return;
    // The value is stored before the notification, so a VariableChanged override that reads the
    // variable sees the new value.
    variables_.Set(name, value);
    VariableChanged(name, value);
}

bool TLUMXContext::IsKnownVariable(std::string_view name) {
    return IsSystemVariable(name) || variables_.Contains(name);
}

std::optional<TLUMXValue> TLUMXContext::KnownVariable(std::string_view name) {
    // System names count as known even without a value behind them: "inv_" plus an item the player
    // lacks gives 0, not nullopt.
    if (IsSystemVariable(name))
        return GetVariable(name);
    // One search of the table serves both the test and the value.
    const TLUMXValue* stored = variables_.Find(name);
    if (!stored)
        return std::nullopt;
    // An override of GetSystemVariable that answers for this name still wins over the stored
    // value, as it does in GetVariable.
    if (auto system = GetSystemVariable(name))
        return system;
    return *stored;
}

// Works on the table alone: a "count_" variable is removed, but the item behind an "inv_" name
// stays in the inventory.
bool TLUMXContext::DeleteVariable(std::string_view name) {
    return variables_.Erase(name);
}

// Both answers come from virtual methods, so they hold for this context only. A reference used by
// two contexts in turn is classified again at each switch.
void TLUMXContext::Classify(TLUMXVarRef& ref) {
    ref.system_ = IsSystemVariable(ref.name_);
    ref.watched_ = WatchesVariable(ref.name_);
    ref.classified_for_ = stamp_;
}

// Reached when the cached pointer is absent or stale. A name already missed under the current
// names stamp returns at once without hashing; otherwise the search result, hit or miss, is
// remembered with the stamp that guards it.
TLUMXValue* TLUMXContext::FindStoredValue(TLUMXVarRef& ref) {
    if (ref.missing_stamp_ == variables_.NamesStamp())
        return nullptr;
    TLUMXValue* value = variables_.Find(ref.name_);
    if (value) {
        ref.value_ = value;
        ref.value_stamp_ = variables_.SlotsStamp();
    } else {
        ref.missing_stamp_ = variables_.NamesStamp();
    }
    return value;
}

TLUMXValue TLUMXContext::GetVariable(TLUMXVarRef& ref) {
    if (IsSystem(ref))
        return GetVariable(ref.name_);
    const TLUMXValue* stored = StoredValue(ref);
    return stored ? *stored : TLUMXValue(0.0);
}

void TLUMXContext::SetVariable(TLUMXVarRef& ref, const TLUMXValue& value) {
    if (IsSystem(ref)) {
        SetVariable(ref.name_, value);
        return;
    }
    // Writing in place keeps the entry's address and first spelling, so no stamp changes. A new
    // name goes through Set, and the next use of the reference finds and caches its address.
    if (TLUMXValue* stored = StoredValue(ref))
        *stored = value;
    else
        variables_.Set(ref.name_, value);
    if (ref.watched_)
        VariableChanged(ref.name_, value);
}

std::optional<TLUMXValue> TLUMXContext::KnownVariable(TLUMXVarRef& ref) {
    if (IsSystem(ref))
        return GetVariable(ref.name_);
    if (const TLUMXValue* stored = StoredValue(ref))
        return *stored;
    return std::nullopt;
}

bool TLUMXContext::HasStoredVariable(TLUMXVarRef& ref) {
    return StoredValue(ref) != nullptr;
}

// Setting fp_prec again in InitSystemVariables goes through VariableChanged, so number_format_
// returns to its initial precision together with the variables.
void TLUMXContext::ClearVariables() {
    variables_.Clear();
    InitSystemVariables();
}

std::string TLUMXContext::FormatNumber(double x) const {
    // Exactly 1e10 and -1e10 still use number_format_. NaN does too, because both comparisons are
    // false for it.
    if (x < -1e10 || x > 1e10)
        return FormatFloatPattern(x, "##.E-");
    return FormatFloatPattern(x, number_format_);
}

// A location never visited reads as 0, so its first visit stores 1. The write goes through
// SetVariable, so a context that handles "count_" names itself receives it.
void TLUMXContext::IncVisitCount(int label_index) {
    const std::string name = code_->CountVarName(label_index);
    SetVariable(name, TLUMXValue(GetVariable(name).AsNumber() + 1));
}

// --- Inventory ---------------------------------------------------------------

const TLUMXInventoryItem* TLUMXContext::FindItem(std::string_view item) const {
    // The first match wins. The pointer leads into the vector and holds only until an item is
    // added or removed.
    for (const auto& entry : inventory_)
        if (cp1251::EqualNoCase(entry.Name, item))
            return &entry;
    return nullptr;
}

void TLUMXContext::ChangeInventory(std::string_view item, double delta) {
    auto it = std::find_if(inventory_.begin(), inventory_.end(), [item](const auto& entry) {
        return cp1251::EqualNoCase(entry.Name, item);
    });
    if (it == inventory_.end()) {
        // Written as a negated test so that NaN is refused together with zero and negative
        // amounts.
        if (!(delta > 0))
            return;
        inventory_.push_back({std::string(item), 0});
        // push_back may move the whole vector, so the iterator is taken anew. The item starts at 0
        // and gets its amount from the common addition below.
        it = inventory_.end() - 1;
    }
    it->Count += delta;
    // With 3 in stock, a delta of -3 or -5 removes the item, so this method leaves no zero or
    // negative count behind, unlike a direct write to an "inv_" variable.
    if (it->Count <= 0)
        inventory_.erase(it);
}

void TLUMXContext::RemoveItem(std::string_view item) {
    std::erase_if(inventory_,
                  [item](const auto& entry) { return cp1251::EqualNoCase(entry.Name, item); });
}

void TLUMXContext::ClearInventory() {
    inventory_.clear();
}

std::string TLUMXContext::InventoryCaption(int index) {
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it as
    // for an index past the end. The item is a copy and stays valid whatever the virtual lookups
    // below do.
    const TLUMXInventoryItem item = inventory_.at(static_cast<std::size_t>(index));
    const std::string display = "idisp_" + item.Name;
    std::string caption = item.Name;
    if (IsKnownVariable(display)) {
        TLUMXValue text = GetVariable(display);
        // An empty display text is ignored and the item's own name stays.
        if (!text.AsText().empty())
            caption = text.AsText();
    }
    if (item.Count != 1)
        caption += " (" + FormatNumber(item.Count) + ")";
    return caption;
}

// --- Pseudo-random numbers ---------------------------------------------------

double TLUMXContext::Random() {
    // The generator gives 0 to 2^32 - 1, so the largest result is 1 - 2^-32. A double holds each
    // of these quotients exactly, so none rounds up to 1.
    return static_cast<double>(random_()) * 0x1p-32;
}

// The high half of the 64-bit product is a number from 0 to bound - 1. With bound 6, a draw of
// 2^31 gives 3 and returns 4, and the largest draw gives 5 and returns 6.
std::uint32_t TLUMXContext::RandomInt(std::uint32_t bound) {
    // Scaling keeps every value equally likely to within 2^-32.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(random_()) * bound) >> 32) + 1;
}

std::string TLUMXContext::RandomState() const {
    std::ostringstream out;
    out << random_;
    return out.str();
}

bool TLUMXContext::SetRandomState(const std::string& state) {
    std::istringstream in(state);
    // Parsed into a separate generator, so that a bad text cannot leave random_ half overwritten.
    std::mt19937 restored;
    in >> restored;
    // Tests fail() and not eof(): reading the last number of a good state may well reach the end
    // of the text.
    if (in.fail())
        return false;
    random_ = restored;
    return true;
}

// --- Buttons and actions -----------------------------------------------------

void TLUMXContext::AddButton(std::string_view target, const std::vector<std::string>& params,
                             std::uint8_t kind, std::string caption) {
    const int label = code_->LabelIndex(target);
    std::string key;
    if (label < 0) {
        // The menu test comes first, so phantoms in a menu are kept without reading
        // "hide_phantoms". A phantom's `params` and `kind` are dropped, since no action is made
        // for it.
        if (!building_menu_ && GetVariable("hide_phantoms").AsNumber() != 0)
            return;
    } else {
        // When an action with the same key is already registered, the new button shares that first
        // action.
        key = AddAction(std::make_shared<TLUMXActionData>(label, kind, params));
    }
    auto& list = building_menu_ ? menu_buttons_ : buttons_;
    list.push_back({std::move(caption), std::move(key)});
}

void TLUMXContext::AddActionButton(const TLUMXActionPtr& action, std::string caption) {
    std::string key = AddAction(action);
    auto& list = building_menu_ ? menu_buttons_ : buttons_;
    list.push_back({std::move(caption), std::move(key)});
}

std::string TLUMXContext::AddAction(const TLUMXActionPtr& action, TLUMXActionTable* table) {
    std::string key = ActionKey(*action);
    // A menu build outranks `table`: even a caller that names its own table gets the action into
    // menu_actions_.
    TLUMXActionTable& target = building_menu_ ? menu_actions_ : table ? *table : actions_;
    target.try_emplace(key, action);
    return key;
}

// The action is taken by value because a move empties the tables that may hold its other owners;
// this copy keeps it alive to the end.
bool TLUMXContext::PerformAction(TLUMXActionPtr action) {
    // Code and list actions make no use of a label, so they are handled before the label check
    // that would otherwise turn them away.
    if (action && action->Kind() == akCode)
        return ExecuteAction(std::move(action));
    if (action && action->Kind() == akActionList)
        return AddListedEntries(action);
    if (!action || !IsLabel(action->LabelIdx()))
        return false;
    if (action->Kind() == akPlain)
        return ExecuteAction(std::move(action));
    // During a pause the label runs as a procedure, so returning from it leads back to the paused
    // frame; a jump would lose that place.
    if (state_ == rsPause)
        CallLabel(action->LabelIdx());
    else
        GotoLabel(action->LabelIdx());
    return true;
}

bool TLUMXContext::IsPlainAction(std::string_view key) {
    TLUMXActionPtr action = FindAction(key);
    return !action || action->Kind() == akPlain || action->Kind() == akCode;
}

bool TLUMXContext::IsMenuAction(std::string_view key) {
    TLUMXActionPtr action = FindAction(key);
    return action && (action->Kind() == akMenu || action->Kind() == akActionList);
}

bool TLUMXContext::AddListedEntries(const TLUMXActionPtr& action) {
    const auto& params = action->Params();
    if (!building_menu_ || params.empty())
        return false;
    // The first parameter is a prefix and each later one is both label ending and caption: "go_",
    // "north", "south" give entries for "go_north" and "go_south" captioned "north" and "south". A
    // prefix alone adds nothing but still counts as success.
    for (std::size_t i = 1; i < params.size(); ++i)
        AddButton(params.front().Text + params[i].Text, {}, akPlain, params[i].Text);
    // The menu's location ends at once.
    GotoLine(code_->LineCount());
    return true;
}

bool TLUMXContext::RunCode(const TLUMXActionPtr& action) {
    // Returns before anything changes, so the buttons on offer stay usable.
    if (action->Params().empty())
        return false;
    std::shared_ptr<TLUMXOperator> chain;
    try {
        TlumxLexer lexer;
        chain = SplitStatements(action->Params().front().Text, lexer, code_->Dialect());
    } catch (...) {
        ClearActionTables();
        throw;
    }
    ClearActionTables();
    // Past the last line: when the code ends without a jump, the run waits.
    GotoLine(code_->LineCount());
    // Must follow GotoLine, which clears the chain of the current frame and would throw this code
    // away.
    if (chain)
        current_->SetChain(std::move(chain));
    return true;
}

bool TLUMXContext::IsLabel(int label_index) const {
    return label_index >= 0 && label_index < code_->LabelCount();
}

void TLUMXContext::ClearActionTables() {
    // Virtual, so a derived context can clear its own button state along with the base list.
    ClearButtons();
    actions_.clear();
    menu_actions_.clear();
    menu_buttons_.clear();
}

// --- Call stack --------------------------------------------------------------

void TLUMXContext::GotoLine(int line) {
    // Only the current frame changes: its unfinished operators go, while its callers stay and can
    // still be returned to.
    current_->ClearChain();
    current_->Line = line;
}

void TLUMXContext::GotoLabel(int label_index) {
    GotoLine(code_->LabelLine(label_index));
}

void TLUMXContext::CallLine(int line) {
    // Checked before anything moves, so the stack is intact when this throws. The bottom frame has
    // depth 0, and a call from depth 100000 is refused.
    if (current_->CallDepth >= kMaxCallDepth)
        throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность вызовов процедур"_cp));
    std::unique_ptr<TLUMXExecutionPoint> frame =
        spare_frame_ ? std::move(spare_frame_) : std::make_unique<TLUMXExecutionPoint>();
    frame->CallDepth = current_->CallDepth + 1;
    // The caller is put away before GotoLine runs, so GotoLine clears the new frame's chain and
    // the caller keeps its own line and remaining operators for the return.
    frame->Caller = std::move(current_);
    current_ = std::move(frame);
    GotoLine(line);
}

void TLUMXContext::CallLabel(int label_index) {
    CallLine(code_->LabelLine(label_index));
}

void TLUMXContext::ReturnFromProc() {
    if (!current_->Caller)
        throw std::logic_error(std::string("Неожиданная попытка вернуться из процедуры"_cp));
    std::unique_ptr<TLUMXExecutionPoint> done = std::move(current_);
    // Moving Caller out restores the old frame and also leaves the finished one without a link
    // into the stack, as a spare frame must be.
    current_ = std::move(done->Caller);
    // Kept for the next call: a loop of calls then allocates no frames.
    done->ClearChain();
    spare_frame_ = std::move(done);
}

void TLUMXContext::ForgetProcs() {
    current_->Caller.reset();
    // The limit in CallLine counts from here; with the old depth kept, dropped frames would still
    // use it up.
    current_->CallDepth = 0;
}

// Leaves Line as it is; Reset sets it to 0 itself.
void TLUMXContext::ResetExecution() {
    if (!current_) {
        current_ = std::make_unique<TLUMXExecutionPoint>();
        return;
    }
    ForgetProcs();
    current_->ClearChain();
}

// --- Menu building -----------------------------------------------------------

void TLUMXContext::BeginMenuBuild(bool keep_menu_actions) {
    if (building_menu_)
        throw std::logic_error("Menu build already started!");
    building_menu_ = true;
    // The fresh frame has depth 0 and no caller, so code run for the menu can neither return into
    // the real stack nor alter its position. state_ keeps its value until that code changes it.
    saved_ = std::move(current_);
    current_ = std::make_unique<TLUMXExecutionPoint>();
    saved_state_ = state_;
    menu_buttons_.clear();
    if (!keep_menu_actions)
        menu_actions_.clear();
}

void TLUMXContext::EndMenuBuild() {
    if (!building_menu_)
        throw std::logic_error("Menu build not started!");
    // Drops the temporary frame with any calls still open in it and undoes state changes made
    // during the build. The menu's buttons and actions remain for use.
    current_ = std::move(saved_);
    state_ = saved_state_;
    building_menu_ = false;
}

// --- Run state ---------------------------------------------------------------

std::string& TLUMXContext::OpArg(int n) {
    // Arguments count from 1, so 1 to 3 map to slots 0 to 2; 0 and 4 make at() throw
    // std::out_of_range.
    return op_args_.at(static_cast<std::size_t>(n - 1));
}

const std::string& TLUMXContext::OpArg(int n) const {
    return op_args_.at(static_cast<std::size_t>(n - 1));
}

void TLUMXContext::ClearOpArgs() {
    for (auto& arg : op_args_)
        arg.clear();
}

// --- Extension points --------------------------------------------------------

bool TLUMXContext::ExecuteAction(TLUMXActionPtr action) {
    if (action && action->Kind() == akCode)
        return RunCode(action);
    // A refused action returns before the tables are emptied, so the player's choices survive it.
    if (!action || !IsLabel(action->LabelIdx()))
        return false;
    const int label = action->LabelIdx();
    try {
        IncVisitCount(label);
        GotoLabel(label);
        // The old location must be copied before the next line overwrites it: a move from "hall"
        // to "yard" leaves previous_loc "hall" and current_loc "yard".
        SetVariable("previous_loc", GetVariable("current_loc"));
        SetVariable("current_loc", TLUMXValue(code_->LabelName(label)));
        const int common_label = code_->LabelIndex(CommonLocationName());
        // Called after the jump, so the common location runs first and its return leads to the
        // start of the chosen one. It can already read the new current_loc.
        if (common_label >= 0)
            CallLabel(common_label);
    } catch (...) {
        ClearActionTables();
        throw;
    }
    ClearActionTables();
    return true;
}

std::string TLUMXContext::CommonLocationName() {
    const TLUMXValue common = GetVariable("common");
    // Text counts only in a dialect with named common locations; elsewhere, or when it is empty,
    // the numeric value decides.
    if (code_->Dialect().NamedCommon() && common.IsString() && !common.AsText().empty())
        return "common_" + common.AsText();
    const double number = common.AsNumber();
    // An unset "common" reads as 0 and gives plain "common". The suffix is what FormatNumber
    // writes, so for a fractional number the label sought depends on fp_prec.
    return number != 0 ? "common_" + FormatNumber(number) : "common";
}

std::optional<TLUMXValue> TLUMXContext::GetSystemVariable(std::string_view name) {
    if (cp1251::StartsWithNoCase(name, kInvPrefix)) {
        const TLUMXInventoryItem* item = FindItem(name.substr(kInvPrefix.size()));
        return TLUMXValue(item ? item->Count : 0.0);
    }
    if (cp1251::EqualNoCase(name, "time"))
        return TLUMXValue(static_cast<double>(TickCount()));
    return std::nullopt;
}

// These are ordinary stored variables, not names IsSystemVariable accepts, so a quest may
// overwrite or delete them.
void TLUMXContext::InitSystemVariables() {
    SetVariable("fp_prec", TLUMXValue(2));
    SetVariable("tokens_delim", TLUMXValue(" ,!.?\""));
    SetVariable("pi", TLUMXValue(3.1415926535897932385));
    SetVariable("inventory_enabled", TLUMXValue(1));
}

bool TLUMXContext::IsSystemVariable(std::string_view name) {
    return cp1251::StartsWithNoCase(name, kInvPrefix) ||
           cp1251::StartsWithNoCase(name, kCountPrefix) || cp1251::EqualNoCase(name, "time");
}

TLUMXActionPtr TLUMXContext::FindAction(std::string_view key) {
    if (auto it = actions_.find(key); it != actions_.end())
        return it->second;
    if (auto it = menu_actions_.find(key); it != menu_actions_.end())
        return it->second;
    return nullptr;
}

void TLUMXContext::VariableChanged(std::string_view name, const TLUMXValue& value) {
    if (cp1251::EqualNoCase(name, "fp_prec"))
        number_format_ = PrecisionPattern(value.AsNumber());
}

// Must name the same variables as VariableChanged: a name handled there but absent here would go
// unnoticed when written through a TLUMXVarRef.
bool TLUMXContext::WatchesVariable(std::string_view name) {
    return cp1251::EqualNoCase(name, "fp_prec");
}

bool TLUMXContext::SetSystemVariable(std::string_view name, const TLUMXValue& value) {
    if (cp1251::StartsWithNoCase(name, kInvPrefix)) {
        const std::string_view item = name.substr(kInvPrefix.size());
        auto it = std::find_if(inventory_.begin(), inventory_.end(), [item](const auto& entry) {
            return cp1251::EqualNoCase(entry.Name, item);
        });
        // An absent item is added with whatever number is given, zero or negative included, and
        // keeps its place in the list.
        if (it == inventory_.end())
            inventory_.push_back({std::string(item), value.AsNumber()});
        else
            it->Count = value.AsNumber();
        return true;
    }
    // Claiming "time" without storing it keeps a write from reaching the table. "count_" names
    // return false here, and SetVariable stores them.
    return cp1251::EqualNoCase(name, "time");
}

void TLUMXContext::ClearButtons() {
    buttons_.clear();
}

void TLUMXContext::Reset() {
    ResetExecution();
    ClearButtons();
    // Runs before ClearInventory, so items that an InitSystemVariables override adds through
    // "inv_" names do not survive the reset.
    ClearVariables();
    ClearInventory();
    actions_.clear();
    menu_actions_.clear();
    menu_buttons_.clear();
    current_->Line = 0;
    state_ = rsNotStarted;
}

bool TLUMXContext::CallSystemProc(std::string_view name, const std::vector<TLUMXValue>& params) {
    std::optional<TLUMXValue> result = CallBuiltinProc(name, params);
    // A refused call leaves "_result" with the value of the last successful one.
    if (!result)
        return false;
    SetVariable("_result", *result);
    return true;
}

} // namespace lumbrix
