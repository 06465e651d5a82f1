/*
 * Makes a uniquely named temporary folder and deletes it with its contents on destruction;
 * failures raise no exception.
 */
#include "app/lxScratchFolder.h"

#include <cstdlib>
#include <system_error>

namespace lumbrix {

namespace fs = std::filesystem;

TlxScratchFolder::TlxScratchFolder(const std::string& purpose) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        return;
    std::string pattern = (temp / ("lumbrix-" + purpose + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real name.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TlxScratchFolder::~TlxScratchFolder() {
    if (path_.empty())
        return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace lumbrix
