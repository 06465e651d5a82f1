/*
 * Writes a whole file by filling a neighbour with ".tmp" added to its name, then renaming that
 * over the target, so a failure before the rename leaves the old contents in place.
 */
#include "base/atomicFile.h"

#include <fstream>
#include <system_error>

namespace lumbrix {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    const auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        if (error)
            *error = reason;
        return false;
    };
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail("cannot create " + temp.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing writes out what is still buffered, so a full disk is caught by the check below.
        out.close();
        if (!out)
            return fail("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
        return fail(ec.message());
    return true;
}

} // namespace lumbrix
