#pragma once
// What the quest and save harnesses share: a scratch folder for the quest's
// files and saves, a quest host set up as the terminal player sets it up (a
// fixed seed, a statement limit, debug mode), and a few answers given to
// whatever the quest waits for.

#include "core/lumxErrors.h"
#include "game/lxQuestHost.h"
#include "scratchFolder.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

namespace lumbrix::fuzz {

// Statements one run may take: enough for loops to turn, few enough for a
// run to take milliseconds.
inline constexpr std::uint64_t kStatementLimit = 5000;

inline void SetUpHost(TlxQuestHost& host, const std::filesystem::path& folder) {
    host.SetSeed(1);
    host.SetDebugMode(true);
    host.SetStatementLimit(kStatementLimit);
    host.SetSaveFolder(folder / "saves");
    host.SetQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
}

// Gives the quest `steps` answers: the buttons in turn, a word for INPUT, a
// key for ANYKEY, time for a PAUSE, slot 1 for a SAVE or LOAD; the inventory
// when there is no button. Stops at the end of the quest or at the limit.
inline void Answer(TlxQuestHost& host, int steps) {
    for (int step = 0; step < steps; ++step) {
        try {
            switch (host.Wait().Kind) {
            case TlxWaitKind::Choice:
            case TlxWaitKind::Pause:
                if (!host.Choices().empty()) {
                    const auto count = static_cast<int>(host.Choices().size());
                    host.ChooseButton(1 + step % count);
                } else if (!host.InventoryMenu().empty() &&
                           !host.InventoryMenu().front().IsSubmenu()) {
                    host.ChooseInventoryEntry({0});
                } else if (host.Wait().Kind == TlxWaitKind::Pause) {
                    host.TimerElapsed();
                } else {
                    return;
                }
                break;
            case TlxWaitKind::Input:
                host.SubmitInput(step % 2 ? "42" : "\xE4\xE0");
                break;
            case TlxWaitKind::AnyKey:
                if (step % 2)
                    host.PressKey('a', false);
                else
                    host.TimerElapsed();
                break;
            case TlxWaitKind::SaveSlot:
            case TlxWaitKind::LoadSlot:
                host.ChooseSlot(1);
                break;
            case TlxWaitKind::None:
            case TlxWaitKind::Quit:
                return;
            }
        } catch (const ELUMXStatementLimit&) {
            return;
        }
    }
}

} // namespace lumbrix::fuzz
