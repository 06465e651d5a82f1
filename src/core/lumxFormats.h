#pragma once
// The three forms of quest source files: ".qst" plain text, ".qs1" text
// through a self-inverse byte map, ".qs2" an enciphered container with a
// checksum. Decoders read a stream positioned at the start of the file and
// return the file's text, or throw ELUMXLoadError; they keep no state.

#include "core/lumxQs2Key.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace lumbrix {

enum class TLUMXQuestFormat { Plain, Qs1, Qs2 };

// Chosen by the lower-case extension of the name alone: ".qs2", ".qs1",
// anything else plain.
TLUMXQuestFormat QuestFormatOf(std::string_view file_name);

std::string DecodePlain(std::istream& in);
std::string DecodeQs1(std::istream& in);
std::string DecodeQs2(std::istream& in, const TLUMXQs2Key& key);

// The ".qs1" byte map, applied in place; it is its own inverse, so it
// encodes too.
void MapQs1(std::string& bytes);

// A ".qs2" file holding `text`: the inverse of DecodeQs2 with the same key.
// Throws ELUMXLoadError for a text too long for the format.
std::string EncodeQs2(std::string_view text, const TLUMXQs2Key& key);

} // namespace lumbrix
