/*
 * Turns a name given by a quest into a bare file name, and appends to or deletes the file at a
 * path.
 */
#include "game/lxOutputFile.h"

#include "core/lumxSaveFile.h"

#include <fstream>

namespace lumbrix {

std::string OutputFileName(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < ' ')
            return {};
    const std::size_t separator = name.find_last_of("/\\:");
    if (separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    // The last dot counts, so "a/log.old.dat" becomes "log.old.txt", while ".txt" leaves nothing
    // and gives an empty name.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.find_first_not_of(". ") == std::string_view::npos)
        return {};
    return std::string(name) + ".txt";
}

bool AppendToFile(const std::string& file, std::string_view bytes) {
    std::ofstream out(DiskPath(file), std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // returned next.
    out.close();
    return static_cast<bool>(out);
}

void DeleteOutputFile(const std::string& file) {
    std::error_code ec;
    const auto path = DiskPath(file);
    if (std::filesystem::is_regular_file(path, ec))
        std::filesystem::remove(path, ec);
}

} // namespace lumbrix
