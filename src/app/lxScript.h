#pragma once
// The scripts that drive the window player without a person at it
// (`lumbrix --script FILE QUEST`): one command a line,
//
//     click X Y       a left click at logical screen coordinates
//     rclick X Y      a right click
//     key NAME        a key by its SDL name, after any of the prefixes
//                     "Ctrl+", "Alt+" and "Shift+" (Return, Escape, F5,
//                     Ctrl+C, Alt+Return)
//     type TEXT       the text (UTF-8) typed key by key
//     button N        a click on choice button N where it is drawn
//     wait MS         frames run while the clock advances by MS milliseconds
//     shot FILE.png   the next frame shown, written as a PNG picture
//     text FILE       the main pane's text, one line a line shown (UTF-8)
//
// Blank lines and lines whose first non-blank character is "#" are skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

struct TlxScriptCommand {
    enum TKind { Click, RightClick, Key, Type, Button, Wait, Shot, Text };
    TKind Kind = Click;
    int Line = 0; // from 1
    int X = 0;    // Click, RightClick
    int Y = 0;
    int Number = 0;                 // Button
    std::uint32_t Milliseconds = 0; // Wait
    std::vector<int> Modifiers;     // Key: the usages of the modifier keys held
    int Usage = 0;                  // Key: the key's USB HID usage
    std::string Argument;           // Type: the text; Shot, Text: the file name
};

struct TlxScriptError {
    int Line = 0;
    std::string Message;
};

// The commands of a script, or the first mistake in it.
struct TlxScript {
    std::vector<TlxScriptCommand> Commands;
    std::optional<TlxScriptError> Error;
};

TlxScript ParseScript(std::string_view text);

} // namespace lumbrix
