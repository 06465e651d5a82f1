/*
 * Measures milliseconds from the clock's own creation on the steady clock, so changes to the
 * system time do not disturb it.
 */
#include "engine/moxClock.h"

#include <chrono>
#include <thread>

namespace lumbrix {

namespace {

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TmoxSystemClock::TmoxSystemClock() : start_(SteadyMs()) {}

std::uint32_t TmoxSystemClock::NowMs() {
    // The 32-bit count wraps to 0 after about 49.7 days.
    return static_cast<std::uint32_t>(SteadyMs() - start_);
}

void TmoxSystemClock::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace lumbrix
