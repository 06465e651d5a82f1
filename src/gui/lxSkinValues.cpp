/*
 * Turns attribute text into numbers, colours, switches and alignment codes. The typed readers
 * fetch trimmed text through one helper and tell two cases apart: a missing attribute gives the
 * default silently, an unreadable one gives it after a line in the log. Align and Int build on
 * OptionalInt and so share its bounds and its reports.
 */
#include "gui/lxSkinValues.h"

#include "base/cp1251.h"
#include "base/numbers.h"
#include "engine/moxCore.h"
#include "engine/resources/moxDiskLookup.h"

#include <algorithm>

namespace lumbrix::skin {
namespace {

std::string Where(const pugi::xml_node& node, const char* name) {
    return std::string("skin: attribute \"") + name + "\" of <" + node.name() + ">";
}

void Malformed(const pugi::xml_node& node, const char* name, std::string_view value) {
    Report(Where(node, name) + " has an unreadable value \"" + std::string(value) +
           "\"; its default is used");
}

// The attribute's text, blanks trimmed; nothing when it is missing.
std::optional<std::string_view> Text(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return cp1251::TrimBlanks(attribute.value());
}

} // namespace

void Report(const std::string& line) {
    // Without an engine the line is dropped, so the readers also work before it starts.
    if (gCore)
        gCore->LogString(line);
}

std::optional<int> OptionalInt(const pugi::xml_node& node, const char* name) {
    const auto text = Text(node, name);
    if (!text)
        return std::nullopt;
    // Parsed in 64 bits so that a value too large for int can still be clamped: 3000000000 becomes
    // 65536 and -70000 becomes -65536.
    const std::optional<std::int64_t> value = ParseInteger<std::int64_t>(*text);
    if (!value) {
        Malformed(node, name, *text);
        return std::nullopt;
    }
    if (*value > kMaxNumber || *value < -kMaxNumber) {
        Report(Where(node, name) + " is out of bounds; " + std::to_string(kMaxNumber) +
               " at most is used");
        return static_cast<int>(std::clamp<std::int64_t>(*value, -kMaxNumber, kMaxNumber));
    }
    return static_cast<int>(*value);
}

int Int(const pugi::xml_node& node, const char* name, int fallback) {
    return OptionalInt(node, name).value_or(fallback);
}

TmoxColor Color(const pugi::xml_node& node, const char* name, TmoxColor fallback) {
    const auto text = Text(node, name);
    if (!text)
        return fallback;
    // Checked before parsing, so that a sign, a prefix or a ninth digit counts as malformed; eight
    // hex digits just fill 32 bits. Short values are not padded with alpha: FFF reads as
    // 0x00000FFF, whose alpha is 0.
    const bool digits =
        !text->empty() && text->size() <= 8 && std::all_of(text->begin(), text->end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    const std::optional<std::uint32_t> value =
        digits ? ParseInteger<std::uint32_t>(*text, 16) : std::nullopt;
    if (!value) {
        Malformed(node, name, *text);
        return fallback;
    }
    return *value;
}

bool Bool(const pugi::xml_node& node, const char* name, bool fallback) {
    const auto text = Text(node, name);
    if (!text)
        return fallback;
    if (cp1251::EqualNoCase(*text, "true"))
        return true;
    if (cp1251::EqualNoCase(*text, "false"))
        return false;
    // The words are tried first, then any decimal number, so 0.5 is true as well.
    if (const std::optional<double> number = ParseDecimal(*text))
        return *number != 0;
    Malformed(node, name, *text);
    return fallback;
}

std::uint8_t Align(const pugi::xml_node& node, const char* name) {
    // The skin's numbering differs from the codes used inside: 2 becomes 1 and 3 becomes 2.
    switch (Int(node, name, 0)) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

std::string String(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

bool IsContainedName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    // Refuses a drive with or without a slash after it, as in "C:name".
    if (name.size() >= 2 && name[1] == ':')
        return false;
    // Whole parts are compared, so "a/../b" is refused while a name that merely begins with two
    // dots passes.
    for (const std::string& part : SplitResourcePath(name))
        if (part == "..")
            return false;
    return true;
}

} // namespace lumbrix::skin
