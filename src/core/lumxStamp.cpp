/*
 * One atomic counter, starting at 1, gives each call its own number.
 */
#include "core/lumxStamp.h"

#include <atomic>

namespace lumbrix {

std::uint64_t NextUniqueStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace lumbrix
