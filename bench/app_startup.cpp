// From process start to the first frame on the screen: the player on the
// demo quest (its splash scene's first frame; LUMBRIX_EXIT_AFTER_FIRST_FRAME
// makes it end right after presenting it) beside a minimal SDL + OpenGL
// program that opens a window of the same size and presents one frame. Each
// iteration is one whole process, start to exit.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end and adds the processor time it used (user and
// system) to `cpu_seconds`; false when it could not run or failed.
bool RunOnce(const std::string& program, const std::vector<std::string>& args,
             double& cpu_seconds) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        return false;
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    cpu_seconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToFirstFrame(benchmark::State& state, const std::string& program,
                       const std::vector<std::string>& args) {
    // Headless where there is no display, as the tests run.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LUMBRIX_EXIT_AFTER_FIRST_FRAME", "1", 1);
    // The processor time of the child: on a busy machine a steadier figure
    // than the wall-clock time.
    double cpu_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunOnce(program, args, cpu_seconds);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError((program + " did not show its frame").c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter(cpu_seconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_FirstFrame_Player(benchmark::State& state) {
    StartToFirstFrame(state, LUMBRIX_BINARY_DIR "/lumbrix",
                      {LUMBRIX_SOURCE_DIR "/examples/demo/demo.qst"});
}

void BM_FirstFrame_MinimalSdlGl(benchmark::State& state) {
    StartToFirstFrame(state, LUMBRIX_BINARY_DIR "/bench_minimal_sdl_gl", {});
}

} // namespace

// Side by side, alternating, so that both see the same machine.
BENCHMARK(BM_FirstFrame_MinimalSdlGl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FirstFrame_Player)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstFrame_MinimalSdlGl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FirstFrame_Player)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
