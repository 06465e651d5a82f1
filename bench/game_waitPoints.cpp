// The state taken at every wait, for a quest of 1000 variables and 200 KB of
// pane text: taking it (at most 1 ms), going back one step with undo (at most
// 1 ms), and writing it as the continue point (at most 2 ms), beside the
// slot save it stands next to; and the memory that 200 such states hold.

#include "base/atomicFile.h"
#include "core/lumxSaveFile.h"
#include "game/lxQuestHost.h"
#include "testSupport.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

using namespace lumbrix;

constexpr int kVariables = 1000;
constexpr std::size_t kPaneText = 200 * 1024;

// The quest: 1000 variables set at the start, then about 200 KB of text,
// then a choice that adds a line, and back.
std::string QuestSource() {
    std::string source = ":start\n";
    for (int i = 0; i < kVariables; ++i)
        source += "v" + std::to_string(i) + " = " +
                  (i % 3 == 0 ? "\"text " + std::to_string(i) + "\"" : std::to_string(i * 7)) +
                  "\n";
    const std::string line = "pln The long corridor goes on and on, lamp after lamp, door after "
                             "door, and the [[map|start]] shows no end.\n";
    for (std::size_t size = 0; size < kPaneText; size += line.size() - 5)
        source += line;
    source += "btn next, Next\nend\n:next\nn = n + 1\npln Step #n$.\nbtn back, Back\nend\n"
              ":back\npln Back again.\nbtn next, Next\nend\n";
    return source;
}

class TQuest {
public:
    TQuest() : folder_("bench_points") {
        std::ofstream(folder_ / "quest.qst", std::ios::binary) << QuestSource();
        host_.SetSaveFolder(folder_);
        host_.Start(folder_ / "quest.qst");
    }
    TlxQuestHost& Host() { return host_; }
    std::filesystem::path File(const char* name) const { return folder_ / name; }

private:
    test::TempFolder folder_;
    TlxQuestHost host_;
};

void BM_TakeWaitPoint(benchmark::State& state) {
    TQuest quest;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TlxWaitPoint point = quest.Host().CapturePoint();
        bytes = point.State.size();
        benchmark::DoNotOptimize(point);
    }
    state.counters["state_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_TakeWaitPoint)->Unit(benchmark::kMicrosecond);

// One step a turn: back, then forward again.
void BM_UndoOneStep(benchmark::State& state) {
    TQuest quest;
    quest.Host().ChooseButton(1);
    for (auto _ : state) {
        const bool done = quest.Host().CanUndo() ? quest.Host().Undo() : quest.Host().Redo();
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMicrosecond);

// What the frame does: the bytes of the continue file, handed to the writer.
void BM_ContinueBytes(benchmark::State& state) {
    TQuest quest;
    for (auto _ : state)
        benchmark::DoNotOptimize(quest.Host().ContinueBytes());
}
BENCHMARK(BM_ContinueBytes)->Unit(benchmark::kMicrosecond);

// The whole continue write, as the text player does it at once.
void BM_ContinueWrite(benchmark::State& state) {
    TQuest quest;
    const std::filesystem::path file = quest.File("quest.continue");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomically(file, quest.Host().ContinueBytes()));
    state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
}
BENCHMARK(BM_ContinueWrite)->Unit(benchmark::kMicrosecond);

// Its neighbour: a slot save of the same state.
void BM_SlotSave(benchmark::State& state) {
    TQuest quest;
    for (auto _ : state)
        benchmark::DoNotOptimize(quest.Host().SaveGame(1));
}
BENCHMARK(BM_SlotSave)->Unit(benchmark::kMicrosecond);

// 200 states of the quest in the timeline: the memory they hold.
void BM_TwoHundredStates(benchmark::State& state) {
    TQuest quest;
    const TlxWaitPoint point = quest.Host().CapturePoint();
    std::size_t bytes = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        TlxTimeline timeline;
        for (int i = 0; i < 200; ++i) {
            TlxWaitPoint next = point;
            next.Random = std::to_string(i);
            timeline.Record(std::move(next));
        }
        bytes = timeline.Bytes();
        kept = timeline.Count();
    }
    state.counters["MB_held"] = static_cast<double>(bytes) / (1024 * 1024);
    state.counters["states_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_TwoHundredStates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
