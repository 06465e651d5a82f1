#include "engine/moxPlatform.h"

#include <SDL.h>
#include <memory>
#include <system_error>

namespace lumbrix {

std::filesystem::path ProgramPath() {
    std::error_code ec;
    // Linux names the file itself; elsewhere SDL knows the folder only.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty())
        return exe;
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base)
        return {};
    return std::filesystem::path(base.get()) / "lumbrix";
}

} // namespace lumbrix
