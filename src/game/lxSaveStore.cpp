/*
 * Maps slot numbers to files on disk and answers which saves exist. Writing goes to the store's
 * folder, while reading a numbered slot may fall back to the older layout, so the existence and
 * header queries go through SlotFileName and see the same file a load would. SetBase has to come
 * first, since the folder and the names are derived from it.
 */
#include "game/lxSaveStore.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/crc32.h"
#include "core/lumxContext.h"
#include "core/lumxSaveFile.h"

#include <cstdio>
#include <system_error>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// The slot file's name with its ".sav" replaced.
std::string WithExtension(const std::string& autosave, const char* extension) {
    // Drops the last four characters, so "game.sav" with ".quick" gives "game.quick". It relies on
    // slot 0's name ending in a four-character extension.
    return autosave.substr(0, autosave.size() - 4) + extension;
}

bool IsRegularFile(const std::string& name) {
    std::error_code ec;
    // The error_code form does not throw on a file system error; such a path simply counts as no
    // file.
    return !name.empty() && std::filesystem::is_regular_file(DiskPath(name), ec);
}

} // namespace

std::string QuestStoreKey(const std::filesystem::path& file, const std::string& ifid) {
    std::string key;
    for (const char c : ifid) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        // The test works byte by byte, so "AB/1" becomes "AB_1" and a multi-byte character becomes
        // several underscores.
        key += plain ? c : '_';
    }
    // A key of dots alone would name the store itself or its parent.
    if (key.find_first_not_of('.') != std::string::npos)
        return key;
    // Also reached with an empty IFID, since the search above finds nothing in an empty key.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec)
        absolute = file;
    // Normalising makes "dir/../quest" and "quest" hash alike. It works on the text alone and does
    // not resolve symbolic links, and a moved quest file gets a new key.
    const std::string path = absolute.lexically_normal().string();
    char digest[16];
    std::snprintf(digest, sizeof digest, "%08x", Crc32(path));
    return file.filename().string() + "-" + digest;
}

void TlxSaveStore::SetBase(const std::string& base, const std::string& legacy_base) {
    store_.SetBaseName(base);
    has_legacy_ = !legacy_base.empty();
    legacy_.SetBaseName(legacy_base);
    // The older layout in the store's own folder is the store.
    if (has_legacy_ && store_.SlotFileName(0) == legacy_.SlotFileName(0))
        has_legacy_ = false;
}

std::filesystem::path TlxSaveStore::Folder() const {
    return DiskPath(store_.SlotFileName(0)).parent_path();
}

bool TlxSaveStore::MakeFolder(std::string& reason) const {
    const std::filesystem::path folder = Folder();
    // A base without a directory part has nothing to create.
    if (folder.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // What counts is whether the folder is there afterwards, so one that existed already is a
    // success too.
    if (std::filesystem::is_directory(folder, ec))
        return true;
    reason = ec ? ec.message() : std::string("not a folder");
    return false;
}

std::string TlxSaveStore::WriteFileName(int slot) const {
    if (slot == kQuickSlot)
        return WithExtension(store_.SlotFileName(0), ".quick");
    if (slot == kContinueSlot)
        return WithExtension(store_.SlotFileName(0), ".continue");
    return store_.SlotFileName(slot);
}

std::string TlxSaveStore::SlotFileName(int slot) const {
    std::string file = WriteFileName(slot);
    // Only numbered slots can fall back; the quick and continue slots have no older counterpart.
    // Once slot 3 is saved again, its store file exists and hides the older one.
    if (has_legacy_ && slot >= 0 && slot < kSlotCount && !IsRegularFile(file) &&
        IsRegularFile(legacy_.SlotFileName(slot)))
        return legacy_.SlotFileName(slot);
    return file;
}

std::string TlxSaveStore::DefaultCaption(int slot) {
    if (slot == kQuickSlot)
        return std::string("Быстрое сохранение"_cp);
    if (slot == kContinueSlot)
        return std::string("Продолжение"_cp);
    return TlxSaveLoadManager::DefaultCaption(slot);
}

bool TlxSaveStore::SlotExists(int slot) const {
    return slot >= 0 && slot < kAllSlots && IsRegularFile(SlotFileName(slot));
}

bool TlxSaveStore::AnySaveExists() const {
    // The bound takes in the numbered slots and the quick slot, and stops just before
    // kContinueSlot.
    for (int i = 0; i <= kQuickSlot; ++i)
        if (SlotExists(i))
            return true;
    return false;
}

bool TlxSaveStore::OnlyAutoSaveExists() const {
    if (!SlotExists(0))
        return false;
    for (int i = 1; i <= kQuickSlot; ++i)
        if (SlotExists(i))
            return false;
    return true;
}

bool TlxSaveStore::SlotInfo(int slot, std::string& caption, double& saved_at) const {
    // Cleared before the check, so an empty slot does not leave the caller with values from an
    // earlier query.
    caption.clear();
    saved_at = 0;
    if (!SlotExists(slot))
        return false;
    return TLUMXContext::ReadSaveHeader(SlotFileName(slot), caption, saved_at);
}

} // namespace lumbrix
