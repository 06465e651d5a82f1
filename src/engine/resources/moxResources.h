#pragma once
// The resource look-up of the engine: a relative name (cp1251, any letter
// case, "\" or "/" between folders) is searched in the attached packs first
// and then, unless the caller forbids it, on disk.

#include "engine/resources/moxDiskLookup.h"
#include "engine/resources/moxPacks.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// Receives one line of the engine log (cp1251, without line end).
using TmoxLogSink = std::function<void(const std::string& line)>;

using TmoxResourceData = TmoxBlock;

class TmoxResources {
public:
    explicit TmoxResources(TmoxLogSink log = {}) : log_(std::move(log)) {}

    void SetLogSink(TmoxLogSink log) { log_ = std::move(log); }
    // Folder that relative disk names resolve against; empty (the default)
    // means the current directory at the time of each look-up.
    void SetDiskFolder(std::filesystem::path folder) { disk_folder_ = std::move(folder); }

    // `fileName` is a path on disk. Logs and returns false when the file is
    // missing, unreadable or holds no entry.
    bool AttachPack(const std::filesystem::path& file_name, std::uint64_t offset = 0);
    void DetachPack(const std::filesystem::path& file_name);
    void DetachAllPacks() { packs_.DetachAll(); }
    const TmoxPacks& Packs() const { return packs_; }

    bool ResourceExists(std::string_view name, bool packs_only = false);

    // The whole resource, or nothing: the first pack holding the name decides
    // (a short or failed extraction gives nothing and the search stops there);
    // then the disk unless packsOnly. Logs a missing resource unless silent.
    // EZipFileCRCError from a damaged entry reaches the caller.
    std::optional<TmoxResourceData> LoadResource(std::string_view name, bool packs_only = false,
                                                 bool silent = false);

    // A stream over a copy of a packed resource, or over the disk file;
    // nullptr when neither is there.
    std::unique_ptr<std::istream> OpenResourceStream(std::string_view name,
                                                     bool packs_only = false);

    // Normalised name of the first entry, in pack order, that matches one of
    // the ";"-separated masks; empty when none does.
    std::string FindPackedFile(std::string_view masks) const;

    // The disk file a resource name denotes (matched without regard to case).
    std::optional<std::filesystem::path> FindOnDisk(std::string_view name);

    void Log(const std::string& line) const {
        if (log_)
            log_(line);
    }

private:
    TmoxLogSink log_;
    TmoxPacks packs_;
    TmoxDiskLookup disk_;
    std::filesystem::path disk_folder_;
};

} // namespace lumbrix
