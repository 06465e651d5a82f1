#pragma once
// Text inside the player is 8-bit code page 1251. This module gives the
// letter-case rules for names (variables, labels, items, resource files) and
// the conversions to and from UTF-8 used at the edges of the program.

#include <string>
#include <string_view>

namespace lumbrix::cp1251 {

// Case mapping of one cp1251 byte; bytes without a case partner map to themselves.
char ToUpper(char c);
char ToLower(char c);

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

// Case-insensitive comparison of cp1251 texts: <0, 0 or >0. Orders by the
// upper-case form of each byte, so the order is the same on every machine.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Ordering functor for sorted containers keyed by names.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNoCase(a, b) < 0;
    }
};

// Blanks are the space and the control characters (bytes 0 to 32), as the
// quest language and the resource formats treat them.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);

// Conversions; characters without a form in the target encoding become "?".
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view utf8);

// File names on disk may hold characters that cp1251 has no form for; these
// two keep such a name intact through the player. PathFromUtf8 writes each
// such character (or stray byte) as the unused cp1251 byte 0x98, the hex
// digits of its UTF-8 bytes and ";"; PathToUtf8 turns that back.
std::string PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Quest sources may be saved as UTF-8: a source that starts with a UTF-8
// byte-order mark, or that is valid UTF-8 and holds a byte of 0x80 or above,
// is converted to cp1251; anything else is taken as cp1251 already.
std::string QuestSourceToCp1251(std::string_view bytes);

} // namespace lumbrix::cp1251
