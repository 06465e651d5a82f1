#pragma once
// Save files: the tag "LUMXSF", caption, time, code digest and resume
// location, followed by the context's state. The context's SaveToFile,
// SaveToStream, LoadFromFile, LoadFromStream, ReadSaveHeader, SaveToFiler
// and LoadFromFiler are written in lumxSaveFile.cpp.

#include <filesystem>
#include <string>
#include <string_view>

namespace lumbrix {

inline constexpr std::string_view kSaveFileTag = "LUMXSF";

// The local date and time as days since 30 December 1899, the fraction
// being the time of day.
double SaveTimeNow();

// A cp1251 file name as a path on disk, whose names are UTF-8.
std::filesystem::path DiskPath(const std::string& file_name);

} // namespace lumbrix
