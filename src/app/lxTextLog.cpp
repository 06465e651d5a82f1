/*
 * Picks a free numbered log name beside the quest, then appends text to it; an empty path means
 * that logging is off.
 */
#include "app/lxTextLog.h"

#include <cstdio>
#include <fstream>

namespace lumbrix {

std::filesystem::path TlxTextLog::FileFor(const std::filesystem::path& quest_file, int number) {
    char suffix[16];
    // The number is padded to three digits: 7 turns "a.qst" into "a.007.log".
    std::snprintf(suffix, sizeof suffix, ".%.3d.log", number);
    std::filesystem::path file = quest_file;
    file.replace_extension(suffix);
    return file;
}

bool TlxTextLog::Start(const std::filesystem::path& quest_file) {
    constexpr int kMaxNumber = 999;
    for (int n = 0; n <= kMaxNumber; ++n) {
        std::filesystem::path file = FileFor(quest_file, n);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            file_ = std::move(file);
            return true;
        }
    }
    return false;
}

void TlxTextLog::Append(const std::string& text) const {
    if (file_.empty())
        return;
    // Binary mode keeps line ends as they come, and opening per call leaves no handle between
    // texts.
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace lumbrix
