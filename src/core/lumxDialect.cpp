/*
 * Maps dialect names to modes and back through one table, and classifies raw quest text: picture
 * names, separator and comment lines, targets that hold code. Only ImageFileName consults a
 * dialect; the other text helpers leave that decision to their caller. CodeTargetAction looks for
 * a menu first and falls back on LooksLikeCode.
 */
#include "core/lumxDialect.h"

#include "base/cp1251.h"

#include <array>

namespace lumbrix {
namespace {

struct TNamedMode {
    std::string_view Name;
    TLUMXDialectMode Mode;
};

// Both name lookups scan this table, so a new mode needs a row here; without one Name returns an
// empty string and FromName cannot find it.
constexpr std::array<TNamedMode, 5> kModes{{
    {"lumbrix", TLUMXDialectMode::Lumbrix},
    {"urqw", TLUMXDialectMode::Urqw},
    {"dosurq", TLUMXDialectMode::DosUrq},
    {"ripurq", TLUMXDialectMode::RipUrq},
    {"akurq", TLUMXDialectMode::AkUrq},
}};

// Keywords whose presence at the start of a target marks it as code.
constexpr std::array<std::string_view, 18> kCodeKeywords{{
    "p",
    "print",
    "pln",
    "println",
    "btn",
    "goto",
    "proc",
    "end",
    "inv",
    "invkill",
    "perkill",
    "input",
    "instr",
    "pause",
    "cls",
    "clst",
    "clsb",
    "quit",
}};

} // namespace

std::string TLUMXDialect::Name() const {
    for (const auto& entry : kModes)
        if (entry.Mode == mode_)
            return std::string(entry.Name);
    return {};
}

std::optional<TLUMXDialect> TLUMXDialect::FromName(std::string_view name) {
    for (const auto& entry : kModes)
        if (cp1251::EqualNoCase(entry.Name, cp1251::TrimBlanks(name)))
            return TLUMXDialect(entry.Mode);
    return std::nullopt;
}

std::string ImageFileName(const TLUMXDialect& dialect, std::string_view text) {
    text = cp1251::TrimBlanks(text);
    // The size test keeps a lone quote from counting as both the opening and the closing one,
    // where size() - 2 would wrap around.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = cp1251::TrimBlanks(text.substr(1, text.size() - 2));
    // Without a bar, find gives npos and substr keeps the whole text.
    if (dialect.ImageWithAlt())
        text = cp1251::TrimBlanks(text.substr(0, text.find('|')));
    return std::string(text);
}

bool IsSeparatorLine(std::string_view line) {
    line = cp1251::TrimBlanks(line);
    return line.size() >= 2 && line.find_first_not_of('_') == std::string_view::npos;
}

bool IsSlashCommentLine(std::string_view line) {
    line = cp1251::TrimLeftBlanks(line);
    return line.size() >= 2 && line[0] == '/' && line[1] == '/';
}

bool LooksLikeCode(std::string_view target) {
    // Tested on the whole text before the first word is cut out, so "x=1" is code though "x" is no
    // keyword.
    if (target.find_first_of("&=") != std::string_view::npos)
        return true;
    target = cp1251::TrimBlanks(target);
    std::size_t end = 0;
    while (end < target.size() && !cp1251::IsBlank(target[end]))
        ++end;
    // Whole words are compared: "print x" matches, "printer" does not. A blank target leaves an
    // empty word, which equals no keyword.
    const std::string_view word = target.substr(0, end);
    for (std::string_view keyword : kCodeKeywords)
        if (cp1251::EqualNoCase(word, keyword))
            return true;
    return false;
}

TLUMXActionPtr CodeTargetAction(std::string_view target, bool allow_menu) {
    if (allow_menu) {
        // Toggled by each double quote, so after an unclosed quote no bar is seen as a menu.
        bool quoted = false;
        for (std::size_t i = 0; i < target.size(); ++i) {
            if (target[i] == '"') {
                quoted = !quoted;
                continue;
            }
            if (target[i] != '|' || quoted)
                continue;
            // The prefix is stored first even when empty, so actions start at index 1: "Look|take,
            // , drop" gives "Look", "take", "drop". Only the first bar splits; a later one stays
            // in its action's text.
            std::vector<std::string> params{std::string(cp1251::TrimBlanks(target.substr(0, i)))};
            std::string_view rest = target.substr(i + 1);
            for (;;) {
                const std::size_t comma = rest.find(',');
                const std::string_view action = cp1251::TrimBlanks(rest.substr(0, comma));
                if (!action.empty())
                    params.emplace_back(action);
                if (comma == std::string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
            return std::make_shared<TLUMXActionData>(-1, akActionList, params);
        }
    }
    const std::string_view code = cp1251::TrimBlanks(target);
    // Null tells the caller that the target is neither a menu nor code.
    if (code.empty() || !LooksLikeCode(code))
        return nullptr;
    return std::make_shared<TLUMXActionData>(-1, akCode,
                                             std::vector<std::string>{std::string(code)});
}

} // namespace lumbrix
