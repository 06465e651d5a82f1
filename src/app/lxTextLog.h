#pragma once
// The player's text log: everything the pane prints, appended as it is
// (cp1251) to a file beside the quest named after it, "<quest>.NNN.log" with
// the first number from 000 that is free.

#include <filesystem>
#include <string>

namespace lumbrix {

class TlxTextLog {
public:
    // Picks the file for a quest file; false when every number is taken.
    bool Start(const std::filesystem::path& quest_file);
    void Stop() { file_.clear(); }
    bool Active() const { return !file_.empty(); }
    // The file is created on the first text; failures to write are ignored.
    void Append(const std::string& text) const;
    const std::filesystem::path& File() const { return file_; }

    // "<quest stem>.NNN.log" beside the quest.
    static std::filesystem::path FileFor(const std::filesystem::path& quest_file, int number);

private:
    std::filesystem::path file_;
};

} // namespace lumbrix
