/*
 * Reads a decimal in two steps: a scan by hand settles whether the shape is allowed, then
 * from_chars computes the value from the same characters.
 */
#include "base/numbers.h"

#include <cmath>

namespace lumbrix {

std::optional<double> ParseDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars also takes "inf", "nan" and hexadecimal forms: check the
    // plain decimal shape first.
    std::size_t i = 0, digits = 0;
    // Past the end this yields '\0', which matches no digit, sign, point or exponent, so the scan
    // needs no length checks.
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    auto digit = [&](std::size_t k) { return at(k) >= '0' && at(k) <= '9'; };
    if (at(i) == '-')
        ++i;
    for (; digit(i); ++i)
        ++digits;
    if (at(i) == '.')
        for (++i; digit(i); ++i)
            ++digits;
    // Digits before and after the point are counted together: "5." and ".5" pass, "." and "-" do
    // not.
    if (digits == 0)
        return std::nullopt;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        if (at(i) == '+' || at(i) == '-')
            ++i;
        if (!digit(i))
            return std::nullopt;
        while (digit(i))
            ++i;
    }
    if (i != text.size())
        return std::nullopt;

    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The shape says nothing of the size: "1e999" passes the scan and is refused here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace lumbrix
