/*
 * Polls files by comparing stamps of existence, time and size. Watch takes the first stamps, kept
 * in step with files_ by index, and Changed adds up the seconds its caller passes in until a look
 * is due.
 */
#include "app/lxFileWatch.h"

#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

TlxFileWatch::TStamp TlxFileWatch::StampOf(const fs::path& file) {
    TStamp stamp;
    std::error_code ec;
    stamp.Time = fs::last_write_time(file, ec);
    // A missing file gets the default stamp, so its coming or going shows as a difference.
    if (ec)
        return {};
    stamp.Size = fs::file_size(file, ec);
    stamp.Exists = !ec;
    return stamp;
}

void TlxFileWatch::Watch(std::vector<fs::path> files) {
    files_ = std::move(files);
    stamps_.clear();
    for (const fs::path& file : files_)
        stamps_.push_back(StampOf(file));
    waited_ = 0;
}

bool TlxFileWatch::Changed(float seconds) {
    if (files_.empty())
        return false;
    waited_ += seconds;
    if (waited_ < kInterval)
        return false;
    waited_ = 0;
    bool changed = false;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const TStamp now = StampOf(files_[i]);
        // The loop goes on after a hit, so files that changed together are reported together,
        // once.
        if (!(now == stamps_[i])) {
            stamps_[i] = now;
            changed = true;
        }
    }
    return changed;
}

} // namespace lumbrix
