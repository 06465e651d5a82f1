#pragma once
// Stamps that tell one state of a thing from every other: caches keep the
// stamp they were made under and are good while it is still current.

#include <cstdint>

namespace lumbrix {

// A number no earlier call returned in this process; never 0, so that a
// cache that was never filled matches nothing.
std::uint64_t NextUniqueStamp();

} // namespace lumbrix
