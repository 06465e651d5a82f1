/*
 * Writes doubles by digit patterns and reads numbers from values. Both pattern forms work on
 * decimal digits rather than on the binary value: ToDecimal supplies the shortest digits and an
 * exponent, and the formatter then cuts, rounds and pads that digit string. FormatFloatPattern
 * deals with infinities and NaN first, since these have no digits, and picks the form by the
 * presence of "E" or "e". Reading goes through TryParseNumber, whose failure ReadNumber turns into
 * an exception.
 */
#include "core/lumxNumberFormat.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/numbers.h"
#include "core/lumxErrors.h"

#include <array>
#include <charconv>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr int kMaxPlaces = 30;

// |x| = 0.d1d2d3... scaled so that the first digit has weight 10^Exp.
struct Decimal {
    std::string Digits; // no leading zero; "0" for zero
    int Exp = 0;
};

// The shortest digits that read back as |x|.
Decimal ToDecimal(double x) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                   std::chars_format::scientific);
    Decimal d;
    if (ec != std::errc())
        return {"0", 0};
    // Collects the digits on both sides of the point: 123.45 is written 1.2345e+02 and gives
    // "12345" with Exp 2.
    const char* p = buf.data();
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    // from_chars rejects a leading plus, so it is stepped over; a minus is kept.
    if (p < end)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.Exp);
    return d;
}

// Adds one unit in the last place; true when a carry leaves the front.
bool Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

bool AllZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

std::string FormatFixed(double x, std::string_view pattern) {
    const auto point = pattern.find('.');
    const std::string_view int_part = pattern.substr(0, point);
    const std::string_view frac_part =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    std::size_t min_int = 0;
    for (char c : int_part)
        min_int += c == '0';
    std::size_t places = 0, min_frac = 0;
    for (char c : frac_part) {
        if (c == '0' || c == '#')
            ++places;
        // The last "0" sets the minimum, so "0.#0" requires two fraction digits.
        if (c == '0')
            min_frac = places;
    }

    const Decimal d = ToDecimal(x);
    const long n = static_cast<long>(d.Digits.size());
    // The number of digits before the point. 1e5 has one digit but int_len 6, so five zeros are
    // appended; 0.05 has int_len -1, so one zero goes in front of the 5.
    const long int_len = d.Exp + 1;
    std::string whole, frac;
    if (int_len > 0) {
        whole = d.Digits.substr(0, static_cast<std::size_t>(std::min(int_len, n)));
        if (int_len > n)
            whole.append(static_cast<std::size_t>(int_len - n), '0');
        else
            frac = d.Digits.substr(static_cast<std::size_t>(int_len));
    } else {
        frac.assign(static_cast<std::size_t>(-int_len), '0');
        frac += d.Digits;
    }

    if (frac.size() > places) {
        const bool up = frac[places] >= '5';
        frac.resize(places);
        if (up) {
            // Both parts are rounded as one string so that a carry can cross the point. 9.99 with
            // "0.#" is cut to "99" and becomes "100"; widening whole by one then splits it into
            // "10" and "0".
            std::string all = whole + frac;
            if (Increment(all))
                whole.insert(whole.begin(), '0'); // one more integer digit
            whole = all.substr(0, whole.size());
            frac = all.substr(whole.size());
        }
    }

    while (frac.size() > min_frac && frac.back() == '0')
        frac.pop_back();
    if (frac.size() < min_frac)
        frac.append(min_frac - frac.size(), '0');
    // Tested after rounding, so -0.001 with "0.##" gives "0" without a minus.
    const bool zero = AllZero(whole) && AllZero(frac);
    const auto first = whole.find_first_not_of('0');
    // Leading zeros go first, then min_int decides: 0.5 gives "0.5" with "0.##" but ".5" with
    // "#.##".
    whole.erase(0, first == std::string::npos ? whole.size() : first);
    if (whole.size() < min_int)
        whole.insert(0, min_int - whole.size(), '0');

    std::string out = (x < 0 && !zero) ? "-" : "";
    out += whole;
    if (!frac.empty())
        out += "." + frac;
    return out;
}

