#pragma once
// What the player was started with for one quest: the file to play and the
// switches of the command line, handed from start-up to the main scene.

#include <filesystem>
#include <string>

namespace lumbrix {

struct TlxQuestLaunch {
    // cp1251. When Packed, the name of the main quest file inside the
    // attached quest archive; otherwise a path on disk.
    std::string QuestFile;
    bool Debug = false; // "-d"
    bool Log = false;   // "-l"
    bool Packed = false;
    // The quest is appended to the program file itself.
    bool ExeMode = false;
    // Packed: the archive or program file on disk that carries the quest.
    std::filesystem::path Carrier;
    // Start afresh instead of going on from where the last session stopped.
    bool Fresh = false;
};

} // namespace lumbrix
