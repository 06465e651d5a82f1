/*
 * Keeps the attached packs in one vector sorted by a folded form of their paths. Attaching,
 * detaching and finding take the same steps: fold the path, binary-search its place, then compare
 * the keys, because the place found may hold a neighbour or be the end.
 */
#include "engine/resources/moxPacks.h"

#include "base/cp1251.h"

#include <algorithm>
#include <system_error>

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// File names on disk are UTF-8; those that cp1251 can hold are compared in
// cp1251 so that Cyrillic letters fold too. Others keep their bytes.
std::string FoldKey(const fs::path& file_name) {
    const std::string utf8 = file_name.string();
    std::string text = cp1251::FromUtf8(utf8);
    // A difference after the round trip means cp1251 could not hold the whole name; keeping the
    // lossy text could give two files the same key.
    if (cp1251::ToUtf8(text) != utf8)
        text = utf8;
    return text;
}

} // namespace

std::vector<TmoxPacks::TPackSlot>::const_iterator
TmoxPacks::LowerBound(const std::string& key) const {
    return std::lower_bound(packs_.begin(), packs_.end(), key,
                            [](const TPackSlot& slot, const std::string& k) {
                                return cp1251::CompareNoCase(slot.Key, k) < 0;
                            });
}

TmoxPacks::TAttachResult TmoxPacks::Attach(const fs::path& file_name, std::uint64_t offset) {
    std::string key = FoldKey(file_name);
    const auto at = LowerBound(key);
    // Tested before the disk is touched, so a repeated attach leaves the existing slot and its
    // offset as they are.
    if (at != packs_.end() && cp1251::EqualNoCase(at->Key, key))
        return TAttachResult::AlreadyAttached;
    std::error_code ec;
    if (!fs::is_regular_file(file_name, ec))
        return TAttachResult::Missing;
    std::unique_ptr<TmoxZipPack> pack;
    try {
        pack = std::make_unique<TmoxZipPack>(file_name, offset);
    } catch (const EmoxFileOpenError&) {
        return TAttachResult::Unreadable;
    }
    if (pack->Count() == 0)
        return TAttachResult::Corrupted;
    // Inserting at the lower bound keeps the vector sorted, which every later search relies on.
    packs_.insert(at, TPackSlot{file_name, std::move(key), std::move(pack)});
    return TAttachResult::Attached;
}

void TmoxPacks::Detach(const fs::path& file_name) {
    const std::string key = FoldKey(file_name);
    const auto at = LowerBound(key);
    if (at != packs_.end() && cp1251::EqualNoCase(at->Key, key))
        packs_.erase(at);
}

const TmoxZipPack* TmoxPacks::Find(const fs::path& file_name) const {
    const std::string key = FoldKey(file_name);
    const auto at = LowerBound(key);
    // The slot owns the pack through a pointer, so the result survives growth of the vector but
    // not detaching.
    if (at != packs_.end() && cp1251::EqualNoCase(at->Key, key))
        return at->Pack.get();
    return nullptr;
}

} // namespace lumbrix
