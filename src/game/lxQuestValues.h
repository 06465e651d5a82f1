#pragma once
// How the player's layer reads quest values: colours, rounded numbers,
// texts and the alignment numbers quests write.

#include "core/lumxValue.h"
#include "text/moxTextChunks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

// A colour held in a quest number: rounded, low 32 bits, and opaque when no
// alpha is given (the value is at most 0xFFFFFF).
std::uint32_t NormaliseColor(double value);

// Numeric reading for the player's own variables and operators. Unlike the
// core's (a PAUSE time, a built-in procedure's argument), a text that is no
// number here is a quest run-time error: the statement is reported and skipped.
double ReadQuestNumber(const TLUMXValue& value);

// Numeric reading as a 64-bit integer whose low 32 bits are kept, without
// normalisation. A non-numeric string raises ELUMXRunTimeError.
std::uint32_t ReadColorBits(const TLUMXValue& value);
// Numeric reading, then NormaliseColor.
std::uint32_t ReadColor(const TLUMXValue& value);
// Numeric reading rounded to the nearest integer (halves to even), held to
// 32 bits.
int ReadRounded(const TLUMXValue& value);

// Numeric reading for a place or a size on the screen, held within plus or
// minus kMaxScreenNumber (0 for NaN): the pane and the menus turn such
// numbers into whole pixels, which a number like 1e21 does not fit.
inline constexpr double kMaxScreenNumber = 1 << 24;
float ReadScreenNumber(const TLUMXValue& value);

// Textual reading: a string as it is, a number as its shortest decimal text,
// empty as the empty text.
std::string ReadText(const TLUMXValue& value);

// The number a colour is shown as: its unsigned value.
inline TLUMXValue ColorValue(std::uint32_t color) {
    return TLUMXValue(static_cast<double>(color));
}

// Alignment codes of text (kAlignLeft, kAlignRight, kAlignCenter) are 0, 1
// and 2; quests write 1, 2, 3. 2 right, 3 centre, anything else left (button
// alignments).
std::uint8_t AlignFromQuest(int value);

// True when `name` begins with `prefix`, in any letter case.
bool HasPrefixNoCase(std::string_view name, std::string_view prefix);

} // namespace lumbrix
