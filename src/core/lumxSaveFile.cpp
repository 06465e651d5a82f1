/*
 * Writes the running state of a quest to a stream and rebuilds it from one, in a fixed field order
 * that the writing and reading functions must share. SaveToStream puts a header in front of what
 * SaveToFiler writes; LoadSave checks that header, sets the present state aside and lets
 * LoadFromFiler fill the emptied context. A load that throws puts the set-aside state back before
 * the error goes on to the caller, and a stream error reaches the caller as ELUMXRunTimeError.
 */
#include "core/lumxSaveFile.h"

#include "base/atomicFile.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

// Counts are stored as signed numbers, so a negative one is rejected here; zero is valid and makes
// the reading loops run no times.
std::int32_t ReadCount(TmoxFiler& filer) {
    const std::int32_t count = filer.ReadInt();
    if (count < 0)
        Damaged();
    return count;
}

void WriteCount(TmoxFiler& filer, std::size_t count) {
    filer.WriteInt(static_cast<std::int32_t>(count));
}

// Tag, caption, time and the code's digest; nothing of the context changes.
void ReadHeader(TmoxFiler& filer, const std::array<std::uint8_t, 16>& code_digest,
                bool ignore_version) {
    // A stream that ends inside the header gets the same error as one with a wrong tag.
    try {
        if (filer.ReadString() != kSaveFileTag)
            Damaged();
        // Caption and time are read only to bring the filer to the digest behind them.
        filer.ReadString();
        filer.ReadDouble();
        std::array<std::uint8_t, 16> digest{};
        filer.ReadBytes(digest.data(), digest.size());
        // Saved line numbers and operator chains refer to one particular code, so another digest
        // is refused unless the caller waives the check.
        if (!ignore_version && digest != code_digest)
            throw ELUMXRunTimeError(std::string("Файл сохранения от другой версии игры"_cp));
    } catch (const EmoxStreamError&) {
        Damaged();
    }
}

} // namespace

double SaveTimeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#if defined(_WIN32)
    // The two platforms' functions take the same arguments in opposite order.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // std::tm counts years from 1900 and months from 0, while the calendar types want the real
    // year and months 1 to 12.
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    // Day 0 of the scale: 1 January 1970 is day 25569, and 18:00 on that day gives 25569.75.
    const year_month_day epoch{year{1899}, month{12}, day{30}};
    const auto days = (sys_days{date} - sys_days{epoch}).count();
    // std::tm stops at whole seconds, so the milliseconds come from the same clock reading.
    const double millis =
        static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    const double second_of_day =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis / 1000.0;
    return static_cast<double>(days) + second_of_day / 86400.0;
}

std::filesystem::path DiskPath(const std::string& file_name) {
    const std::string utf8 = cp1251::PathToUtf8(file_name);
    // The u8string constructor tells the path that the bytes are UTF-8; a plain std::string would
    // be taken in the system's narrow encoding on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// --- The context's state -----------------------------------------------------

void TLUMXContext::SaveToFiler(TmoxFiler& filer) {
    // The sections go out in the order LoadFromFiler reads them and carry no marks of their own,
    // so a change on one side must be made on the other too.
    const auto variables = variables_.Sorted();
    WriteCount(filer, variables.size());
    for (const TLUMXVariable* variable : variables) {
        filer.WriteString(variable->Name);
        WriteValue(filer, variable->Value);
    }

    WriteCount(filer, inventory_.size());
    for (const auto& item : inventory_) {
        filer.WriteString(item.Name);
        filer.WriteDouble(item.Count);
    }

    // Frames are written from the innermost outwards without a count; the flag after each one says
    // whether its caller follows.
    for (const TLUMXExecutionPoint* frame = current_.get(); frame; frame = frame->Caller.get()) {
        filer.WriteInt(frame->Line);
        // The run has moved past the operator it waits at; starting there
        // again brings the wait back when the save is loaded.
        const bool waits_here = frame == current_.get() && frame->WaitOp &&
                                (state_ == rsInput || state_ == rsAnyKey || state_ == rsPause);
        WriteOperatorChain(filer, waits_here ? frame->WaitOp : frame->CurrentOp);
        filer.WriteBool(frame->Caller != nullptr);
    }

    WriteCount(filer, actions_.size());
    // SaveTo has to produce what LoadFromFiler reads for an action: label, kind byte, parameter
    // count, parameters.
    for (const auto& [key, action] : actions_)
        action->SaveTo(filer);

    WriteCount(filer, buttons_.size());
    for (const auto& button : buttons_) {
        filer.WriteString(button.Caption);
        filer.WriteString(button.Key);
    }
}

// Variables and inventory are added to what the context holds, so LoadSave empties both before
// calling this. A throw leaves the context half filled, and restoring it is LoadSave's task.
void TLUMXContext::LoadFromFiler(TmoxFiler& filer) {
    // Counts are not trusted for reserving: every entry reads at least one
    // byte, so a damaged count ends with the file.
    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        const std::string name = filer.ReadString();
        TLUMXValue value;
        ReadValue(filer, value);
        SetVariable(name, value);
    }

    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        const std::string name = filer.ReadString();
        ChangeInventory(name, filer.ReadDouble());
    }

    // The loop below fills current_ first, so it relies on a frame being there after the reset.
    ResetExecution();
    TLUMXExecutionPoint* frame = current_.get();
    int frames = 0;
    for (;;) {
        const std::int32_t line = filer.ReadInt();
        if (line < 0)
            Damaged();
        frame->Line = line;
        frame->SetChain(ReadOperatorChain(filer, 0));
        if (!filer.ReadBool())
            break;
        // The frame chain has no count to check, so this limit stops a damaged file from growing
        // it without end.
        if (++frames > kMaxCallDepth)
            Damaged();
        frame->Caller = std::make_unique<TLUMXExecutionPoint>();
        frame = frame->Caller.get();
    }
    // The depth is known only once the last frame is read. With three frames `frames` is 2 here,
    // and the chain from the innermost outwards gets 2, 1, 0.
    for (TLUMXExecutionPoint* f = current_.get(); f; f = f->Caller.get())
        f->CallDepth = frames--;

    actions_.clear();
    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        const std::int32_t label = filer.ReadInt();
        const std::uint8_t kind = filer.ReadByte();
        std::vector<std::string> params;
        for (std::int32_t p = ReadCount(filer); p > 0; --p)
            params.push_back(filer.ReadString());
        auto action = std::make_shared<TLUMXActionData>(label, kind, params);
        // If two entries give the same key, the first one stays.
        actions_.try_emplace(ActionKey(*action), std::move(action));
    }

    buttons_.clear();
    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        TLUMXButton button;
        button.Caption = filer.ReadString();
        button.Key = filer.ReadString();
        buttons_.push_back(std::move(button));
    }
}

