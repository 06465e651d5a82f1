#pragma once
// The attached resource packs, kept sorted by file name without regard to
// case: look-ups walk them in that order, so a pack's precedence is the
// alphabetical place of its file name, not the order of attaching.

#include "engine/resources/moxZip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxPacks {
public:
    enum class TAttachResult { Attached, AlreadyAttached, Missing, Unreadable, Corrupted };

    struct TPackSlot {
        std::filesystem::path FileName;
        std::string Key; // the file name folded for ordering
        std::unique_ptr<TmoxZipPack> Pack;
    };

    // A pack without entries is not kept (Corrupted).
    TAttachResult Attach(const std::filesystem::path& file_name, std::uint64_t offset = 0);
    void Detach(const std::filesystem::path& file_name);
    void DetachAll() { packs_.clear(); }

    const TmoxZipPack* Find(const std::filesystem::path& file_name) const;
    // In look-up order.
    const std::vector<TPackSlot>& Slots() const { return packs_; }
    bool Empty() const { return packs_.empty(); }

private:
    std::vector<TPackSlot>::const_iterator LowerBound(const std::string& key) const;

    std::vector<TPackSlot> packs_;
};

} // namespace lumbrix