std::string FormatExponent(double x, std::string_view pattern) {
    // The pattern must contain "E" or "e"; the caller has checked this.
    const auto e = pattern.find_first_of("Ee");
    const std::string_view mantissa = pattern.substr(0, e);
    const auto point = mantissa.find('.');
    std::size_t int_digits = 0, frac_digits = 0, min_frac = 0;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (c != '0' && c != '#')
            continue;
        if (point == std::string_view::npos || i < point) {
            ++int_digits;
        } else {
            ++frac_digits;
            if (c == '0')
                min_frac = frac_digits;
        }
    }
    int_digits = std::max<std::size_t>(int_digits, 1);
    const std::string_view tail = pattern.substr(e + 1);
    const bool always_sign = !tail.empty() && tail.front() == '+';
    std::size_t min_exp = 0;
    for (char c : tail)
        min_exp += c == '0';
    min_exp = std::max<std::size_t>(min_exp, 1);

    Decimal d = ToDecimal(x);
    // Zero has no significant digit to scale by, so it skips the mantissa part of the pattern.
    if (AllZero(d.Digits))
        return "0E" + std::string(always_sign ? "+" : "") + std::string(min_exp, '0');
    const std::size_t keep = int_digits + frac_digits;
    if (d.Digits.size() > keep) {
        const bool up = d.Digits[keep] >= '5';
        d.Digits.resize(keep);
        if (up && Increment(d.Digits)) {
            // A carry out of the front leaves a 1 and zeros, so dropping the last zero loses
            // nothing: 999 with "0.0E+00" keeps "99", which becomes "100", then "10" with Exp 3,
            // written "1.0E+03".
            d.Digits.pop_back();
            ++d.Exp;
        }
    }
    d.Digits.resize(keep, '0');
    // Exp belongs to the first digit, so extra integer digits lower the exponent: 12345 with
    // "##.#E0" gives "12.3E3".
    const int exponent = d.Exp - static_cast<int>(int_digits - 1);

    std::string frac = d.Digits.substr(int_digits);
    while (frac.size() > min_frac && frac.back() == '0')
        frac.pop_back();
    std::string out = x < 0 ? "-" : "";
    out += d.Digits.substr(0, int_digits);
    if (!frac.empty())
        out += "." + frac;
    out += 'E';
    if (exponent < 0)
        out += '-';
    else if (always_sign)
        out += '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < min_exp)
        digits.insert(0, min_exp - digits.size(), '0');
    return out + digits;
}

} // namespace

std::string FormatFloatPattern(double x, std::string_view pattern) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (pattern.find_first_of("Ee") != std::string_view::npos)
        return FormatExponent(x, pattern);
    return FormatFixed(x, pattern);
}

std::string PrecisionPattern(double places) {
    // Written as a negation so that NaN gives "0" too.
    if (!(places > 0))
        return "0";
    // The cap comes before the conversion to an integer, so infinity gives 30 places. In the
    // default rounding mode halves go to the even number: 2.5 gives 2.
    const double n = std::nearbyint(std::min(places, static_cast<double>(kMaxPlaces)));
    if (n < 1)
        return "0";
    return "0." + std::string(static_cast<std::size_t>(n), '#');
}

std::optional<double> TryParseNumber(std::string_view text) {
    return ParseDecimal(cp1251::TrimBlanks(text));
}

double ReadNumber(const TLUMXValue& value) {
    if (!value.IsString())
        return value.AsNumber();
    if (auto number = TryParseNumber(value.AsText()))
        return *number;
    // Long text is cut to its first 64 bytes to keep the message short.
    std::string shown = value.AsText().substr(0, 64);
    if (shown.size() < value.AsText().size())
        shown += "...";
    throw ELUMXConversionError(std::string("Ошибка преобразования: \""_cp) + shown +
                               std::string("\" не является числом"_cp));
}

} // namespace lumbrix