// --- Save files --------------------------------------------------------------

void TLUMXContext::SaveToStream(std::ostream& stream, const std::string& location,
                                const std::string& caption) {
    // ReadHeader reads the first four fields back in this order, and LoadSave reads the location
    // that follows them.
    TLUMXFiler filer(stream);
    filer.WriteString(std::string(kSaveFileTag));
    filer.WriteString(caption);
    filer.WriteDouble(SaveTimeNow());
    filer.WriteBytes(code_->Digest().data(), code_->Digest().size());
    filer.WriteString(location);
    SaveToFiler(filer);
}

bool TLUMXContext::SaveToFile(const std::string& file_name, const std::string& location,
                              const std::string& caption) {
    // The file records the success it reports.
    SetVariable("save_success", TLUMXValue(1));
    bool saved = false;
    // The state is first built in memory, so an exception while saving leaves the disk untouched.
    // Any exception becomes a false result.
    try {
        std::ostringstream out;
        SaveToStream(out, location, caption);
        // The old save is replaced only by a complete new one.
        saved = WriteFileAtomically(DiskPath(file_name), std::move(out).str());
    } catch (...) {
        saved = false;
    }
    // Only the running context learns of a failure, because the text already built holds the value
    // 1.
    SetVariable("save_success", TLUMXValue(saved ? 1 : 0));
    if (saved && saved_hook_)
        saved_hook_(file_name);
    return saved;
}

void TLUMXContext::LoadFromFile(const std::string& file_name, bool ignore_version) {
    std::ifstream in(DiskPath(file_name), std::ios::binary);
    if (!in)
        throw ELUMXRunTimeError(std::string("Не удалось открыть файл сохранения "_cp) + file_name);
    LoadFromStream(in, ignore_version);
}

// The parts of the context that a failed load puts back exactly as they were.
struct TLUMXContext::TSavedState {
    // LoadSave fills this struct by position, so a new field needs the same place in the braced
    // list there, and a matching assignment in the restoring code.
    TLUMXVariableTable Variables;
    std::vector<TLUMXInventoryItem> Inventory;
    TLUMXActionTable Actions;
    TLUMXActionTable MenuActions;
    std::vector<TLUMXButton> Buttons;
    std::vector<TLUMXButton> MenuButtons;
    std::string NumberFormat;
    std::unique_ptr<TLUMXExecutionPoint> Current;
    std::unique_ptr<TLUMXExecutionPoint> Saved;
    TLUMXRunState State;
    TLUMXRunState SavedState;
    bool BuildingMenu;
    std::array<std::string, 3> OpArgs;
    std::string Answer;
};

void TLUMXContext::LoadFromStream(std::istream& stream, bool ignore_version,
                                  bool keep_for_failure) {
    TLUMXFiler filer(stream);
    LoadSave(filer, ignore_version, keep_for_failure);
}

