/*
 * Derives the save file names from the quest path and answers questions about those files.
 * SetBaseName has to run first: until then the names are empty and no slot is reported as
 * existing. The names are stored, but the disk is asked anew on each query, so the answers follow
 * files that appear or vanish.
 */
#include "core/lxSaveLoadManager.h"

#include "base/cp1251_literal.h"
#include "core/lumxContext.h"
#include "core/lumxSaveFile.h"

#include <cstdio>
#include <filesystem>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// The path without the extension of its last name, if it has one.
std::string WithoutExtension(const std::string& path) {
    const std::size_t name_start = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a directory: "a.b/quest" has no extension and
    // stays whole.
    if (dot == std::string::npos || (name_start != std::string::npos && dot < name_start))
        return path;
    return path.substr(0, dot);
}

} // namespace

void TlxSaveLoadManager::SetBaseName(const std::string& path) {
    base_name_ = path;
    const std::string stem = WithoutExtension(path);
    for (int i = 0; i < kSlotCount; ++i) {
        char extension[8];
        if (i == 0)
            std::snprintf(extension, sizeof extension, ".sav");
        else
            std::snprintf(extension, sizeof extension, ".s%.2d", i);
        slots_[static_cast<std::size_t>(i)] = stem + extension;
    }
}

const std::string& TlxSaveLoadManager::SlotFileName(int slot) const {
    // The static string lets a bad slot number return a reference that stays valid.
    static const std::string none;
    if (slot < 0 || slot >= kSlotCount)
        return none;
    return slots_[static_cast<std::size_t>(slot)];
}

std::string TlxSaveLoadManager::DefaultCaption(int slot) {
    return std::string(slot == 0 ? "Автосохранение"_cp : "Сохранение"_cp);
}

bool TlxSaveLoadManager::SlotExists(int slot) const {
    const std::string& name = SlotFileName(slot);
    if (name.empty())
        return false;
    std::error_code error;
    // With the error code argument, a failed disk query counts as "no file" and does not throw.
    return std::filesystem::is_regular_file(DiskPath(name), error);
}

bool TlxSaveLoadManager::AnySaveExists() const {
    for (int i = 0; i < kSlotCount; ++i)
        if (SlotExists(i))
            return true;
    return false;
}

bool TlxSaveLoadManager::OnlyAutoSaveExists() const {
    if (!SlotExists(0))
        return false;
    for (int i = 1; i < kSlotCount; ++i)
        if (SlotExists(i))
            return false;
    return true;
}

bool TlxSaveLoadManager::SlotInfo(int slot, std::string& caption, double& saved_at) const {
    // Both outputs are reset first, so an absent file does not leave the values of a slot read
    // earlier.
    caption.clear();
    saved_at = 0;
    if (!SlotExists(slot))
        return false;
    return TLUMXContext::ReadSaveHeader(SlotFileName(slot), caption, saved_at);
}

void TlxSaveLoadManager::LoadSlot(TLUMXContext& context, int slot, bool ignore_version) const {
    // The slot number is not checked here; one out of range passes an empty file name on.
    context.LoadFromFile(SlotFileName(slot), ignore_version);
}

} // namespace lumbrix
