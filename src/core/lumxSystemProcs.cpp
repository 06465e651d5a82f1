/*
 * Evaluates the built-in procedures, matching the name without regard to case and reading
 * parameters by position. CallBuiltinProc first tries a table of one-argument math functions, then
 * the procedures with optional or text parameters, and returns nothing when no branch fits. Text
 * parameters are read with AsText, under which a number counts as an empty string. No state is
 * kept between calls.
 */
#include "core/lumxSystemProcs.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxNumberFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void OutOfRange() {
    throw ELUMXRunTimeError(std::string("Число вне допустимого диапазона"_cp));
}

// Truncates towards zero; values beyond the int range are held at its ends.
int ToInt(double x) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for a value
    // that int cannot hold.
    if (std::isnan(x))
        OutOfRange();
    if (x <= INT_MIN)
        return INT_MIN;
    if (x >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(x);
}

std::string ToHex(double x, int min_digits) {
    // 2^63 is the first double past the int64 range, while -2^63 still fits, hence ">=" on one
    // side and "<" on the other.
    if (!std::isfinite(x) || x >= 0x1p63 || x < -0x1p63)
        OutOfRange();
    // The fraction is dropped and a negative number shows its two's complement: -1 gives sixteen
    // "F" digits.
    auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
    std::string digits;
    // The body runs once even for zero, so 0 gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[bits & 15]);
        bits >>= 4;
    } while (bits != 0);
    // More than 32 digits would only add zeros.
    const auto width = static_cast<std::size_t>(std::clamp(min_digits, 0, 32));
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string Trim(const std::string& text) {
    std::size_t b = 0, e = text.size();
    // Where char is signed, cp1251 letters are negative; without the cast they would be trimmed as
    // blanks.
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

std::string SubCopy(const std::string& text, int from, int count) {
    // Positions count from 1. A start below 1 becomes 1 without shortening the count: ("abc", -1,
    // 2) gives "ab".
    const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from) - 1;
    if (start >= text.size() || count <= 0)
        return {};
    return text.substr(start, static_cast<std::size_t>(count));
}

} // namespace

std::optional<TLUMXValue> CallBuiltinProc(std::string_view name,
                                          const std::vector<TLUMXValue>& params) {
    // The branches below read params[0] without a further test.
    if (params.empty())
        return std::nullopt;
    auto is = [name](std::string_view builtin) { return cp1251::EqualNoCase(name, builtin); };
    auto number = [&params](std::size_t i) { return ReadNumber(params[i]); };

    using Unary = double (*)(double);
    struct Function {
        std::string_view name;
        Unary apply;
    };
    static constexpr Function kFunctions[] = {
        {"_sin", [](double x) { return std::sin(x); }},
        {"_cos", [](double x) { return std::cos(x); }},
        {"_tan", [](double x) { return std::tan(x); }},
        {"_arcsin", [](double x) { return std::asin(x); }},
        {"_arccos", [](double x) { return std::acos(x); }},
        {"_arctan", [](double x) { return std::atan(x); }},
        {"_sqrt", [](double x) { return std::sqrt(x); }},
        {"_int", [](double x) { return std::trunc(x); }},
    };
    for (const auto& f : kFunctions)
        if (is(f.name))
            return TLUMXValue(f.apply(number(0)));

    if (is("_power")) {
        // The power is computed in single precision, so about seven digits hold; without a second
        // parameter the number is squared.
        const auto x = static_cast<float>(number(0));
        const auto y = params.size() > 1 ? static_cast<float>(number(1)) : 2.0f;
        return TLUMXValue(static_cast<double>(std::pow(x, y)));
    }
    if (is("_tohex"))
        return TLUMXValue(ToHex(number(0), params.size() > 1 ? ToInt(number(1)) : 0));
    if (is("_trim"))
        return TLUMXValue(Trim(params[0].AsText()));
    if (is("_scopy") && params.size() >= 2) {
        const int count = params.size() > 2 ? ToInt(number(2)) : INT_MAX;
        return TLUMXValue(SubCopy(params[0].AsText(), ToInt(number(1)), count));
    }
    return std::nullopt;
}

} // namespace lumbrix
