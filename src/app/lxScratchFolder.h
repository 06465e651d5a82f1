#pragma once
// A folder of the player's own in the system's temporary folder, removed
// with what it holds when the object goes: save slots of automatic play, and
// files handed to other programs.

#include <filesystem>
#include <string>

namespace lumbrix {

class TlxScratchFolder {
public:
    // "lumbrix-<purpose>-XXXXXX", made private to the user; Path() is empty
    // when it cannot be made.
    explicit TlxScratchFolder(const std::string& purpose);
    ~TlxScratchFolder();

    TlxScratchFolder(const TlxScratchFolder&) = delete;
    TlxScratchFolder& operator=(const TlxScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace lumbrix
