#pragma once
// Numbers as text: writing quest numbers with digit patterns, and the
// numeric reading of values that built-in procedures and system variables
// use. "." is the decimal separator everywhere.

#include "core/lumxValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

// Writes `x` by a digit pattern:
//  - fixed form, e.g. "0.##": "0" is a digit always written, "#" a digit
//    written only when significant, "." the decimal point (dropped when no
//    fraction digit remains). The number is rounded, halves away from zero,
//    to the pattern's fraction places. Rounding works on the shortest decimal
//    text that reads back as `x`, so 2.675 rounds to 2.68 as written.
//    A result that rounds to zero never carries a minus sign.
//  - exponent form, e.g. "##.E-": the mantissa gets as many integer digits
//    as the pattern has "0"/"#" before the point and as many fraction digits
//    as after it; then "E", the exponent's sign ("E-": only when negative,
//    "E+": always) and at least as many exponent digits as "0"s follow the
//    sign (at least one). 123456789012 with "##.E-" is "12E10".
// Infinities and NaN are written "INF", "-INF" and "NAN".
std::string FormatFloatPattern(double x, std::string_view pattern);

// The number pattern for `places` fraction digits: "0." and that many "#",
// or "0" for none. Places are limited to 30: a double has no more digits.
std::string PrecisionPattern(double places);

// A decimal number with optional sign, fraction and exponent, blanks around
// it allowed; nothing for any other text.
std::optional<double> TryParseNumber(std::string_view text);

// Numeric reading: a number as is, empty as 0, a string holding a number as
// that number. Any other string raises ELUMXConversionError
// "Ошибка преобразования: "<text>" не является числом".
double ReadNumber(const TLUMXValue& value);

} // namespace lumbrix
