#pragma once
// The CRC-32 of ZIP, zlib and the ".qs2" container. Long runs are folded with
// carry-less multiplication where the processor has it, which ZIP entries of
// megabytes need; the result is the same as zlib's crc32.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumbrix {

// Continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
std::uint32_t Crc32(std::string_view bytes);

} // namespace lumbrix
