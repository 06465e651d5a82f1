/*
 * Resolves a cp1251 resource name to a real path, one component at a time from the base folder.
 * Find and PathForWriting share Resolve and differ only in whether the last component may be
 * missing. MatchInFolder tries the exact spelling first and falls back to a cached listing, which
 * ListFolder renews when the folder's modification time differs.
 */
#include "engine/resources/moxDiskLookup.h"

#include "base/cp1251.h"

#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

std::vector<std::string> SplitResourcePath(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs of separators and those at either end yield nothing: "\a//b\" gives "a" and "b". The
    // last pass sets start beyond the size, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (end > start)
            parts.emplace_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<fs::path> TmoxDiskLookup::Find(const fs::path& base, std::string_view name) {
    return Resolve(base, name, false);
}

std::optional<fs::path> TmoxDiskLookup::PathForWriting(const fs::path& base,
                                                       std::string_view name) {
    return Resolve(base, name, true);
}

std::optional<fs::path> TmoxDiskLookup::Resolve(const fs::path& base, std::string_view name,
                                                bool keep_last_new) {
    // A leading separator of either kind starts at the root, and base is then ignored.
    const bool absolute = !name.empty() && (name.front() == '/' || name.front() == '\\');
    fs::path current = absolute ? fs::path("/") : (base.empty() ? fs::path(".") : base);
    const std::vector<std::string> parts = SplitResourcePath(name);
    if (parts.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == ".")
            continue;
        // Directory listings leave out "..", so it is appended as it stands rather than matched.
        if (part == "..") {
            current /= "..";
            continue;
        }
        std::optional<std::string> match = MatchInFolder(current, part);
        if (!match) {
            // Only the last component may be new, and only inside an existing folder; a missing
            // folder earlier in the name gives nothing. No file or folder is created here.
            if (keep_last_new && i + 1 == parts.size()) {
                std::error_code ec;
                if (!fs::is_directory(current, ec))
                    return std::nullopt;
                return current / cp1251::ToUtf8(part);
            }
            return std::nullopt;
        }
        current /= *match;
    }
    return current;
}

std::optional<std::string> TmoxDiskLookup::MatchInFolder(const fs::path& folder,
                                                         const std::string& component) {
    std::error_code ec;
    const std::string utf8 = cp1251::ToUtf8(component);
    // The name as typed is the usual case and needs no listing.
    if (fs::exists(folder / utf8, ec))
        return utf8;
    const Listing* listing = ListFolder(folder);
    if (!listing)
        return std::nullopt;
    // If several names differ only in case, the first in the listing wins, and directory order is
    // unspecified.
    for (const auto& [folded, on_disk] : listing->entries)
        if (cp1251::EqualNoCase(folded, component))
            return on_disk;
    return std::nullopt;
}

// The pointer leads into listings_, so use it before the next ListFolder or ClearCache call, which
// may replace or remove the entry.
const TmoxDiskLookup::Listing* TmoxDiskLookup::ListFolder(const fs::path& folder) {
    std::error_code ec;
    // The time is taken before the folder is read. A change during the reading then leaves a later
    // time on disk, and the next call reads again.
    const fs::file_time_type stamp = fs::last_write_time(folder, ec);
    if (ec)
        return nullptr;
    // Keyed by the absolute folder: a relative base such as "." names another
    // folder once the current directory changes.
    const fs::path full = fs::absolute(folder, ec);
    if (ec)
        return nullptr;
    const std::string key = full.lexically_normal().string();
    auto it = listings_.find(key);
    if (it != listings_.end() && it->second.stamp == stamp)
        return &it->second;

    Listing listing;
    listing.stamp = stamp;
    for (fs::directory_iterator dir(folder, ec), end; !ec && dir != end; dir.increment(ec)) {
        std::string on_disk = dir->path().filename().string();
        listing.entries.emplace_back(cp1251::FromUtf8(on_disk), std::move(on_disk));
    }
    // A listing broken off by an error is dropped, so that a partial one never enters the cache.
    if (ec)
        return nullptr;
    return &(listings_[key] = std::move(listing));
}

} // namespace lumbrix
