#pragma once
// Writes the continue point off the frame: the scene hands over the bytes
// and draws on, and a thread of its own writes them, atomically. When the
// scene hands over faster than the disk takes them, only the newest bytes
// are written.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumbrix {

class TlxContinueWriter {
public:
    TlxContinueWriter() = default;
    // Writes what was handed over last, then stops.
    ~TlxContinueWriter();
    TlxContinueWriter(const TlxContinueWriter&) = delete;
    TlxContinueWriter& operator=(const TlxContinueWriter&) = delete;

    void Post(std::filesystem::path file, std::string bytes);
    // Returns once everything handed over is written.
    void Flush();
    // Why the last write failed (UTF-8), once; none when it did not.
    std::optional<std::string> TakeFailure();

private:
    struct TJob {
        std::filesystem::path File;
        std::string Bytes;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<TJob> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::optional<std::string> failure_;
    std::thread thread_;
};

} // namespace lumbrix
