#pragma once
// Tells when files change. It compares their modification times and sizes
// once a second, which works wherever std::filesystem does; a watch that the
// system notifies could stand behind the same two calls.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lumbrix {

class TlxFileWatch {
public:
    static constexpr float kInterval = 1.0f; // seconds between looks

    // Watches these files from now on, as they are now; none: stops.
    void Watch(std::vector<std::filesystem::path> files);
    bool Watching() const { return !files_.empty(); }

    // Lets `seconds` pass; true when, at a look, a watched file has changed
    // (or appeared, or gone) since the last look that found a change, or
    // since Watch.
    bool Changed(float seconds);

private:
    struct TStamp {
        bool Exists = false;
        std::filesystem::file_time_type Time{};
        std::uintmax_t Size = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const std::filesystem::path& file);

    std::vector<std::filesystem::path> files_;
    std::vector<TStamp> stamps_;
    float waited_ = 0;
};

} // namespace lumbrix
