// The quest host's states at the waits: the quick slot, the wait points
// that Continue writes and undo and redo walk through, and the continue
// file the next session resumes from.

#include "base/atomicFile.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/filer.h"
#include "core/lumxErrors.h"
#include "core/lumxSaveFile.h"
#include "game/lxQuestHost.h"
#include "game/lxSaveBlocks.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr int kQuickSlot = TlxSaveStore::kQuickSlot;
constexpr int kContinueSlot = TlxSaveStore::kContinueSlot;
// The continue file's blocks: what a save lacks, and the dialect the quest
// was played in, which makes it another game.
constexpr const char* kWaitPointBlock = "wait point";
constexpr const char* kDialectBlock = "dialect";

} // namespace

// --- Quick saves -------------------------------------------------------------------

bool TlxQuestHost::AtWait() const {
    // Only these four kinds of wait count. QuickSave, QuickLoad, CanUndo and CanRedo refuse at any
    // other kind, and when there is no context.
    return context_ && (wait_.Kind == TlxWaitKind::Choice || wait_.Kind == TlxWaitKind::Input ||
                        wait_.Kind == TlxWaitKind::AnyKey || wait_.Kind == TlxWaitKind::Pause);
}

bool TlxQuestHost::QuickSave() {
    if (!AtWait())
        return false;
    std::string reason;
    store_.MakeFolder(reason);
    const bool saved = context_->SaveToFile(store_.WriteFileName(kQuickSlot), std::string(),
                                            TlxSaveStore::DefaultCaption(kQuickSlot));
    if (saved)
        Notice(std::string("Быстрое сохранение записано"_cp));
    else
        Notice(std::string("Не удалось записать быстрое сохранение в "_cp) +
                   store_.WriteFileName(kQuickSlot),
               true);
    return saved;
}

bool TlxQuestHost::QuickLoad() {
    if (!AtWait())
        return false;
    // An empty slot is told apart from a failed load so that it gets its own message. When
    // LoadGame fails, this method adds no notice.
    if (!store_.SlotExists(kQuickSlot)) {
        Notice(std::string("Быстрого сохранения нет"_cp));
        return false;
    }
    if (!LoadGame(kQuickSlot))
        return false;
    Notice(std::string("Загружено быстрое сохранение"_cp));
    return true;
}

// --- The states at the waits ---------------------------------------------------------

TlxWaitPoint TlxQuestHost::CapturePoint() {
    // Needs a context, which both callers check first. Only State and Random are filled here; the
    // caller sets Answers and Scroll. With a last state of 160000 bytes the reserve is 160000 +
    // 10000 + 1024 = 171024. If the new state takes only 150000, the limit is 150000 + 18750 =
    // 168750, so the string is shrunk.
    TlxWaitPoint point;
    // About the size of the last one, so that the string grows little.
    if (const TlxWaitPoint* last = timeline_.Current())
        point.State.reserve(last->State.size() + last->State.size() / 16 + 1024);
    TmoxFiler filer(point.State);
    context_->SaveToFiler(filer);
    // Points are kept by the hundred: no room to spare in each.
    if (point.State.capacity() > point.State.size() + point.State.size() / 8)
        point.State.shrink_to_fit();
    point.Random = context_->RandomState();
    return point;
}

// Does nothing while TakeUpWait runs the quest again, or a restored point would be recorded a
// second time.
void TlxQuestHost::RecordPoint() {
    if (restoring_point_ || !context_)
        return;
    TlxWaitPoint point;
    try {
        point = CapturePoint();
    } catch (const std::exception& e) {
        if (log_sink_)
            log_sink_(std::string("Cannot take the state at the wait: ") + e.what());
        // The pending answers are left in place here, so they go with the next point that can be
        // taken.
        return;
    }
    // The answers gathered since the last point belong to this one. A moved-from container has no
    // promised content, hence the clear before new answers are added.
    point.Answers = std::move(pending_answers_);
    pending_answers_.clear();
    if (timeline_.Record(std::move(point)))
        ++point_serial_;
}

