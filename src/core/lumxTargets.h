#pragma once
// Reading the arguments of statements: targets of GOTO, PROC and BTN,
// comma-separated argument lists, variable names and integers.

#include "base/cp1251.h"
#include "core/lumxActions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumbrix {

// "name(param, ...), caption": a label name, an optional parameter list and,
// for buttons, a caption after a comma.
struct TlumxTarget {
    std::string Name;                // trimmed, without its "!" or "%"
    std::uint8_t Kind = akPlain;     // akLocal for "!", akMenu for "%"
    std::vector<std::string> Params; // as written, untrimmed
    bool HasCaption = false;         // a comma followed the target
    std::string Caption;             // the text after that comma, as written
};

// Commas and parentheses inside string literals are text. A second
// parameter group, a comma inside nested parentheses or an unclosed list
// raises ELUMXRunTimeError "Ошибка в описании целевой локации".
TlumxTarget ParseTarget(std::string_view text);

// A button's argument split at its caption's comma, the first comma
// outside double quotes and parentheses: the target part, and the caption
// when there is such a comma. The reading of buttons whose target may be code.
std::pair<std::string_view, std::optional<std::string_view>>
SplitButtonCaption(std::string_view argument);

// The pieces between comma tokens (string literals kept whole), each
// trimmed. An empty text is one empty piece.
std::vector<std::string> SplitArgList(std::string_view text);

// Plain comma split with trimmed parts; no parts for a blank text.
std::vector<std::string> SplitAtCommas(std::string_view text);

using cp1251::TrimBlanks;
using cp1251::TrimLeftBlanks;

// A decimal integer with an optional sign and blanks around it; `fallback`
// for anything else, including values beyond 32 bits.
int ReadIntDef(std::string_view text, int fallback);

// A number rounded to the nearest integer (halves to even) and held to the
// 32-bit range; NaN gives 0.
int RoundToInt(double x);

// Empty, or a letter ("A" to "Z", "a" to "z", "_", cp1251 letters) followed
// by letters, digits and spaces.
bool IsValidVariableName(std::string_view name);

} // namespace lumbrix
