#pragma once
// The engine log: one line per call, each appended by opening, writing and
// closing the file, so that the log survives a crash. Write failures are
// ignored. Lines end with CR LF; the text is written as given (cp1251).

#include <cstdarg>
#include <filesystem>
#include <string_view>

#if defined(__GNUC__)
#define LUMBRIX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define LUMBRIX_PRINTF(fmt, args)
#endif

namespace lumbrix {

class TmoxLog {
public:
    // Until a path is set, the log goes to DefaultPath(), found on first use.
    TmoxLog() = default;

    // An empty path switches logging off.
    void SetPath(std::filesystem::path path) {
        path_ = std::move(path);
        path_set_ = true;
    }
    const std::filesystem::path& Path();

    // Deletes the file, so that the log starts afresh.
    void Restart();

    void LogString(std::string_view text);
    void Log(const char* format, ...) LUMBRIX_PRINTF(2, 3);
    void LogV(const char* format, std::va_list args) LUMBRIX_PRINTF(2, 0);

    // The program's own path with ".log" when its folder is writable, else
    // lumbrix.log in the user's state folder ($XDG_STATE_HOME/lumbrix, by
    // default ~/.local/state/lumbrix).
    static std::filesystem::path DefaultPath();
    // The state-folder choice alone; `xdgStateHome` and `home` as read from
    // the environment (null when unset).
    static std::filesystem::path StateFolderPath(const char* xdg_state_home, const char* home);

private:
    std::filesystem::path path_;
    bool path_set_ = false;
};

} // namespace lumbrix
