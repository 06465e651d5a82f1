/*
 * Parses a script in one pass: ParseScript cuts the text into lines, skips blanks and remarks, and
 * splits off the first word; ReadCommand checks the remainder and fills in one command. A command
 * carries its line number, so that mistakes found while it runs can be reported too. The first
 * mistake stops the parsing, and the result then holds that error and no commands.
 */
#include "app/lxScript.h"

#include "base/cp1251.h"
#include "base/numbers.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxPlatform.h"

#include <filesystem>
#include <utility>

namespace lumbrix {
namespace {

// The carriage return is dropped only at the end, where a CR LF line break leaves it; blanks are
// dropped on both sides.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The blank-separated words of a text.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        // Trailing blanks leave end equal to i, so they add no empty word.
        if (end > i)
            words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// Reads one command; on a mistake returns its message.
std::optional<std::string> ReadCommand(std::string_view name, std::string_view rest,
                                       TlxScriptCommand& command) {
    const std::string word(name);
    const std::vector<std::string_view> args = Words(rest);
    if (name == "click" || name == "rclick") {
        command.Kind = name == "click" ? TlxScriptCommand::Click : TlxScriptCommand::RightClick;
        std::optional<int> x;
        std::optional<int> y;
        if (args.size() == 2) {
            x = ParseInteger<int>(args[0]);
            y = ParseInteger<int>(args[1]);
        }
        // Wrong argument counts land here as well, since x and y are only filled when there are
        // exactly two words.
        if (!x || !y)
            return word + " needs two whole numbers, X and Y";
        command.X = *x;
        command.Y = *y;
        return std::nullopt;
    }
    if (name == "key") {
        command.Kind = TlxScriptCommand::Key;
        std::string_view key = Trim(rest);
        static constexpr std::pair<std::string_view, int> kModifiers[] = {
            {"ctrl+", usage::LeftCtrl}, {"alt+", usage::LeftAlt}, {"shift+", usage::LeftShift}};
        // Passes repeat until one finds no prefix, so the modifiers may come in any order.
        // "Shift+Ctrl+A" gives up Shift in the first pass and Ctrl in the second, and the third
        // leaves the loop with "A". They are stored in the order written, which is the order in
        // which they are pressed.
        for (bool found = true; found;) {
            found = false;
            for (const auto& [prefix, modifier] : kModifiers) {
                // The size must exceed the prefix, so a bare "Ctrl+" is not stripped down to
                // nothing but is looked up as a key name.
                if (key.size() > prefix.size() && cp1251::StartsWithNoCase(key, prefix)) {
                    command.Modifiers.push_back(modifier);
                    key.remove_prefix(prefix.size());
                    found = true;
                }
            }
        }
        if (key.empty())
            return std::string("key needs the name of a key");
        command.Usage = KeyUsageFromName(key);
        if (command.Usage == 0)
            return "unknown key '" + std::string(key) + "'";
        return std::nullopt;
    }
    if (name == "type") {
        command.Kind = TlxScriptCommand::Type;
        // Taken untrimmed, because leading and trailing blanks are part of the text to type:
        // "type", two blanks and "a" types a blank and then "a".
        command.Argument = rest;
        while (!command.Argument.empty() && command.Argument.back() == '\r')
            command.Argument.pop_back();
        if (command.Argument.empty())
            return std::string("type needs a text");
        if (!cp1251::IsValidUtf8(command.Argument))
            return std::string("type needs its text in UTF-8");
        return std::nullopt;
    }
    if (name == "button") {
        command.Kind = TlxScriptCommand::Button;
        const std::optional<int> number =
            args.size() == 1 ? ParseInteger<int>(args[0]) : std::nullopt;
        if (!number || *number < 1)
            return std::string("button needs a button number from 1");
        command.Number = *number;
        return std::nullopt;
    }
    if (name == "wait") {
        command.Kind = TlxScriptCommand::Wait;
        const std::optional<std::uint32_t> ms =
            args.size() == 1 ? ParseInteger<std::uint32_t>(args[0]) : std::nullopt;
        if (!ms)
            return std::string("wait needs a whole number of milliseconds");
        command.Milliseconds = *ms;
        return std::nullopt;
    }
    if (name == "shot" || name == "text") {
        command.Kind = name == "shot" ? TlxScriptCommand::Shot : TlxScriptCommand::Text;
        command.Argument = Trim(rest);
        if (command.Argument.empty())
            return word + " needs a file name";
        // The extension is lowered before it is compared, so "a.PNG" passes as well.
        if (command.Kind == TlxScriptCommand::Shot &&
            cp1251::Lower(std::filesystem::path(command.Argument).extension().string()) != ".png")
            return std::string("shot needs a file name ending in .png");
        return std::nullopt;
    }
    return "unknown command '" + word + "'";
}

} // namespace

TlxScript ParseScript(std::string_view text) {
    TlxScript script;
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Steps over the line break. For a last line without one, start ends up past the text and
        // the loop stops.
        start = end + 1;
        // Counted before blank lines and remarks are skipped, so the numbers match those an editor
        // shows.
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only leading blanks go here; trailing ones must survive for the type command.
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (Trim(line).empty() || line.front() == '#')
            continue;
        std::size_t space = 0;
        while (space < line.size() && line[space] != ' ' && line[space] != '\t')
            ++space;
        const std::string_view name = line.substr(0, space);
        // One blank separates the command from its argument; `type` keeps the rest as it is.
        const std::string_view rest = space < line.size() ? line.substr(space + 1) : "";
        TlxScriptCommand command;
        command.Line = line_number;
        if (std::optional<std::string> error = ReadCommand(name, rest, command)) {
            script.Error = TlxScriptError{line_number, std::move(*error)};
            // Commands read before the mistake are dropped, so a faulty script is not run halfway.
            script.Commands.clear();
            return script;
        }
        script.Commands.push_back(std::move(command));
    }
    return script;
}

} // namespace lumbrix
