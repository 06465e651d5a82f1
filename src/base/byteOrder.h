/*
 * Values are built from single bytes with shifts, so neither the host's byte order nor the
 * pointer's alignment matters; no length is checked, so the caller must supply all 2 or 4 bytes.
 */
#pragma once
// Little- and big-endian integers in the bytes of file formats.

#include <cstdint>
#include <string>

namespace lumbrix {

inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    // Each byte is widened to unsigned first, since a promoted int shifted by 24 could reach its
    // sign bit.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
inline std::uint32_t Le32(const char* p) {
    return Le32(reinterpret_cast<const std::uint8_t*>(p));
}
inline void AppendLe32(std::string& out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((w >> (8 * i)) & 0xFF);
}
inline std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace lumbrix
