#pragma once
// The millisecond clock of the frame loop. The engine asks an ImoxClock, so
// that tests can drive time themselves.

#include <cstdint>

namespace lumbrix {

class ImoxClock {
public:
    virtual ~ImoxClock() = default;
    // Milliseconds since some fixed moment; wraps around like any 32-bit tick count.
    virtual std::uint32_t NowMs() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// The steady clock of the system.
class TmoxSystemClock : public ImoxClock {
public:
    TmoxSystemClock();
    std::uint32_t NowMs() override;
    void SleepMs(std::uint32_t ms) override;

private:
    std::int64_t start_;
};

} // namespace lumbrix
