#pragma once
// Reading the attribute values of a skin file. A skin comes from a quest we
// do not control: a missing attribute takes its default; a malformed one
// takes the default too and leaves a line in the engine log; numbers are
// kept within bounds that no screen or texture comes near.

#include "engine/moxTypes.h"

#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace lumbrix::skin {

// Every integer read is held within plus or minus this.
inline constexpr int kMaxNumber = 1 << 16;

// A decimal number, blanks around it allowed.
std::optional<int> OptionalInt(const pugi::xml_node& node, const char* name);
int Int(const pugi::xml_node& node, const char* name, int fallback);
// Hexadecimal digits without prefix, read as ARGB (FFA0A0A0).
TmoxColor Color(const pugi::xml_node& node, const char* name, TmoxColor fallback);
// "true" or "false" in any case, or a number (0 is false).
bool Bool(const pugi::xml_node& node, const char* name, bool fallback);
// 2 right, 3 centre, anything else (and nothing) left: the alignment codes
// 1, 2 and 0.
std::uint8_t Align(const pugi::xml_node& node, const char* name);
// Unchanged; empty when missing.
std::string String(const pugi::xml_node& node, const char* name);

// Whether a file a skin names stays inside the quest's folder and packs:
// not absolute, no drive, no ".." among its folders.
bool IsContainedName(std::string_view name);

// A line for the engine log, when the engine runs.
void Report(const std::string& line);

} // namespace lumbrix::skin
