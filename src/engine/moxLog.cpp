#include "engine/moxLog.h"

#include "engine/moxPlatform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Whether files can be created in `folder`, tried with a file of a name no
// other program uses.
bool CanWriteIn(const fs::path& folder) {
    std::random_device random;
    const fs::path probe = folder / (".lumbrix-probe-" + std::to_string(random()));
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary);
        ok = out.good();
    }
    std::error_code ec;
    fs::remove(probe, ec);
    return ok;
}

} // namespace

const fs::path& TmoxLog::Path() {
    if (!path_set_) {
        SetPath(DefaultPath());
    }
    return path_;
}

void TmoxLog::Restart() {
    if (Path().empty()) {
        return;
    }
    // Only a log file of our own is started afresh: a log pointed at a
    // device or a pipe (/dev/null, /dev/stderr) is written to as it is, and
    // removing it would take it away from every other program.
    std::error_code ec;
    if (fs::is_regular_file(fs::status(path_, ec)))
        fs::remove(path_, ec);
}

void TmoxLog::LogString(std::string_view text) {
    if (Path().empty()) {
        return;
    }
    try {
        std::ofstream out(path_, std::ios::binary | std::ios::app);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.write("\r\n", 2);
    } catch (...) {
        // A log that cannot be written must not stop the program.
    }
}

void TmoxLog::Log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    LogV(format, args);
    va_end(args);
}

void TmoxLog::LogV(const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    LogString(text);
}

fs::path TmoxLog::StateFolderPath(const char* xdg_state_home, const char* home) {
    fs::path base;
    if (xdg_state_home && *xdg_state_home && fs::path(xdg_state_home).is_absolute()) {
        base = xdg_state_home;
    } else if (home && *home) {
        base = fs::path(home) / ".local" / "state";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "lumbrix" / "lumbrix.log";
}

fs::path TmoxLog::DefaultPath() {
    std::error_code ec;
    const fs::path program = ProgramPath();
    if (!program.empty()) {
        if (CanWriteIn(program.parent_path())) {
            fs::path beside = program;
            return beside.replace_extension(".log");
        }
    }
    fs::path state = StateFolderPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    fs::create_directories(state.parent_path(), ec);
    return state;
}

} // namespace lumbrix
