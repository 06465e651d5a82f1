#pragma once
// How the interpreter reads the code: one logical line at a time, passing
// over blank lines, "//" comment lines and labels, and joining a line that
// begins with the continuation mark "_" to the text before it (in the
// ripurq dialect a line made only of underscores separates instead).

#include "core/lumxCode.h"

#include <cstdint>
#include <string>

namespace lumbrix {

// Collects into `text` the logical line that starts at or after `line` and
// moves `line` past it. Returns the index of its first line, or -1 (with
// `text` empty) when the code ends before any statement text.
int ReadLogicalLine(const TLUMXCode& code, std::int32_t& line, std::string& text);

} // namespace lumbrix
