#pragma once
// "lumbrix --walk STEPS [--seed N] QUEST": the window player plays by
// itself, through its screen. Whenever the screen is still, the walker picks
// with a seeded generator one of the things a reader could do there and does
// it with the pointer and the keys: a click on a choice button, a link, a
// clickable decorator, the inventory button or an entry of an open menu;
// typing at an INPUT; a key or a click at an ANYKEY; letting a PAUSE run
// out; a slot on the save/load screen. Now and then it saves the game into a
// slot, or opens the Load screen, between them. Saves lie in a scratch
// folder. Each step is named on a line, and a summary like the terminal
// walker's ends the run.

#include "app/lxApplication.h"
#include "app/lxCommandLine.h"
#include "app/lxScript.h"
#include "app/lxWalk.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxApplication;
class TlxMainScene;

class TlxWindowWalker {
public:
    TlxWindowWalker(TmoxApplication& application, std::uint64_t steps, std::uint32_t seed,
                    std::ostream& out);

    // The next command for the scripted window; false when the walk is over.
    bool Next(TlxScriptCommand& command);

    // Complete once the application has stopped.
    TlxWalkResult Result() const;

private:
    struct TAction {
        std::string Shown;                 // UTF-8, for the step's line
        std::vector<std::string> Commands; // script lines
    };

    // A command from its script line.
    static TlxScriptCommand Command(const std::string& line);
    void Queue(const TAction& action);
    TlxMainScene* Scene() const;
    // Whether the screen is still and waits for the reader.
    bool Still(TlxMainScene& scene) const;
    std::vector<TAction> Actions(TlxMainScene& scene);
    void AddMenuActions(TlxMainScene& scene, std::vector<TAction>& actions) const;
    void AddChildActions(TlxMainScene& scene, std::vector<TAction>& actions) const;
    int Below(int n);

    TmoxApplication& application_;
    std::uint64_t steps_;
    std::ostream& out_;
    std::mt19937 random_;
    std::deque<TlxScriptCommand> queued_;
    std::uint64_t done_ = 0;
    int unsettled_ = 0; // waits in a row for a still screen
    int quest_errors_ = 0;
    bool stuck_ = false;
    bool stopped_ = false; // the walker ended the run
};

// Plays the quest in a window driven by the walker, with the seed of
// `options` for the walk and the quest; returns the exit status.
int RunWindowWalk(const TlxWindowArgs& args, std::uint64_t steps, TlxStartOptions options,
                  std::ostream& errors);

} // namespace lumbrix