// The field order is a file format: ResumeFromContinue reads the tag, the caption, the time and
// the digest in this same order before it trusts the rest.
std::string TlxQuestHost::SaveHeader(const std::string& caption) const {
    std::ostringstream out;
    TmoxFiler filer(out);
    filer.WriteString(std::string(kSaveFileTag));
    filer.WriteString(caption);
    filer.WriteDouble(SaveTimeNow());
    filer.WriteBytes(code_->Digest().data(), code_->Digest().size());
    filer.WriteString(std::string());
    return std::move(out).str();
}

// Loads the state, then lets TakeUpWait run the quest up to the wait. On an ordinary load error
// the message is shown and false returned, with the pending answers and the serial untouched; a
// statement limit goes on to the caller.
bool TlxQuestHost::RestorePoint(const TlxWaitPoint& point) {
    try {
        // The point was taken here: the state alone, not kept aside again.
        context_->LoadState(point.State);
    } catch (const ELUMXStatementLimit&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    slot_mode_ = TSlotMode::None;
    // Answers given after the point that was left must not be attached to the next one recorded.
    pending_answers_.clear();
    TakeUpWait(point.Random, point.Scroll);
    ++point_serial_;
    return true;
}

// The flag is cleared on both ways out, since a flag left set would stop RecordPoint for good.
void TlxQuestHost::TakeUpWait(const std::string& random, float scroll) {
    // The run takes up the wait again: the point stands as it is.
    restoring_point_ = true;
    try {
        RunQuest();
    } catch (...) {
        restoring_point_ = false;
        throw;
    }
    restoring_point_ = false;
    // Set after the run, so that numbers drawn during it do not shift the sequence the point
    // carries. An empty state leaves the generator as it is.
    if (!random.empty())
        context_->SetRandomState(random);
    stage_.Pane->JumpToScroll(scroll);
}

bool TlxQuestHost::CanUndo() const {
    return undo_enabled_ && AtWait() && timeline_.CanUndo();
}

bool TlxQuestHost::CanRedo() const {
    return undo_enabled_ && AtWait() && timeline_.CanRedo();
}

bool TlxQuestHost::Undo() {
    return CanUndo() && StepThroughTimeline(true);
}

bool TlxQuestHost::Redo() {
    return CanRedo() && StepThroughTimeline(false);
}

// The caller must have checked CanUndo or CanRedo, as the result of the step is dereferenced
// unchecked. The timeline moves first and the state follows; on failure the opposite step brings
// both back together.
bool TlxQuestHost::StepThroughTimeline(bool back) {
    if (RestorePoint(back ? *timeline_.Undo() : *timeline_.Redo()))
        return true;
    // The point could not be taken up: the quest goes back to where it stood.
    if (back)
        timeline_.Redo();
    else
        timeline_.Undo();
    RestorePoint(*timeline_.Current());
    return false;
}

// Pending answers mean that the player has gone on from the current point, so the pane's position
// is no longer that point's.
void TlxQuestHost::KeepScroll() {
    if (TlxWaitPoint* point = timeline_.Current(); point && pending_answers_.empty())
        point->Scroll = stage_.Pane->ScrollPosition();
}

// Empty when there is no point or no code, which WriteContinue takes as nothing to write. The
// state comes from the timeline's current point and is not captured anew.
std::string TlxQuestHost::ContinueBytes() {
    const TlxWaitPoint* point = timeline_.Current();
    if (!point || !code_)
        return {};
    std::ostringstream extras;
    {
        TmoxFiler filer(extras);
        point->WriteExtras(filer);
    }
    std::ostringstream blocks;
    {
        TmoxFiler filer(blocks);
        WriteSaveBlocks(filer, {{kWaitPointBlock, std::move(extras).str()},
                                {kDialectBlock, code_->Dialect().Name()}});
    }
    // The three parts are joined without separators: the reader finds the blocks where loading the
    // state left the stream.
    return SaveHeader(TlxSaveStore::DefaultCaption(kContinueSlot)) + point->State +
           std::move(blocks).str();
}

bool TlxQuestHost::WriteContinue() {
    const std::string bytes = ContinueBytes();
    if (bytes.empty())
        return false;
    // Filled by whichever of the two steps fails; the second is not tried after the first.
    std::string reason;
    if (store_.MakeFolder(reason) &&
        WriteFileAtomically(DiskPath(ContinueFileName()), bytes, &reason))
        return true;
    // Only the first failure is announced, as a lasting one would otherwise bring up the same
    // notice at each write.
    if (!continue_failed_) {
        continue_failed_ = true;
        Notice(std::string("Не удалось записать место продолжения в "_cp) + ContinueFileName() +
                   " (" + cp1251::FromUtf8(reason) + ")",
               true);
    }
    return false;
}

// Keeps earlier copies: the suffix is ".old", then ".old2", and so on to ".old999", added after
// the whole file name. Returns the new name, or an empty string when the rename fails or all the
// names are taken.
std::string TlxQuestHost::SetAside(const std::string& file_name) {
    const std::filesystem::path path = DiskPath(file_name);
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path target = path;
        target += n == 1 ? std::string(".old") : ".old" + std::to_string(n);
        if (std::filesystem::exists(target, ec))
            continue;
        std::filesystem::rename(path, target, ec);
        return ec ? std::string() : cp1251::PathFromUtf8(target.string());
    }
    return {};
}

