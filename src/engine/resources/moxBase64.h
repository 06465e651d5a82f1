#pragma once
// Base64 text of binary data, as font and skin documents carry images.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

std::string Base64Encode(std::span<const std::uint8_t> data);

// Characters up to the blank (line ends, indents) are skipped; anything else
// that is not Base64, or a text cut short, gives nothing.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace lumbrix
