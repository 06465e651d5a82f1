/*
 * Hands file writes to one background thread through a single slot, pending_, guarded by mutex_.
 * Post fills the slot and wakes Run, which takes the job out, writes it with the lock released and
 * signals done_, on which Flush waits.
 */
#include "app/lxContinueWriter.h"

#include "base/atomicFile.h"

#include <utility>

namespace lumbrix {

TlxContinueWriter::~TlxContinueWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TlxContinueWriter::Post(std::filesystem::path file, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        pending_ = TJob{std::move(file), std::move(bytes)};
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void TlxContinueWriter::Flush() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::optional<std::string> TlxContinueWriter::TakeFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
}

void TlxContinueWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stop_; });
        // The slot is looked at before stop_ matters, so a job still waiting at destruction is
        // written first.
        if (!pending_)
            return;
        TJob job = std::move(*pending_);
        pending_.reset();
        // Set before the lock is released, so Flush does not take the emptied slot for a finished
        // write.
        busy_ = true;
        lock.unlock();
        std::string error;
        const bool written = WriteFileAtomically(job.File, job.Bytes, &error);
        lock.lock();
        busy_ = false;
        if (!written)
            failure_ = error;
        done_.notify_all();
    }
}

} // namespace lumbrix
