#include "engine/moxLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

bool CanAppend(const fs::path& file) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    bool ok = false;
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        ok = out.good();
    }
    if (ok && !existed) {
        fs::remove(file, ec);
    }
    return ok;
}

} // namespace

TmoxLog::TmoxLog() : path_(DefaultPath()) {}

void TmoxLog::Restart() {
    if (path_.empty()) {
        return;
    }
    std::error_code ec;
    fs::remove(path_, ec);
}

void TmoxLog::LogString(std::string_view text) {
    if (path_.empty()) {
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

fs::path TmoxLog::StateFolderPath(const char* xdgStateHome, const char* home) {
    fs::path base;
    if (xdgStateHome && *xdgStateHome && fs::path(xdgStateHome).is_absolute()) {
        base = xdgStateHome;
    } else if (home && *home) {
        base = fs::path(home) / ".local" / "state";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "lumbrix" / "lumbrix.log";
}

fs::path TmoxLog::DefaultPath() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !program.empty()) {
        fs::path beside = program;
        beside.replace_extension(".log");
        if (CanAppend(beside)) {
            return beside;
        }
    }
    fs::path state = StateFolderPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    fs::create_directories(state.parent_path(), ec);
    return state;
}

} // namespace lumbrix
