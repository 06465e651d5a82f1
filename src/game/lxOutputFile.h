#pragma once
// The text file a quest writes with FPRINT: always a ".txt" file directly
// in the quest's folder, whatever name the quest gives.

#include <string>
#include <string_view>

namespace lumbrix {

// The bare file name that fp_filename keeps for a name the quest gave: the
// part after the last "/", "\" or ":" (each a folder separator on every
// platform), its extension replaced by ".txt". Empty when nothing usable
// remains: an empty name, a name of dots only, or one holding control
// characters.
std::string OutputFileName(std::string_view name);

// Appends the bytes to the file (cp1251 path), creating it when missing;
// false on any failure.
bool AppendToFile(const std::string& file, std::string_view bytes);

// Deletes the file when it is a regular file; failures are ignored.
void DeleteOutputFile(const std::string& file);

} // namespace lumbrix
