/*
 * Turns the loosely typed values of a quest into the C++ types the player works with. Numeric
 * readings pass through ReadQuestNumber, so a failed conversion surfaces as a run-time error, and
 * are then rounded, clamped or cut to 32 bits. ReadText stays apart from that path and turns
 * numbers into text instead.
 */
#include "game/lxQuestValues.h"

#include "base/cp1251.h"
#include "core/lumxErrors.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxTargets.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumbrix {
namespace {

// The low 32 bits of a number rounded to an integer; 0 for values without one.
std::uint32_t LowBits(double value) {
    if (!std::isfinite(value))
        return 0;
    // The remainder is taken before the cast, because casting a double outside the 32-bit range is
    // undefined. fmod keeps the sign of its argument, so -1 stays -1 and the addition below makes
    // it 4294967295, or 0xFFFFFFFF.
    double low = std::fmod(std::nearbyint(value), 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return static_cast<std::uint32_t>(low);
}

} // namespace

double ReadQuestNumber(const TLUMXValue& value) {
    try {
        return ReadNumber(value);
    } catch (const ELUMXConversionError& e) {
        throw ELUMXRunTimeError(e.what());
    }
}

std::uint32_t NormaliseColor(double value) {
    std::uint32_t color = LowBits(value);
    // 255 becomes 0xFF0000FF, while 0x800000FF keeps its alpha.
    if (color <= 0xFFFFFF)
        color |= 0xFF000000;
    return color;
}

std::uint32_t ReadColorBits(const TLUMXValue& value) {
    return LowBits(ReadQuestNumber(value));
}

std::uint32_t ReadColor(const TLUMXValue& value) {
    return NormaliseColor(ReadQuestNumber(value));
}

int ReadRounded(const TLUMXValue& value) {
    return RoundToInt(ReadQuestNumber(value));
}

float ReadScreenNumber(const TLUMXValue& value) {
    const double number = ReadQuestNumber(value);
    // NaN needs its own test: its comparisons are all false, so clamp would return it unchanged.
    if (std::isnan(number))
        return 0;
    return static_cast<float>(std::clamp(number, -kMaxScreenNumber, kMaxScreenNumber));
}

std::string ReadText(const TLUMXValue& value) {
    if (value.IsString())
        return value.AsText();
    if (value.IsEmpty())
        return {};
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.AsNumber());
    // to_chars writes no terminating zero, so the returned pointer marks the end of the text.
    return std::string(buffer, result.ptr);
}

std::uint8_t AlignFromQuest(int value) {
    if (value == 2)
        return kAlignRight;
    if (value == 3)
        return kAlignCenter;
    return kAlignLeft;
}

bool HasPrefixNoCase(std::string_view name, std::string_view prefix) {
    return cp1251::StartsWithNoCase(name, prefix);
}

} // namespace lumbrix
