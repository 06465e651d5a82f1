#pragma once
// "lumbrix --text --walk STEPS": the player plays by itself. At every wait it
// picks, with a seeded generator, one of the things a player could do there,
// prints what it did into the transcript, and ends with a summary line.

#include "app/lxTextFrontEnd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace lumbrix {

struct TlxWalkOptions {
    std::uint64_t Steps = 0;
    std::uint32_t Seed = 1;
    // Statements one step may run; a quest that runs longer without
    // stopping ends the walk.
    std::uint64_t StatementLimit = TlxQuestHost::kDefaultStatementLimit;
    // Called before every step, with the step's number from 1.
    std::function<void(std::uint64_t step)> BeforeStep;
    // Called with a choice button's action key just before the walk chooses it.
    std::function<void(const std::string& key)> OnButton;
};

struct TlxWalkResult {
    std::uint64_t Steps = 0;
    int QuestErrors = 0;
    bool QuestEnded = false;     // QUIT
    bool Stuck = false;          // a wait offered nothing to do: a dead end
    bool StatementLimit = false; // the quest ran without stopping
};

class TlxWalk {
public:
    TlxWalk(TlxQuestHost& host, TlxTextView& view, const TlxWalkOptions& options);

    // Starts the quest and plays; the summary line is the last line.
    TlxWalkResult Run(const std::filesystem::path& quest);

    // The summary line's text (without the mark).
    static std::string Summary(const TlxWalkResult& result);

private:
    // One answer at the current wait; false when there is nothing to do.
    bool Step();
    bool StepChoice();
    bool StepMenu();
    template <typename T> const T& Pick(const std::vector<T>& items);
    int Below(int n);

    TlxQuestHost& host_;
    TlxTextView& view_;
    TlxWalkOptions options_;
    std::mt19937 random_;
};

} // namespace lumbrix
