#pragma once
// Writing a whole file so that it is never seen half written: the bytes go
// to a temporary file beside it, which then takes the file's place.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumbrix {

// False, with the reason in `error` (UTF-8) when given, when the file cannot
// be written; the old file, if any, is then left as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

} // namespace lumbrix
