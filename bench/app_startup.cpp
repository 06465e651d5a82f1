// From process start to the first frame on the screen: the player on the
// demo quest (its splash scene's first frame; LUMBRIX_EXIT_AFTER_FIRST_FRAME
// makes it end right after presenting it) beside a minimal SDL + OpenGL
// program that opens a window of the same size and presents one frame. Each
// iteration is one whole process; the time taken is from just before it is
// started to the steady-clock time it prints once its frame is presented
// ("first frame NANOSECONDS"), so closing down (the player waits for its
// audio thread) is left out. The whole process's time and its processor time
// are counters beside it.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct TRun {
    double to_first_frame = 0; // seconds
    double whole = 0;          // seconds, start to exit
    double cpu = 0;            // seconds, user and system
};

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the program to its end; false when it could not run, failed or did not
// print the time of its first frame.
bool RunOnce(const std::string& program, const std::vector<std::string>& args, TRun& run) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    pid_t pid = 0;
    const std::int64_t start = SteadyNanoseconds();
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; failed == 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    if (failed != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        return false;
    const std::int64_t end = SteadyNanoseconds();
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.whole = static_cast<double>(end - start) / 1e9;
    const std::string tag = "first frame ";
    const std::size_t at = output.rfind(tag);
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const long long frame = std::strtoll(output.c_str() + at + tag.size(), nullptr, 10);
    run.to_first_frame = static_cast<double>(frame - start) / 1e9;
    return frame > start;
}

void StartToFirstFrame(benchmark::State& state, const std::string& program,
                       const std::vector<std::string>& args) {
    // Headless where there is no display, as the tests run.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LUMBRIX_EXIT_AFTER_FIRST_FRAME", "1", 1);
    double whole = 0;
    double cpu = 0;
    for (auto _ : state) {
        TRun run;
        if (!RunOnce(program, args, run)) {
            state.SkipWithError((program + " did not show its frame").c_str());
            return;
        }
        state.SetIterationTime(run.to_first_frame);
        whole += run.whole;
        cpu += run.cpu;
    }
    state.counters["process_ms"] =
        benchmark::Counter(whole * 1000, benchmark::Counter::kAvgIterations);
    // On a busy machine a steadier figure than the wall-clock times.
    state.counters["process_cpu_ms"] =
        benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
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
