#pragma once
// The time of a save as the slot list shows it: "d mmm yyyy, hh:nn:ss" (the
// day without a leading zero, the abbreviated month name, 24-hour time).

#include <array>
#include <string>

namespace lumbrix {

using TlxMonthNames = std::array<std::string, 12>;

// "янв" to "дек", in cp1251: the player's own language.
const TlxMonthNames& RussianMonthNames();
// The abbreviated month names of the user's locale (LC_TIME), in cp1251; the
// Russian ones when the locale is C or POSIX, or its names do not fit cp1251.
const TlxMonthNames& LocaleMonthNames();

// `saved_at` counts days since 30 December 1899, the fraction being the time
// of day. Empty for a value that is no date of the years 1 to 9999 (a damaged
// save header).
std::string FormatSlotTime(double saved_at, const TlxMonthNames& months);

} // namespace lumbrix
