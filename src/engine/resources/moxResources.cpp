/*
 * Resolves resource names against the attached packs in slot order and then against the disk
 * folder. Existence tests, whole loads and streams all follow that order, and packs_only cuts off
 * the disk step. Failures to attach or load come back as false, an empty optional or a null
 * stream, with most causes written to the log sink.
 */
#include "engine/resources/moxResources.h"

#include "base/cp1251.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

bool TmoxResources::AttachPack(const fs::path& file_name, std::uint64_t offset) {
    using R = TmoxPacks::TAttachResult;
    const std::string shown = cp1251::FromUtf8(file_name.string());
    switch (packs_.Attach(file_name, offset)) {
    case R::Attached:
    // Attaching a pack twice counts as success; the offset given the second time has no effect.
    case R::AlreadyAttached:
        return true;
    case R::Missing:
        Log("Can't find resource pack: " + shown);
        return false;
    case R::Unreadable:
        Log("Can't open resource pack: " + shown);
        return false;
    case R::Corrupted:
        Log("Corrupted resource pack: " + shown);
        return false;
    }
    return false;
}

void TmoxResources::DetachPack(const fs::path& file_name) {
    packs_.Detach(file_name);
}

std::optional<fs::path> TmoxResources::FindOnDisk(std::string_view name) {
    std::error_code ec;
    fs::path base = disk_folder_;
    if (base.empty()) {
        base = fs::current_path(ec);
        if (ec)
            return std::nullopt;
    }
    std::optional<fs::path> found = disk_.Find(base, name);
    // A folder may match the name too, but it has no bytes to load, so it counts as not found.
    if (!found || fs::is_directory(*found, ec))
        return std::nullopt;
    return found;
}

bool TmoxResources::ResourceExists(std::string_view name, bool packs_only) {
    for (const auto& slot : packs_.Slots())
        if (slot.Pack->IndexOf(name) >= 0)
            return true;
    return !packs_only && FindOnDisk(name).has_value();
}

std::optional<TmoxResourceData> TmoxResources::LoadResource(std::string_view name, bool packs_only,
                                                            bool silent) {
    for (const auto& slot : packs_.Slots()) {
        const int index = slot.Pack->IndexOf(name);
        if (index < 0)
            continue;
        // Extract would refuse such an entry as well, but only with false; testing the declared
        // size here lets the log name the reason.
        if (slot.Pack->EntrySize(index) > TmoxZipPack::kMaxEntrySize) {
            Log("Resource too large: " + std::string(name));
            return std::nullopt;
        }
        TmoxResourceData data;
        if (!slot.Pack->Extract(index, data))
            return std::nullopt;
        return data;
    }
    if (!packs_only) {
        if (std::optional<fs::path> path = FindOnDisk(name)) {
            std::ifstream in(*path, std::ios::binary);
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(*path, ec);
            if (in && !ec) {
                TmoxResourceData data(static_cast<std::size_t>(size));
                // An empty file is a valid resource and skips the read. A short read sets the
                // stream's fail state, so a partly filled block is never returned.
                if (data.empty() || in.read(reinterpret_cast<char*>(data.data()),
                                            static_cast<std::streamsize>(data.size())))
                    return data;
            }
        }
    }
    // Also reached when the disk file was found but could not be opened or read in full.
    if (!silent)
        Log("Can't find resource: " + std::string(name));
    return std::nullopt;
}

std::unique_ptr<std::istream> TmoxResources::OpenResourceStream(std::string_view name,
                                                                bool packs_only) {
    if (!ResourceExists(name, packs_only))
        return nullptr;
    // Asking for packs only keeps a disk file from being loaded whole just to be streamed, and
    // silence avoids a missing-resource message before the disk has been tried.
    if (std::optional<TmoxResourceData> data = LoadResource(name, true, true))
        return std::make_unique<std::istringstream>(std::string(data->begin(), data->end()),
                                                    std::ios::in | std::ios::binary);
    if (packs_only)
        return nullptr;
    std::optional<fs::path> path = FindOnDisk(name);
    if (!path)
        return nullptr;
    auto file = std::make_unique<std::ifstream>(*path, std::ios::binary);
    if (!*file)
        return nullptr;
    return file;
}

std::string TmoxResources::FindPackedFile(std::string_view masks) const {
    for (const auto& slot : packs_.Slots()) {
        // Pack order outranks mask order: a match for the last mask in the first pack wins over a
        // match for the first mask in the second.
        const int index = slot.Pack->FindMatching(masks, 0);
        if (index >= 0)
            return slot.Pack->EntryName(index);
    }
    return {};
}

} // namespace lumbrix