void TLUMXContext::LoadFromBytes(std::string_view bytes, bool ignore_version,
                                 bool keep_for_failure) {
    TLUMXFiler filer(bytes);
    LoadSave(filer, ignore_version, keep_for_failure);
}

// Takes bare SaveToFiler output without a header. No digest is compared and no location is read,
// so the run resumes at the saved frames.
void TLUMXContext::LoadState(std::string_view state) {
    TLUMXFiler filer(state);
    LoadSave(filer, true, false, false);
}

// Either loads the whole state or throws with the base state as it was. keep_for_failure adds a
// snapshot for the data of derived contexts, at the price of one extra save.
void TLUMXContext::LoadSave(TmoxFiler& filer, bool ignore_version, bool keep_for_failure,
                            bool with_header) {
    // The header is checked before anything is moved, so a foreign file or another game version
    // leaves the context as it is.
    if (with_header)
        ReadHeader(filer, code_->Digest(), ignore_version);

    // A derived context's own data is put back through its own save format;
    // the base state is put back as it was, unsaved parts included.
    std::string snapshot;
    // This must come before the moves below, since SaveToFiler reads the members they empty.
    if (keep_for_failure) {
        TLUMXFiler out(snapshot);
        SaveToFiler(out);
    }
    // Containers and frames are moved to avoid copying them; the number format, operator arguments
    // and answer are copied and so keep their values in the context.
    TSavedState saved{std::move(variables_),
                      std::move(inventory_),
                      std::move(actions_),
                      std::move(menu_actions_),
                      std::move(buttons_),
                      std::move(menu_buttons_),
                      number_format_,
                      std::move(current_),
                      std::move(saved_),
                      state_,
                      saved_state_,
                      building_menu_,
                      op_args_,
                      answer_};
    // A moved-from container may hold anything, so each is cleared explicitly before it is filled
    // again.
    variables_.Clear();
    inventory_.clear();
    actions_.clear();
    menu_actions_.clear();
    buttons_.clear();
    menu_buttons_.clear();
    building_menu_ = false;

    try {
        Reset();
        const std::string location = with_header ? filer.ReadString() : std::string();
        LoadFromFiler(filer);
        if (!location.empty()) {
            ForgetProcs();
            ClearText();
            ClearButtons();
            actions_.clear();
            const int label = code_->LabelIndex(location);
            if (label >= 0)
                GotoLabel(label);
            else
                GotoLine(0);
        }
    } catch (...) {
        try {
            // Without a snapshot this rethrow only jumps to the handler just below, which skips
            // the reload.
            if (!keep_for_failure)
                throw;
            Reset();
            TLUMXFiler back{std::string_view(snapshot)};
            LoadFromFiler(back);
        } catch (...) {
            // The base state below is restored all the same.
        }
        // These assignments come after the snapshot is reloaded, because that reload also writes
        // to the base members and would overwrite them.
        variables_ = std::move(saved.Variables);
        inventory_ = std::move(saved.Inventory);
        actions_ = std::move(saved.Actions);
        menu_actions_ = std::move(saved.MenuActions);
        buttons_ = std::move(saved.Buttons);
        menu_buttons_ = std::move(saved.MenuButtons);
        number_format_ = std::move(saved.NumberFormat);
        current_ = std::move(saved.Current);
        saved_ = std::move(saved.Saved);
        state_ = saved.State;
        saved_state_ = saved.SavedState;
        building_menu_ = saved.BuildingMenu;
        op_args_ = std::move(saved.OpArgs);
        answer_ = std::move(saved.Answer);
        // The inner handler has ended, so the current exception is again the one that stopped the
        // load. Stream errors get the save file message; others pass unchanged.
        try {
            throw;
        } catch (const EmoxStreamError& e) {
            throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp) + ": " + e.what());
        }
    }
}

// Returns false for a file that cannot be opened or has another tag, and throws when the stream
// fails while the fields are read. In both cases caption is empty and saved_at is 0.
bool TLUMXContext::ReadSaveHeader(const std::string& file_name, std::string& caption,
                                  double& saved_at) {
    caption.clear();
    saved_at = 0;
    std::ifstream in(DiskPath(file_name), std::ios::binary);
    if (!in)
        return false;
    TLUMXFiler filer(in);
    try {
        if (filer.ReadString() != kSaveFileTag)
            return false;
        // Both values are read into locals first, so a failure at the time does not leave a
        // caption without it.
        std::string text = filer.ReadString();
        const double time = filer.ReadDouble();
        caption = std::move(text);
        saved_at = time;
        return true;
    } catch (const EmoxStreamError& e) {
        throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp) + ": " + e.what());
    }
}

} // namespace lumbrix
