#pragma once
// The built-in procedures that PROC reaches when no label has the name:
// "_sin", "_cos", "_tan", "_arcsin", "_arccos", "_arctan", "_sqrt",
// "_power", "_int", "_tohex", "_trim" and "_scopy".

#include "core/lumxValue.h"

#include <optional>
#include <string_view>
#include <vector>

namespace lumbrix {

// The result of the procedure `name` (any letter case) for evaluated
// `params`, or nothing when the name is not built in or too few parameters
// are given (one, two for "_scopy"). Numeric parameters are read with
// ReadNumber, so a non-numeric string raises ELUMXRunTimeError.
std::optional<TLUMXValue> CallBuiltinProc(std::string_view name,
                                          const std::vector<TLUMXValue>& params);

} // namespace lumbrix
