#pragma once
// Numbers read from texts: quest values, command-line arguments, font and
// picture descriptors, resource files. The whole text must be the number;
// callers trim whatever blanks they allow around it (cp1251::TrimBlanks).

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace lumbrix {

// A whole number in `base` (2 to 36; letters in either case), with an
// optional "+" or "-" ("-" only where T is signed), within T's range.
template <typename T> std::optional<T> ParseInteger(std::string_view text, int base = 10) {
    static_assert(std::is_integral_v<T>);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign; nothing here may.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (negative) {
        if constexpr (std::is_signed_v<T>) {
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;
            if (magnitude > limit)
                return std::nullopt;
            return magnitude == limit ? std::numeric_limits<T>::min()
                                      : static_cast<T>(-static_cast<std::int64_t>(magnitude));
        } else {
            return std::nullopt;
        }
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(magnitude);
}

// A plain decimal: an optional sign, digits with an optional point (".5" and
// "5." both read), an optional exponent. "inf", "nan" and hexadecimal forms
// are refused, as is anything too large for a double: the result is finite.
// Every reader of numbers in the player uses this one form, so a quest
// number, a pause time and a font size read the same way.
std::optional<double> ParseDecimal(std::string_view text);

} // namespace lumbrix
