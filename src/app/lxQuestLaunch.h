#pragma once
// What the player was started with for one quest: the file to play and the
// switches of the command line, handed from start-up to the main scene.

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
};

} // namespace lumbrix