// Works in stages: check the header, load the state, read the blocks, then take up the wait. A
// file that fails any stage is put aside with a notice, and the result is false; a missing file
// gives false silently.
bool TlxQuestHost::ResumeFromContinue() {
    if (!context_ || !code_)
        return false;
    const std::string file = store_.SlotFileName(kContinueSlot);
    std::ifstream in(DiskPath(file), std::ios::binary);
    if (!in)
        return false;
    std::istringstream stream(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    // The bytes are all in memory now. Windows may refuse to rename a file that is still open, and
    // SetAside may have to.
    in.close();

    bool damaged = false;
    bool other_version = false;
    try {
        TmoxFiler filer(stream);
        if (filer.ReadString() != kSaveFileTag) {
            damaged = true;
        } else {
            filer.ReadString();
            filer.ReadDouble();
            std::array<std::uint8_t, 16> digest{};
            filer.ReadBytes(digest.data(), digest.size());
            // The digest is compared before anything is loaded, so a state from changed sources
            // never reaches the context.
            other_version = digest != code_->Digest();
        }
    } catch (const EmoxStreamError&) {
        damaged = true;
    }
    if (!damaged && !other_version) {
        // LoadFromStream reads the header again, so the stream goes back to its start; seekg does
        // nothing while a failure flag is set.
        stream.clear();
        stream.seekg(0);
        try {
            context_->LoadFromStream(stream, false);
        } catch (const ELUMXStatementLimit&) {
            throw;
        } catch (const std::exception&) {
            damaged = true;
        }
    }
    TlxWaitPoint extras;
    if (!damaged && !other_version) {
        try {
            TmoxFiler filer(stream);
            // Reading goes on from where the load stopped. A file without the wait point block
            // leaves the extras at their defaults, and one without the dialect block passes as the
            // same dialect.
            const TlxSaveBlocks blocks = ReadSaveBlocks(filer);
            if (const auto it = blocks.find(kWaitPointBlock); it != blocks.end()) {
                std::istringstream data(it->second);
                TmoxFiler block(data);
                extras.ReadExtras(block);
            }
            const auto dialect = blocks.find(kDialectBlock);
            other_version = dialect != blocks.end() && dialect->second != code_->Dialect().Name();
        } catch (const EmoxStreamError&) {
            damaged = true;
        }
        // The game loaded is not to be played: a fresh one instead.
        if (damaged || other_version)
            NewContext(true);
    }
    if (damaged || other_version) {
        const std::string aside = SetAside(file);
        const std::string where =
            aside.empty() ? std::string() : std::string(" (отложено в "_cp) + aside + ")";
        Notice(other_version
                   ? std::string("Квест изменился с прошлого раза: игра начата заново"_cp) + where
                   : std::string("Место продолжения испорчено: игра начата заново"_cp) + where,
               true);
        return false;
    }

    TakeUpWait(extras.Random, extras.Scroll);
    if (AtWait()) {
        // RecordPoint was held off during TakeUpWait, so the point is recorded here by hand, with
        // the scroll and answers from the file. Undo and the next continue file start from it.
        TlxWaitPoint point = CapturePoint();
        point.Scroll = extras.Scroll;
        point.Answers = std::move(extras.Answers);
        if (timeline_.Record(std::move(point)))
            ++point_serial_;
    }
    Notice(std::string("Игра продолжена с того места, где вы остановились"_cp));
    return true;
}

} // namespace lumbrix
